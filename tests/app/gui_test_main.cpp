// Entry point of the window tests: one QApplication for the whole program, then GoogleTest.
// Started with --child=NAME, the program runs that child scenario instead of the tests.
#include "app_test_support.h"

#include "app/application.h"
#include "app/translation.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace apptest {

std::vector<Report>& Reports()
{
    static std::vector<Report> reports;
    return reports;
}

void CollectReports(rollograph::app::Services& services)
{
    services.dialogs.report = [](const QString& title, const QString& text) {
        Reports().push_back({ title, text });
        std::printf("report: %s: %s\n", qPrintable(title), qPrintable(text));
        std::fflush(stdout);
    };
}

ChildRun RunChild(const std::string& name, int timeoutMs, const QProcessEnvironment& environment)
{
    ChildRun run;
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({ QStringLiteral("--child=") + QString::fromStdString(name) });
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start();
    if (!child.waitForStarted(timeoutMs)) return run;
    run.finished = child.waitForFinished(timeoutMs);
    if (!run.finished) {
        child.kill();
        child.waitForFinished(2000);
    }
    run.status = child.exitStatus();
    run.exitCode = child.exitCode();
    run.output = QString::fromUtf8(child.readAllStandardOutput());
    run.errors = QString::fromUtf8(child.readAllStandardError());
    return run;
}

} // namespace apptest

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The last figure and the settings go to a folder of this run, never to the user's own,
    // unless a test (or the child it starts) names one.
    const QTemporaryDir data;
    bool child = false;
    for (int i = 1; i < argc; ++i) child = child || std::strncmp(argv[i], "--child=", 8) == 0;
    if (!child) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(data.path()));
    }
    // The windows are set up as the program sets them up, in device pixels.
    if (qEnvironmentVariableIsEmpty(apptest::kKeepQtScaling)) rollograph::app::UseDevicePixels();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rollograph"));
    // The windows speak English, with the English catalogue's plural forms, as the program
    // does in an English locale.
    rollograph::app::UseTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--child=", 8) != 0) continue;
        const auto scenario = apptest::Scenarios().find(argv[i] + 8);
        if (scenario == apptest::Scenarios().end()) {
            std::fprintf(stderr, "no child scenario %s\n", argv[i] + 8);
            return 99;
        }
        return scenario->second();
    }
    return RUN_ALL_TESTS();
}
