#include "app/print_figure.h"

#include "app/services.h"
#include "app/error_report.h"
#include "app/picture.h"
#include "app/replay_task.h"
#include "core/figures/figure_export.h"
#include "core/figures/picture_geometry.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <memory>

namespace rollograph::app {

namespace {

// Curves within a hundredth of a plane pixel of the true ellipse, as the SVG draws them.
constexpr double kCurveTolerance = 0.01;

// A preset paper within this of the printer's is that preset: Qt holds a page's size to a
// point or so.
constexpr double kSamePaperMm = 1.0;

QString PrintTitle() { return QCoreApplication::translate("PrintFigure", "Print"); }

void WarnNotPrinted(Services& services, QWidget* parent, const QString& reason)
{
    services.Warn(parent, PrintTitle(), WithFullStop(QCoreApplication::translate("PrintFigure", "Could not print the figure: %1").arg(reason)));
}

// A layer's strokes as one painter path, in plane pixels.
class PainterStrokes final : public StrokeSink {
public:
    void Begin(PixelPoint p) override { path.moveTo(p.x, p.y); }
    void To(PixelPoint p) override { path.lineTo(p.x, p.y); }
    void End() override { }
    void Ellipse(const EllipseArc& arc, bool whole) override
    {
        if (whole) {
            path.addEllipse(QPointF(arc.centre.x, arc.centre.y), arc.rx, arc.ry);
            return;
        }
        const PixelPoint start = arc.At(arc.from);
        path.moveTo(start.x, start.y);
        const int pieces = BezierPieces(arc, kCurveTolerance);
        for (int i = 0; i < pieces; ++i) {
            const CubicBezier c = BezierPiece(arc, i, pieces);
            path.cubicTo(c.c1.x, c.c1.y, c.c2.x, c.c2.y, c.p3.x, c.p3.y);
        }
    }

    QPainterPath path;
};

void AskWithDialog(Services& services, QWidget* parent, QPrinter& printer, std::function<void(bool)> answer)
{
    auto* dialog = new QPrintDialog(&printer, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [&services, answer](int result) {
                         RunHandler(services, [&] { answer(result == QDialog::Accepted); });
                     });
    dialog->open();
}

// The printer and the figures it prints, shared by the dialogs and the worker; the worker
// uses them only while no dialog does.
struct PrintJob {
    QPrinter printer { QPrinter::HighResolution };
    std::unique_ptr<FigureReplay> replay;
    PageSettings settings;
    std::string recipe, why;
};

// Makes the page that `printer` prints on the program's page setup, as the print dialog or the
// preview chose it, so that both stay one. False, warned of over `parent`, when the figure does
// not fit on it; the page setup is then unchanged.
bool AdoptPrinterPage(Services& services, QWidget* parent, PrintJob& job, const QPrinter& printer)
{
    const PageSetup chosen = PrinterPageSetup(printer, job.settings.setup);
    if (chosen == job.settings.setup) return true;
    std::string why;
    if (!LayOutPage(chosen, Session::kPlaneSize, Session::kPlaneSize, why)) {
        WarnNotPrinted(services, parent, QString::fromStdString(why));
        return false;
    }
    job.settings.setup = chosen;
    SavePageSettings(job.settings);
    return true;
}

// Replays the recipe on a worker, then calls `done` with the figures in `job`, or warns why not.
// When `paint`, the worker paints them on the printer too.
void Replay(Services& services, QWidget* parent, const std::shared_ptr<PrintJob>& job, bool paint,
            std::function<void()> done)
{
    const auto work = [job, paint](ReplayProgress& progress) {
        job->replay = ReplayFigure(job->recipe, job->why, &progress);
        // A painter may draw on a printer from any thread, and this one is the printer's alone now.
        if (!job->replay || !paint) return;
        const QString fault = PaintFigure(job->printer, job->replay->figures, job->settings.setup);
        if (!fault.isEmpty()) {
            job->why = fault.toStdString();
            job->replay.reset();
        }
    };
    const QPointer<QWidget> owner(parent);
    const auto ended = [&services, job, owner, done = std::move(done)](bool cancelled, const QString& fault) {
        RunHandler(services, [&] {
            if (cancelled) return;
            if (!fault.isEmpty() || !job->replay) {
                WarnNotPrinted(services, owner, fault.isEmpty() ? QString::fromStdString(job->why) : fault);
                return;
            }
            if (done) done();
        });
    };
    new ReplayTask(work, PrintTitle(), QCoreApplication::translate("PrintFigure", "Drawing the figure…"), services.DialogParent(parent),
                   ended);
}

void Preview(Services& services, QWidget* parent, const std::shared_ptr<PrintJob>& job)
{
    auto* dialog = new QPrintPreviewDialog(&job->printer, services.DialogParent(parent));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QCoreApplication::translate("PrintFigure", "Print Preview"));
    // Tall enough to show a portrait page at a readable size.
    if (const QScreen* screen = dialog->screen()) {
        const QSize room = screen->availableGeometry().size();
        dialog->resize(std::min(room.width(), room.height() * 3 / 4), room.height() * 17 / 20);
    }
    // Qt's own page setup would be a second one, with other fields; the preview's orientation
    // buttons and its print dialog's paper stay, and change the program's page setup.
    for (QToolBar* bar : dialog->findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            if (action->text().remove(QLatin1Char('&')).compare(QCoreApplication::translate("QPrintPreviewDialog", "Page setup"), Qt::CaseInsensitive) != 0)
                continue;
            action->setEnabled(false);
            action->setVisible(false);
            bar->removeAction(action);
        }
    }
    // The job lives as long as the dialog that paints from it. The page is the one the preview
    // shows or prints on now: its orientation buttons and print dialog may have turned it.
    const QPointer<QPrintPreviewDialog> over(dialog);
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [&services, job, over](QPrinter* printer) {
        RunHandler(services, [&] {
            if (!AdoptPrinterPage(services, over, *job, *printer)) return;
            const QString fault = PaintFigure(*printer, job->replay->figures, job->settings.setup);
            if (!fault.isEmpty()) WarnNotPrinted(services, over, fault);
        });
    });
    dialog->open();
}

// The printer's page for a laid out page, as Qt holds it: a page wider than high is a portrait
// paper turned, as a printer expects it; a size within a point or so of a standard one is that.
QPageLayout PrinterPage(const PageLayout& layout)
{
    const bool landscape = layout.pageWidthMm > layout.pageHeightMm;
    const QSizeF portrait = landscape ? QSizeF(layout.pageHeightMm, layout.pageWidthMm)
                                      : QSizeF(layout.pageWidthMm, layout.pageHeightMm);
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

} // namespace

QString SetUpPrinter(QPrinter& printer, const PageSetup& setup, int planeWidth, int planeHeight)
{
    std::string why;
    const std::optional<PageLayout> layout = LayOutPage(setup, planeWidth, planeHeight, why);
    if (!layout) return QString::fromStdString(why);
    printer.setFullPage(true);
    printer.setPageLayout(PrinterPage(*layout));
    printer.setDocName(QCoreApplication::translate("PrintFigure", "Rollograph figure"));
    return QString();
}

PageSetup PrinterPageSetup(const QPrinter& printer, const PageSetup& setup)
{
    const QPageLayout page = printer.pageLayout();
    const QSizeF portrait = page.pageSize().size(QPageSize::Millimeter);
    const bool landscape = page.orientation() == QPageLayout::Landscape;
    // The page SetUpPrinter gave, as long as nothing turned or changed it (a square one turned
    // is the same page).
    std::string why;
    const std::optional<PageLayout> laid = LayOutPage(setup, Session::kPlaneSize, Session::kPlaneSize, why);
    if (laid && PrinterPage(*laid).fullRectPoints().size() == page.fullRectPoints().size()) return setup;
    PageSetup chosen = setup;
    chosen.paper = Paper::Custom;
    chosen.paperWidthMm = portrait.width();
    chosen.paperHeightMm = portrait.height();
    for (const Paper preset : { Paper::A5, Paper::A4, Paper::A3, Paper::Letter, Paper::Legal }) {
        const auto size = PaperSize(preset);
        if (size && std::abs(size->first - portrait.width()) < kSamePaperMm
            && std::abs(size->second - portrait.height()) < kSamePaperMm)
            chosen.paper = preset;
    }
    chosen.landscape = landscape;
    return chosen;
}

QString PaintFigure(QPrinter& printer, const PlaneFigures& figures, const PageSetup& wanted)
{
    // Laid out on the page the printer prints on, whatever chose it.
    const PageSetup setup = PrinterPageSetup(printer, wanted);
    PageLayout layout;
    try {
        layout = LayOutFigures(figures, setup);
    } catch (const std::invalid_argument& fault) {
        return QString::fromUtf8(fault.what());
    }
    const LayerSet shown = setup.layers.value_or(kAllLayers);
    QPainter painter(&printer);
    if (!painter.isActive()) return QCoreApplication::translate("PrintFigure", "the printer could not start printing");
    painter.setRenderHint(QPainter::Antialiasing);
    // Device pixels per millimetre, then the figure's corner, then plane pixels.
    const double dotsPerMm = printer.resolution() / kMmPerInch;
    painter.scale(dotsPerMm, dotsPerMm);
    painter.translate(layout.figureLeftMm, layout.figureTopMm);
    painter.scale(layout.mmPerPixel, layout.mmPerPixel);
    // The strokes end at the plane's edge, as the bitmap's do.
    painter.setClipRect(QRectF(0, 0, layout.planeWidth, layout.planeHeight));
    for (int i = 0; i < kPictureLayerCount; ++i) {
        const auto layer = static_cast<PictureLayer>(i);
        if (!Contains(shown, layer)) continue;
        if (layer == PictureLayer::Background) {
            painter.fillRect(QRectF(0, 0, layout.planeWidth, layout.planeHeight), Qt::white);
            continue;
        }
        const FigureStyle& style = Style(static_cast<FigureKind>(i - 1));
        const double width = layer == PictureLayer::Trace ? setup.penMm / layout.mmPerPixel : style.strokeWidth;
        QPen pen(QColor(style.colour.R, style.colour.G, style.colour.B), width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        PainterStrokes strokes;
        DrawLayer(figures, layer, strokes);
        painter.strokePath(strokes.path, pen);
    }
    return painter.end() ? QString() : QCoreApplication::translate("PrintFigure", "the printer could not finish the page");
}

void PrintFigure(Services& services, QWidget* parent, std::string recipe, const PageSettings& settings,
                 bool preview)
{
    if (recipe.empty()) {
        services.Warn(parent, PrintTitle(), QCoreApplication::translate("PrintFigure", "The picture has no recipe to draw it from."));
        return;
    }
    auto job = std::make_shared<PrintJob>();
    job->settings = settings;
    job->recipe = std::move(recipe);
    // The plane's size is the recipe's; a page that cannot hold it is refused before any replay.
    const QString fault = SetUpPrinter(job->printer, job->settings.setup, Session::kPlaneSize, Session::kPlaneSize);
    if (!fault.isEmpty()) {
        WarnNotPrinted(services, parent, fault);
        return;
    }
    const QPointer<QWidget> owner(parent);
    if (preview) {
        Replay(services, parent, job, false, [&services, owner, job] { Preview(services, owner, job); });
        return;
    }
    // Where to print is asked first; the long work comes after, on the worker.
    const auto answer = [&services, owner, job](bool accepted) {
        if (accepted && AdoptPrinterPage(services, owner, *job, job->printer)) Replay(services, owner, job, true, { });
    };
    QWidget* over = services.DialogParent(parent);
    if (services.dialogs.print)
        services.dialogs.print(over, job->printer, answer);
    else
        AskWithDialog(services, over, job->printer, answer);
}

} // namespace rollograph::app
