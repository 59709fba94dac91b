// rollograph: animates a two-stage rolling-circle mechanism and draws the trace of its pen.
#include "app/application.h"
#include "app/error_report.h"
#include "app/services.h"
#include "app/translation.h"
#include "io/atomic_file.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>

int main(int argc, char** argv)
{
    const rollograph::app::Arguments arguments = rollograph::app::ReadArguments(argc, argv);
    if (const auto code = rollograph::app::AnswerInformationOptions(arguments)) return *code;
    if (!rollograph::app::DisplayNamed(argc, argv)) {
        std::fprintf(stderr, "%s\n", qPrintable(rollograph::app::NoDisplayMessage()));
        return 1;
    }
    // A file-size limit (ulimit -f) then fails a save with its reason instead of ending the program.
    rollograph::io::IgnoreFileSizeSignal();
    // Error boxes are titled after the program file's name.
    rollograph::app::SetProgramFile(QString::fromLocal8Bit(argc > 0 ? argv[0] : ""));
    rollograph::app::UseDevicePixels();
    QApplication app(argc, argv);
    // The data folder, where the last figure is kept, is named after the program.
    QApplication::setApplicationName(QStringLiteral("rollograph"));
    rollograph::app::UseProgramIcon();
    rollograph::app::UseTranslations(QLocale::system());
    rollograph::app::Services services;
    return rollograph::app::RunProgram(services, arguments.file);
}
