// rollograph-screenshots FOLDER: opens the windows and dialogs that the manual shows, offscreen,
// and writes each as FOLDER/NAME.png from the widgets' own painting, so that the manual's
// pictures follow the program. `./dev screenshots` runs it into docs/manual/images.
#include "app/ControlPanel.h"
#include "app/Graph2d_2006.h"
#include "app/application.h"
#include "app/help_window.h"
#include "app/page_setup_dialog.h"
#include "app/services.h"
#include "app/sheet_document.h"
#include "app/sheet_figures.h"
#include "app/sheet_shell.h"
#include "app/sheet_window.h"
#include "app/translation.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <cstdio>
#include <functional>

namespace {

// Runs the event loop until `done` or the deadline: the windows lay out, figures replay.
bool Await(const std::function<bool()>& done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

bool Write(QWidget* widget, const QString& folder, const char* name)
{
    Await([] { return false; }, 200);
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png");
    if (widget->grab().save(path)) return true;
    std::fprintf(stderr, "rollograph-screenshots: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: rollograph-screenshots FOLDER\n");
        return 2;
    }
    rollograph::app::UseDevicePixels();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("rollograph"));
    // The manual is English whatever the locale; its catalogue holds the plural forms.
    rollograph::app::UseTranslations(QLocale(QLocale::English));
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    rollograph::app::Services services;
    auto* panel = new TControl_Panel(services);
    panel->show();
    bool written = Await([&] { return Draw2D && Draw2D->isVisible(); }, 5000);

    // One turn of the start figure.
    panel->EditN()->setText(QStringLiteral("1"));
    panel->Button2()->click();
    panel->Start_Button()->click();
    written = written && Write(panel, folder, "control-panel") && Write(Draw2D, folder, "plane");

    rollograph::app::ShowPageSetup(services, Draw2D);
    if (auto* setup = Draw2D->findChild<rollograph::app::PageSetupDialog*>()) {
        written = written && Write(setup, folder, "page-setup");
        setup->reject();
    }

    {
        rollograph::app::SheetShell shell(services, *panel, QString());
        shell.Document().askSaveChanges = [](QWidget*, const QString&, auto answer) {
            answer(rollograph::app::SaveChanges::Discard);
        };
        rollograph::app::SheetWindow& sheet = shell.Show();
        sheet.AddPlaneFigure(&sheet);
        Await([&] { return shell.Figures().Settled(shell.Document().sheet()); }, 20000);
        written = written && Write(&sheet, folder, "sheet");
    }

    rollograph::app::HelpWindow& help = rollograph::app::HelpWindow::Instance();
    help.ShowSection(QStringLiteral("control-panel"));
    written = written && Write(&help, folder, "help");
    delete panel;
    return written ? 0 : 1;
}
