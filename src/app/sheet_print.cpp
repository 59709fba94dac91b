/*
 * Prints or previews a sheet at true size. A print job copies the sheet and takes its figures'
 * drawings up front, so later edits do not reach the paper. The printer is set to the sheet's
 * paper first, since the painting then only scales millimetres to dots and counts on the origin
 * being the paper's corner. Preview paints whenever its dialog asks, while a print waits for the
 * dialog's answer and then paints in a task. Both go through the same painting routine, which
 * hands back an empty string on success or the reason for a warning.
 */
#include "app/sheet_print.h"

#include "app/error_report.h"
#include "app/replay_task.h"
#include "app/services.h"
#include "app/sheet_figures.h"
#include "app/sheet_painter.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <memory>

namespace rollograph::app {
namespace {

constexpr double kMmPerInch = 25.4;

QString PrintTitle() { return QCoreApplication::translate("SheetPrint", "Print Sheet"); }

void WarnNotPrinted(Services& services, QWidget* parent, const QString& reason)
{
    services.Warn(parent, PrintTitle(), WithFullStop(QCoreApplication::translate("SheetPrint", "Could not print the sheet: %1").arg(reason)));
}

// What a print paints, independent of later edits: the sheet and the figures as they stood.
struct SheetPrintJob {
    // Print dialogs get a pointer to this printer, so the job has to outlive them.
    QPrinter printer { QPrinter::HighResolution };
    Sheet sheet;
    SheetDrawings drawings;
    // Written by the painting work and read once the task has ended; empty means the page was
    // painted.
    QString fault;
};

} // namespace

void SetUpSheetPrinter(QPrinter& printer, const SheetPage& page)
{
    // For a 297 x 210 mm landscape page this gives width 210 and height 297, and the orientation
    // below turns it back. Passing the turned sides together with Landscape would turn the page
    // twice.
    const bool landscape = page.landscape;
    // Qt holds a page upright and turns it: the paper's own sides, portrait.
    const double width = landscape ? page.HeightMm() : page.WidthMm();
    const double height = landscape ? page.WidthMm() : page.HeightMm();
    // The fuzzy match lets sides a little off a standard paper still count as that paper, instead
    // of becoming a custom size.
    const QPageSize size(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    // PaintSheet never moves the origin, so (0, 0) has to be the paper's corner and not that of a
    // printable area inside it.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setDocName(QCoreApplication::translate("SheetPrint", "Rollograph sheet"));
}

// Constructing the painter starts the print job on the printer, and a printer that cannot start
// shows as an inactive painter. The resolution is read from the printer at hand, so the scale
// follows whatever the dialog or the preview chose.
QString PaintSheet(QPrinter& printer, const Sheet& sheet, const std::vector<ItemDrawing>& drawings)
{
    QPainter painter(&printer);
    if (!painter.isActive()) return QCoreApplication::translate("SheetPrint", "the printer could not start printing");
    painter.setRenderHint(QPainter::Antialiasing);
    // At 600 dots per inch this is 600 / 25.4, about 23.6 dots to a millimetre.
    const double dotsPerMm = printer.resolution() / kMmPerInch;
    painter.scale(dotsPerMm, dotsPerMm);
    PaintItems(painter, sheet, drawings, SheetPaint::Print);
    // Ended by hand because the destructor would drop the result, and with it the news that the
    // page failed.
    return painter.end() ? QString() : QCoreApplication::translate("SheetPrint", "the printer could not finish the page");
}

void PrintSheet(Services& services, QWidget* parent, const Sheet& sheet, const SheetFigures& figures, bool preview)
{
    // Checked before looking for failures, as a figure still replaying has no final state yet.
    if (!figures.Settled(sheet)) {
        services.Warn(parent, PrintTitle(),
                      QCoreApplication::translate("SheetPrint", "Some figures of the sheet are still being replayed; print once they are drawn."));
        return;
    }
    // A failed figure on a hidden item does not block the print, since hidden items are not
    // painted.
    for (const SheetItem& item : sheet.items)
        if (item.visible && figures.StateOf(item.recipe) == SheetFigures::State::Failed) {
            WarnNotPrinted(services, parent,
                           QCoreApplication::translate("SheetPrint", "the figure of \"%1\" could not be replayed: %2")
                               .arg(Quoted(QString::fromStdString(item.name)), figures.Fault(item.recipe)));
            return;
        }
    // Shared by the callbacks below, which run after this function has returned; the last one to
    // go frees the printer.
    auto job = std::make_shared<SheetPrintJob>();
    job->sheet = sheet;
    // The figures as they stand, shared: the worker paints from them while the cache goes on.
    job->drawings = figures.DrawingsOf(sheet);
    SetUpSheetPrinter(job->printer, sheet.page);
    // The parent may be destroyed while a dialog or the task is open; this pointer then turns null
    // instead of dangling.
    const QPointer<QWidget> owner(parent);
    QWidget* over = services.DialogParent(parent);
    if (preview) {
        auto* dialog = new QPrintPreviewDialog(&job->printer, over);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(QCoreApplication::translate("SheetPrint", "Print Preview"));
        // Runs each time the preview needs its pages, for example after a change of paper, so the
        // job must stay unchanged and reusable. The lambda's copy of `job` keeps the printer alive
        // as long as the dialog.
        QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [&services, job, owner](QPrinter* printer) {
            RunHandler(services, [&] {
                const QString fault = PaintSheet(*printer, job->sheet, job->drawings);
                if (!fault.isEmpty()) WarnNotPrinted(services, owner, fault);
            });
        });
        dialog->open();
        return;
    }
    // Common end of both ways of asking below; a refusal just lets the job go.
    const auto answer = [&services, owner, job](bool accepted) {
        if (!accepted) return;
        // The painting is the long part: on a worker, the printer its own there.
        const auto work = [job](TaskProgress&) { job->fault = PaintSheet(job->printer, job->sheet, job->drawings); };
        const auto ended = [&services, owner, job](bool cancelled, const QString& fault) {
            if (cancelled) return;
            // A fault of the task itself comes before the one PaintSheet returned.
            const QString why = fault.isEmpty() ? job->fault : fault;
            if (!why.isEmpty()) WarnNotPrinted(services, owner, why);
        };
        new ReplayTask(work, PrintTitle(), QCoreApplication::translate("SheetPrint", "Drawing the sheet…"), services.DialogParent(owner), ended);
    };
    // When set, this hook takes the place of Qt's print dialog and gets the same answer callback.
    if (services.dialogs.print) {
        services.dialogs.print(over, job->printer, answer);
        return;
    }
    auto* dialog = new QPrintDialog(&job->printer, over);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // `finished` comes for accepting and rejecting alike, so the answer is given either way.
    QObject::connect(dialog, &QDialog::finished, dialog, [&services, answer](int result) {
        RunHandler(services, [&] { answer(result == QDialog::Accepted); });
    });
    dialog->open();
}

} // namespace rollograph::app
