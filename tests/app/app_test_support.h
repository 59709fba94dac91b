#pragma once
// Shared by the window tests: the reports that reach the error box, a fixture with a fresh
// control panel (and so a fresh plane), and child runs of the test program for what ends the
// process.

#include "app/ControlPanel.h"
#include "app/Graph2d_2006.h"
#include "app/open_figure.h"
#include "app/picture.h"
#include "app/replay_task.h"
#include "app/pacing_clock.h"
#include "app/services.h"
#include "core/recipe/recipe.h"
#include "core/recipe/session.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QFile>
#include <QMetaMethod>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

// What the error box would have shown, in order.
struct Report {
    QString title, text;
};
std::vector<Report>& Reports();
// Routes the error reports of `services` to Reports(), and prints each on standard output (where
// the run of a child scenario shows it), so that no modal box ever waits for a click.
void CollectReports(rollograph::app::Services& services);

// Child scenarios: a test program started with --child=NAME runs the scenario NAME (after the
// QApplication exists) in place of the tests, and exits with what it returns.
using Scenario = std::function<int()>;
inline std::map<std::string, Scenario>& Scenarios()
{
    static std::map<std::string, Scenario> scenarios;
    return scenarios;
}
inline bool RegisterScenario(const std::string& name, Scenario scenario)
{
    Scenarios()[name] = std::move(scenario);
    return true;
}

struct ChildRun {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString output;  // standard output
    QString errors;  // standard error
};

// Runs this test program again as a child for the scenario `name`, in `environment`.
ChildRun RunChild(const std::string& name, int timeoutMs = 20000,
                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// Set in a child's environment, the test main leaves Qt's scaling as the environment asks,
// instead of setting the windows up in device pixels as the program does.
inline constexpr char kKeepQtScaling[] = "ROLLOGRAPH_TEST_KEEP_QT_SCALING";

// The twin (rollograph-trace, its path in ROLLOGRAPH_TRACE) started from the recipe in the saved
// PNG `png` draws exactly the pixels that the file holds. Without ROLLOGRAPH_TRACE (under a
// memory checker, which misreads how Qt waits for a child) the twin's session runs in-process.
inline ::testing::AssertionResult TwinRedraws(const QString& png)
{
    const QImage saved(png);
    if (saved.isNull()) return ::testing::AssertionFailure() << "no picture in " << qPrintable(png);
    const QString recipe = saved.text(QStringLiteral("rollograph-recipe"));
    if (recipe.isEmpty()) return ::testing::AssertionFailure() << qPrintable(png) << " holds no recipe";
    QImage redrawn;
    const QString twin = qEnvironmentVariable("ROLLOGRAPH_TRACE");
    if (twin.isEmpty()) {
        std::string why;
        const std::optional<rollograph::Recipe> read = rollograph::ReadRecipe(recipe.toStdString(), why);
        if (!read) return ::testing::AssertionFailure() << why;
        rollograph::Session session;
        if (!rollograph::RunRecipe(session, *read, why)) return ::testing::AssertionFailure() << why;
        const rollograph::Bitmap& bitmap = session.mechanism().Draw2D.Image();
        redrawn = QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), QImage::Format_BGR888).copy();
    } else {
        const QString again = png + QStringLiteral(".again.png");
        QProcess run;
        run.start(twin, { QStringLiteral("--from"), png, QStringLiteral("--quiet"), QStringLiteral("--png"), again });
        if (!run.waitForFinished(120000)) return ::testing::AssertionFailure() << "the twin did not finish";
        if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
            return ::testing::AssertionFailure() << "the twin failed: " << run.readAllStandardError().toStdString()
                                                 << "\nrecipe:\n" << recipe.toStdString();
        redrawn = QImage(again);
        QFile::remove(again);
    }
    if (saved.convertToFormat(QImage::Format_RGB32) != redrawn.convertToFormat(QImage::Format_RGB32))
        return ::testing::AssertionFailure() << "the recipe draws other pixels:\n" << recipe.toStdString();
    return ::testing::AssertionSuccess();
}

// The plane's context menu, asked for as a right click does; the menu that pops up.
inline QMenu* PlaneMenu()
{
    const QPoint at(40, 60);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, Draw2D->mapToGlobal(at));
    QApplication::sendEvent(Draw2D, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The menu's entry with this text, or null.
inline QAction* MenuAction(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text) return action;
    return nullptr;
}

// The whole of a file; empty when it cannot be read.
inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pacing timer's clock in the window tests: real time until Step(); from then on the timer
// never runs on real time, and each wait of an animation gets its tick at once, or the test
// gives ticks itself (Tick), so that an animation is stepped without waiting.
class StepClock final : public rollograph::app::PacingClock {
public:
    void Start(QTimer& timer) override
    {
        timer_ = &timer;
        if (!stepped_) timer.start();
    }
    void SetInterval(QTimer& timer, int ms) override { timer.setInterval(ms); }
    void Waiting(QTimer& timer) override
    {
        if (stepped_ && ticking_) Tick(timer);
    }

    // Stepped from now on; `ticking`: each wait of an animation gets its tick, else only the
    // ticks the test gives.
    void Step(bool ticking = true)
    {
        stepped_ = true;
        ticking_ = ticking;
        if (timer_) timer_->stop();
    }
    // One tick, delivered as a real one is: from the event queue, after what is queued already.
    void Tick() const
    {
        if (timer_) Tick(*timer_);
    }

private:
    static void Tick(QTimer& timer) { QMetaMethod::fromSignal(&QTimer::timeout).invoke(&timer, Qt::QueuedConnection); }

    QTimer* timer_ = nullptr;
    bool stepped_ = false;
    bool ticking_ = true;
};

// A fresh control panel per test, active, with the plane it creates; both go at the end.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reports().clear();
        CollectReports(services);
        panel = new TControl_Panel(services);
        ASSERT_EQ(Control_Panel, panel);
        ASSERT_NE(Draw2D, nullptr);
        panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    }
    void TearDown() override
    {
        delete panel;
        QCoreApplication::processEvents();
    }

    // The pacing timer stepped from now on (StepClock), at the period of the slider's top.
    void SteppedTimer()
    {
        clock.Step();
        panel->Timer1()->setInterval(20);
    }

    std::unique_ptr<StepClock> ownClock = std::make_unique<StepClock>();
    StepClock& clock = *ownClock;
    rollograph::app::Services services { std::move(ownClock) };
    TControl_Panel* panel = nullptr;
};

// A question put to the save or open dialog: over which window, its caption, the file proposed
// (none when opening) and the filter.
struct Asked {
    QWidget* parent;
    QString caption, proposed, filter;
};
// A warning given through the services' warner.
struct Warned {
    QWidget* parent;
    QString title, text;
};

// A fresh panel whose save and open dialogs are answered at once, with `answer` and `openPath`
// ("" cancels), every question kept in `asked`, every warning in `warned`. A save still running
// at the end is cancelled and waited for.
class DialogTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Every test starts as the program does: PNG proposed.
        rollograph::app::RememberPictureFormat(QStringLiteral("rollograph.png"));
        services.dialogs.saveFile = [this](QWidget* parent, const QString& caption, const QString& proposed,
                                           const QString& filter, const rollograph::app::SaveAnswer& reply) {
            asked.push_back({ parent, caption, proposed, filter });
            reply(answer);
        };
        services.dialogs.openFile = [this](QWidget* parent, const QString& caption, const QString& filter,
                                           const rollograph::app::SaveAnswer& reply) {
            asked.push_back({ parent, caption, QString(), filter });
            reply(openPath);
        };
        services.dialogs.warn = [this](QWidget* parent, const QString& title, const QString& text) {
            warned.push_back({ parent, title, text });
        };
    }
    void TearDown() override
    {
        if (rollograph::app::ReplayTask* saving = PictureBeingSaved()) saving->Cancel();
        EXPECT_TRUE(SaveEnds());
        PanelTest::TearDown();
    }

    QString InFolder(const QString& name) const { return folder.filePath(name); }
    void Activate(QWidget* window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // The windows the dialogs were asked over, in order: all, or those whose caption is `caption`.
    std::vector<QWidget*> AskedOver(const QString& caption = QString()) const
    {
        std::vector<QWidget*> over;
        for (const Asked& a : asked)
            if (caption.isNull() || a.caption == caption) over.push_back(a.parent);
        return over;
    }
    // The vector save under way, or null.
    rollograph::app::ReplayTask* PictureBeingSaved() const
    {
        return services.Running(rollograph::app::WorkKind::SavePicture);
    }
    // Waits until no SVG or PDF save runs any more.
    bool SaveEnds()
    {
        return QTest::qWaitFor([this] { return PictureBeingSaved() == nullptr; }, 60000);
    }

    QTemporaryDir folder;
    QString answer, openPath;
    std::vector<Asked> asked;
    std::vector<Warned> warned;
};

} // namespace apptest
