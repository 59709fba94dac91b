// The program's start and end: Exit, closing each window, the display check, the standard
// error box. What ends the process runs in a child: this test program started again with
// --child=NAME, which starts the program as main() does and drives it from timers.
#include "app_test_support.h"

#include "app/application.h"
#include "app/error_report.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using apptest::RunChild;

namespace {

void Say(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// After the start-up, at full pace: a set-up and then an animation of `turns` turns, while
// `during` runs `afterMs` into it. Then `after` once the animation has returned.
void AnimateAfterStartUp(const char* turns, int afterMs, std::function<void()> during, std::function<void()> after = { })
{
    QTimer::singleShot(0, [=] {
        TControl_Panel* p = Control_Panel;
        p->Timer1->setInterval(20);
        p->EditN->setText(QString::fromLatin1(turns));
        p->Button2->click();
        QTimer::singleShot(afterMs, during);
        p->Start_Button->click();
        const double course = 2 * 3.14159265358979 * p->State.RCourse * p->State.Draw2D.Turns;
        std::printf("animation ended, whole course run: %d\n", int(std::fabs(p->State.Travel) >= course));
        std::fflush(stdout);
        if (after) after();
    });
}

int RunAndSay()
{
    const int code = rollograph::app::RunProgram();
    Say("event loop ended");
    return code;
}

const bool registered = [] {
    apptest::RegisterScenario("exit-during-animation", [] {
        AnimateAfterStartUp("1", 300, [] {
            Say("pressing Exit");
            Control_Panel->Button1->click();
            Say("Exit returned");
        });
        return RunAndSay();
    });
    apptest::RegisterScenario("close-plane-idle", [] {
        QTimer::singleShot(100, [] {
            Draw2D->close();
            std::printf("plane visible after close: %d\n", int(Draw2D->isVisible()));
            std::fflush(stdout);
        });
        return RunAndSay();
    });
    apptest::RegisterScenario("close-plane-during-animation", [] {
        AnimateAfterStartUp("0.1", 200, [] {
            Draw2D->close();
            std::printf("plane visible after close: %d\n", int(Draw2D->isVisible()));
            std::fflush(stdout);
            // An error reported after the request, while the animation goes on, is still shown.
            rollograph::app::SetErrorReporter({ });
            QTimer::singleShot(50, [] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                std::printf("box shown: %s\n", box ? qPrintable(box->text()) : "none");
                std::fflush(stdout);
                if (box) box->accept();
            });
            rollograph::app::ReportError(QStringLiteral("Floating point overflow"));
        });
        return RunAndSay();
    });
    apptest::RegisterScenario("close-panel-during-animation", [] {
        AnimateAfterStartUp(
            "0.1", 200, [] { Control_Panel->close(); },
            [] {
                QTimer::singleShot(200, [] {
                    std::printf("still running, panel visible %d, plane visible %d\n",
                                int(Control_Panel->isVisible()), int(Draw2D->isVisible()));
                    std::fflush(stdout);
                    Draw2D->close();
                });
            });
        return RunAndSay();
    });
    return true;
}();

} // namespace

TEST(Program, ExitEndsTheProcessAtOnceFromInsideAnAnimation)
{
    const apptest::ChildRun run = RunChild("exit-during-animation");
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.output.contains("pressing Exit")) << run.output.toStdString();
    // Nothing returned into the animation, and the event loop did not get to end.
    EXPECT_FALSE(run.output.contains("Exit returned"));
    EXPECT_FALSE(run.output.contains("animation ended"));
    EXPECT_FALSE(run.output.contains("event loop ended"));
    EXPECT_LT(run.milliseconds, 5000);  // the whole animation would take 8 s
}

TEST(Program, ClosingThePlaneEndsTheProgramOnceTheAnimationHasEnded)
{
    {
        const apptest::ChildRun run = RunChild("close-plane-idle");
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output.toStdString(), "plane visible after close: 1\nevent loop ended\n");
    }
    {
        const apptest::ChildRun run = RunChild("close-plane-during-animation");
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_EQ(run.status, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 0);
        // The plane stays on screen; the animation runs its whole course, then the program ends.
        EXPECT_EQ(run.output.toStdString(), "plane visible after close: 1\n"
                                            "box shown: Floating point overflow.\n"
                                            "animation ended, whole course run: 1\n"
                                            "event loop ended\n");
    }
}

TEST(Program, ClosingThePanelOnlyHidesIt)
{
    const apptest::ChildRun run = RunChild("close-panel-during-animation");
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.toStdString(), "animation ended, whole course run: 1\n"
                                        "still running, panel visible 0, plane visible 1\n"
                                        "event loop ended\n");
}

TEST(Program, WithoutADisplayItSaysSoInsteadOfStarting)
{
    const char* const variables[] = { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" };
    QByteArray saved[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = qgetenv(variables[i]);
        qunsetenv(variables[i]);
    }
    char program[] = "rollograph";
    char platformOption[] = "-platform";
    char offscreen[] = "offscreen";
    char* bare[] = { program, nullptr };
    char* withPlatform[] = { program, platformOption, offscreen, nullptr };
    EXPECT_FALSE(rollograph::app::DisplayNamed(1, bare));
    EXPECT_TRUE(rollograph::app::DisplayNamed(3, withPlatform));
    for (const char* variable : variables) {
        qputenv(variable, "x");
        EXPECT_TRUE(rollograph::app::DisplayNamed(1, bare)) << variable;
        qputenv(variable, "");
        EXPECT_FALSE(rollograph::app::DisplayNamed(1, bare)) << variable;
        qunsetenv(variable);
    }

    // The program itself, where the build put it beside the tests.
    const QString binary = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/rollograph");
    if (QFile::exists(binary)) {
        QProcess child;
        child.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        child.start(binary, { });
        ASSERT_TRUE(child.waitForFinished(10000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(child.exitCode(), 0);
        EXPECT_TRUE(QString::fromUtf8(child.readAllStandardError()).contains(QStringLiteral("no display")));
    }
    for (int i = 0; i < 3; ++i)
        if (!saved[i].isNull()) qputenv(variables[i], saved[i]);
}

TEST(ErrorBox, TheStandardBoxHasAStopIconAnOkButtonAndTheTitle)
{
    rollograph::app::SetErrorReporter({ });
    rollograph::app::SetProgramFile(QStringLiteral("/usr/bin/rollograph"));
    QString title, text;
    bool critical = false, okOnly = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        critical = box->icon() == QMessageBox::Critical;
        okOnly = box->standardButtons() == QMessageBox::Ok;
        box->button(QMessageBox::Ok)->click();
    });
    rollograph::app::ReportError(QStringLiteral("Floating point division by zero"));
    rollograph::app::SetProgramFile(QString());
    rollograph::app::SetErrorReporter([](const QString& t, const QString& m) { apptest::Reports().push_back({ t, m }); });

    EXPECT_EQ(title, QStringLiteral("rollograph"));
    EXPECT_EQ(text, QStringLiteral("Floating point division by zero."));
    EXPECT_TRUE(critical);
    EXPECT_TRUE(okOnly);
}
