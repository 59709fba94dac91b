// The program's start and end: Exit, closing each window (also during an animation or a
// save), the display check, the standard error box. What ends the process runs in a child: this test program started again with
// --child=NAME, which starts the program as main() does and drives it from timers.
#include "app_test_support.h"

#include "app/application.h"
#include "app/error_report.h"
#include "app/picture.h"
#include "app/save_animation.h"

#include "support/crafted_figures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The services of a child scenario's program: its reports collected, its dialogs as each
// scenario answers them.
rollograph::app::Services& ChildServices()
{
    static rollograph::app::Services* const services = [] {
        auto* made = new rollograph::app::Services;
        apptest::CollectReports(*made);
        return made;
    }();
    return *services;
}

// After the start-up, at full pace: a set-up and then an animation of `turns` turns, while
// `during` runs `afterMs` into it. Then `after` once the animation has returned.
void AnimateAfterStartUp(const char* turns, int afterMs, std::function<void()> during, std::function<void()> after = { })
{
    QTimer::singleShot(0, [=] {
        TControl_Panel* p = Control_Panel;
        p->Timer1()->setInterval(20);
        p->EditN()->setText(QString::fromLatin1(turns));
        p->Button2()->click();
        QTimer::singleShot(afterMs, during);
        p->Start_Button()->click();
        const double course = 2 * 3.14159265358979 * p->State.RCourse * p->State.Draw2D.Turns;
        std::printf("animation ended, whole course run: %d\n", int(std::fabs(p->State.Travel) >= course));
        std::fflush(stdout);
        if (after) after();
    });
}

int RunAndSay()
{
    const int code = rollograph::app::RunProgram(ChildServices());
    Say("event loop ended");
    return code;
}

const bool registered = [] {
    apptest::RegisterScenario("exit-during-animation", [] {
        AnimateAfterStartUp("1", 300, [] {
            Say("pressing Exit");
            // Handled by the next pass of any event loop, the animation's wait included.
            QTimer::singleShot(0, [] { Say("an event handled after Exit"); });
            Control_Panel->Button1()->click();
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
            ChildServices().dialogs.report = nullptr;
            QTimer::singleShot(50, [] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                std::printf("box shown: %s\n", box ? qPrintable(box->text()) : "none");
                std::fflush(stdout);
                if (box) box->accept();
            });
            ChildServices().ReportError(QStringLiteral("Floating point overflow"));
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
    // A long SVG save (about 400,000 frames to replay), and the plane closed while it runs.
    apptest::RegisterScenario("close-plane-during-save", [] {
        static const QString path = QDir::temp().filePath(QStringLiteral("rollograph-close-during-save-%1.svg")
                                                              .arg(QCoreApplication::applicationPid()));
        QFile::remove(path);
        ChildServices().dialogs.saveFile = [](QWidget*, const QString&, const QString&, const QString&,
                                              const rollograph::app::SaveAnswer& reply) { reply(path); };
        QTimer::singleShot(0, [] {
            rollograph::app::SavePicture(ChildServices(), Control_Panel, rollograph::app::PictureSnapshot {
                                                            QImage(), "rollograph-recipe 1\nEditN=1000\nSetting\nStart\n" });
            Draw2D->close();
            const bool saving = ChildServices().Running(rollograph::app::WorkKind::SavePicture) != nullptr;
            std::printf("saving after close: %d\n", int(saving));
            std::fflush(stdout);
        });
        const int code = RunAndSay();
        std::printf("file written: %d\n", int(QFileInfo(path).size() > 1000000));
        std::fflush(stdout);
        QFile::remove(path);
        return code;
    });
    // Exit pressed while a long job runs, in a folder of its own that it names: the job named in
    // ROLLOGRAPH_EXIT_DURING, an SVG save of many frames, or the save or the opening of a recipe
    // of long words without frames.
    apptest::RegisterScenario("exit-during-job", [] {
        static const QString folder = QDir::temp().filePath(QStringLiteral("rollograph-exit-during-job-%1")
                                                                .arg(QCoreApplication::applicationPid()));
        QDir().mkpath(folder);
        std::printf("%s\n", qPrintable(folder));
        std::fflush(stdout);
        static const QString job = qEnvironmentVariable("ROLLOGRAPH_EXIT_DURING");
        static const std::string recipe = job == QStringLiteral("frames-save") || job == QStringLiteral("animation-save")
                                              ? "rollograph-recipe 1\nEditN=1000\nSetting\nStart\n"
                                              : rollograph::crafted::SlowWordsRecipe();
        ChildServices().dialogs.saveFile = [](QWidget*, const QString&, const QString&, const QString&,
                                              const rollograph::app::SaveAnswer& reply) {
            reply(QDir(folder).filePath(QStringLiteral("figure.svg")));
        };
        ChildServices().dialogs.animation = [](QWidget*, const QString&, const rollograph::app::AnimationAnswer& reply) {
            reply(rollograph::app::AnimationRequest { QDir(folder).filePath(QStringLiteral("figure.mp4")),
                                                      rollograph::AnimationFormat::Mp4, { } });
        };
        QTimer::singleShot(0, [] {
            if (job == QStringLiteral("words-open")) {
                const QString path = QDir::temp().filePath(QStringLiteral("rollograph-exit-during-open-%1.txt")
                                                               .arg(QCoreApplication::applicationPid()));
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly)) std::_Exit(3);
                file.write(recipe.data(), qint64(recipe.size()));
                file.close();
                Control_Panel->OpenFigureFile(path);
            } else if (job == QStringLiteral("animation-save")) {
                rollograph::app::SaveAnimation(ChildServices(), Control_Panel, recipe);
            } else {
                rollograph::app::SavePicture(ChildServices(), Control_Panel, rollograph::app::PictureSnapshot { QImage(), recipe });
            }
            QTimer::singleShot(300, [] {
                Say("pressing Exit");
                QTimer::singleShot(0, [] { Say("an event handled after Exit"); });
                Control_Panel->Button1()->click();
            });
        });
        return RunAndSay();
    });
    // The sizes of both windows in device pixels, as the start-up leaves them.
    apptest::RegisterScenario("device-sizes", [] {
        QTimer::singleShot(100, [] {
            const qreal ratio = Control_Panel->devicePixelRatioF();
            const QSize panel = Control_Panel->frameGeometry().size() * ratio;
            const QSize plane = Draw2D->size() * ratio;
            const QSize picture = Draw2D->grab().size();  // a grab is in device pixels
            std::printf("ratio %g, panel frame %dx%d, plane client %dx%d, plane shown %dx%d\n", ratio,
                        panel.width(), panel.height(), plane.width(), plane.height(), picture.width(),
                        picture.height());
            std::fflush(stdout);
            Draw2D->close();
        });
        return rollograph::app::RunProgram(ChildServices());
    });
    return true;
}();

// The program itself, where the build put it beside the tests.
QString ProgramBinary()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/rollograph");
}

// The environment without any display: the program can show no window in it.
QProcessEnvironment WithoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(variable));
    return environment;
}

} // namespace

TEST(Program, ExitEndsTheProcessAtOnceFromInsideAnAnimation)
{
    const apptest::ChildRun run = RunChild("exit-during-animation");
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.output.contains("pressing Exit")) << run.output.toStdString();
    // Nothing returned into the animation, no event was handled after Exit, the animation did
    // not reach its end, and the event loop did not get to end.
    EXPECT_FALSE(run.output.contains("Exit returned"));
    EXPECT_FALSE(run.output.contains("an event handled after Exit"));
    EXPECT_FALSE(run.output.contains("animation ended"));
    EXPECT_FALSE(run.output.contains("event loop ended"));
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

TEST(Program, ClosingThePlaneDuringASaveEndsTheProgramOnceTheFileIsWritten)
{
    // A replay of some 400,000 frames, slow under the sanitizers: the timeout is only for a hang.
    const apptest::ChildRun run = RunChild("close-plane-during-save", 180000);
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.toStdString(), "saving after close: 1\nevent loop ended\nfile written: 1\n");
}

// However long a step of the job takes (a frame, a word of 64 KiB fields, a block of the file),
// Exit ends the process within a moment, and no temporary file of a save is left.
TEST(Program, ExitDuringASaveOrAnOpeningEndsAtOnceAndLeavesNoFileBehind)
{
    for (const char* job : { "frames-save", "animation-save", "words-save", "words-open" }) {
        SCOPED_TRACE(job);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ROLLOGRAPH_EXIT_DURING"), QString::fromLatin1(job));
        const apptest::ChildRun run = RunChild("exit-during-job", 20000, environment);
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0);
        const QString folder = run.output.section(QLatin1Char('\n'), 0, 0);
        ASSERT_TRUE(folder.contains(QStringLiteral("rollograph-exit-during-job"))) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("pressing Exit"))) << run.output.toStdString();
        // No event was handled after Exit, and the job did not get to write its file.
        EXPECT_FALSE(run.output.contains(QStringLiteral("an event handled after Exit")));
        EXPECT_FALSE(run.output.contains(QStringLiteral("event loop ended")));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        QDir(folder).removeRecursively();
    }
    QDir temp = QDir::temp();
    for (const QString& left : temp.entryList({ QStringLiteral("rollograph-exit-during-open-*.txt") }, QDir::Files))
        temp.remove(left);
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

    const QString binary = ProgramBinary();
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
    rollograph::app::Services services;
    rollograph::app::SetProgramFile(QStringLiteral("/usr/bin/rollograph"));
    QString title, text;
    bool critical = false, okOnly = false, plain = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        critical = box->icon() == QMessageBox::Critical;
        okOnly = box->standardButtons() == QMessageBox::Ok;
        plain = box->textFormat() == Qt::PlainText;
        box->button(QMessageBox::Ok)->click();
    });
    services.ReportError(QStringLiteral("Floating point division by zero"));
    rollograph::app::SetProgramFile(QString());

    EXPECT_EQ(title, QStringLiteral("rollograph"));
    EXPECT_EQ(text, QStringLiteral("Floating point division by zero."));
    EXPECT_TRUE(critical);
    EXPECT_TRUE(okOnly);
    EXPECT_TRUE(plain);
}

TEST(Program, VersionAndHelpAnswerWithoutADisplay)
{
    const QString binary = ProgramBinary();
    if (!QFile::exists(binary)) GTEST_SKIP() << "no program at " << binary.toStdString();
    const struct {
        const char* option;
        std::function<void(const QString&)> check;
    } rows[] = {
        { "--version", [](const QString& out) { EXPECT_EQ(out, QStringLiteral("rollograph " ROLLOGRAPH_VERSION "\n")); } },
        { "--help",
          [](const QString& out) {
              // As help2man reads it: the usage line first, then the description and sections.
              EXPECT_TRUE(out.startsWith(QStringLiteral("Usage: rollograph [OPTION]... [FILE]\n")));
              for (const char* part : { "\nOptions:\n", "\nExit status:\n", "  -h, --help ", "      --version ",
                                        "  -platform NAME ", "control panel", "Vantorel" })
                  EXPECT_TRUE(out.contains(QString::fromLatin1(part))) << part;
              EXPECT_EQ(out, rollograph::app::HelpText());
          } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.option);
        QProcess child;
        child.setProcessEnvironment(WithoutDisplay());
        // After other arguments too: the answer comes before anything else is looked at.
        child.start(binary, { QStringLiteral("-style"), QStringLiteral("fusion"), QString::fromLatin1(row.option) });
        ASSERT_TRUE(child.waitForFinished(10000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
        EXPECT_EQ(child.readAllStandardError(), QByteArray());
        row.check(QString::fromLocal8Bit(child.readAllStandardOutput()));
    }
}

// Qt would scale both windows by the screen's density or by QT_SCALE_FACTOR; the program keeps
// them at their designed sizes in device pixels, and the plane shows its picture pixel for pixel.
TEST(Program, WindowsKeepTheirDesignedDeviceSizesUnderAScaleFactor)
{
    const QString designed = QStringLiteral(
        "ratio 1, panel frame 276x376, plane client 500x500, plane shown 500x500\n");
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> environment;
        QString sizes;
    } rows[] = {
        { "no scale asked", { }, designed },
        { "QT_SCALE_FACTOR=2", { { "QT_SCALE_FACTOR", "2" } }, designed },
        { "QT_SCREEN_SCALE_FACTORS=2", { { "QT_SCREEN_SCALE_FACTORS", "2" } }, designed },
        { "scaling enabled, rounding passed through",
          { { "QT_ENABLE_HIGHDPI_SCALING", "1" },
            { "QT_SCALE_FACTOR", "1.5" },
            { "QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough" } },
          designed },
        // Qt's own behaviour, to show that the factor is heard at all.
        { "Qt left to scale by 2",
          { { "QT_SCALE_FACTOR", "2" }, { apptest::kKeepQtScaling, "1" } },
          QStringLiteral("ratio 2, panel frame 552x752, plane client 1000x1000, plane shown 1000x1000\n") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const auto& [name, value] : row.environment)
            environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        const apptest::ChildRun run = RunChild("device-sizes", 20000, environment);
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output.toStdString(), row.sizes.toStdString());
    }
}
