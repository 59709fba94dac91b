#pragma once
// Shared by the window tests: the reports that reach the error box, a fixture with a fresh
// control panel (and so a fresh plane), and child runs of the test program for what ends the
// process.

#include "app/ControlPanel.h"
#include "app/Graph2d_2006.h"
#include "core/recipe.h"
#include "core/session.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

// What the error box would have shown, in order; the test main routes every report here.
struct Report {
    QString title, text;
};
std::vector<Report>& Reports();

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
    qint64 milliseconds = 0;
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
        if (const auto error = session.Run(read->commands))
            return ::testing::AssertionFailure() << "line " << read->lines[error->index] << ": " << error->reason;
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

// A fresh control panel per test, active, with the plane it creates; both go at the end.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reports().clear();
        panel = new TControl_Panel();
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

    // The pacing timer at full pace from now on, skipping the second before its first tick.
    void FastTimer() { panel->Timer1->setInterval(20); }

    TControl_Panel* panel = nullptr;
};

} // namespace apptest
