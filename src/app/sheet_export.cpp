/*
 * Turns a sheet into files of the formats listed by SheetFileFormats(), from the save dialog down
 * to the bytes. ExportSheet asks for a file and passes the choice to Export, which finds the
 * format by the file name's suffix and hands a job to a ReplayTask. That job resolves the page
 * settings, has ReplaySheetItems compute the figures, then has WriteSheetFile write them. It
 * reports through an Outcome shared with the handler that runs at the end, which warns or
 * remembers the folder and suffix. Errors travel as text, empty meaning success for the functions
 * that return a QString.
 */
#include "app/sheet_export.h"

#include "app/error_report.h"
#include "app/page_settings.h"
#include "app/replay_task.h"
#include "app/save_dialog.h"
#include "app/save_places.h"
#include "app/services.h"
#include "core/recipe/quote.h"
#include "io/atomic_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <stdexcept>
#include <utility>

namespace rollograph::app {

namespace {

// The density is stored as soon as a file is picked in the dialog built here; the suffix only
// after an export has succeeded.
const QString kDpiKey = QStringLiteral("Sheet/exportDpi");
const QString kSuffixKey = QStringLiteral("Sheet/exportSuffix");

// A string_view need not end in a null character, so its length is passed along.
QString FromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Passes a replay's frames on as frames of the whole sheet, after those of earlier items.
class SheetProgress final : public ReplayProgress {
public:
    // `to` may be null, in which case the reports are dropped. It is not owned and must outlive
    // this object.
    explicit SheetProgress(ReplayProgress* to) : to_(to) { }
    void Frames(int64_t framesSoFar) override
    {
        // A replay counts from zero, so the frames of finished items are added: 200 frames into an
        // item that follows 1000 finished ones is passed on as 1200.
        if (to_) to_->Frames(before_ + framesSoFar);
    }
    void Word() override
    {
        if (to_) to_->Word();
    }
    // To be called once per finished replay, with its full count; both the next item's progress
    // and its frame budget start from the sum.
    void Done(int64_t frames) { before_ += frames; }
    int64_t Before() const { return before_; }

private:
    ReplayProgress* to_;
    int64_t before_ = 0;
};

// Compares the whole filter text, so it finds only filters built by Picture().Filter(). The
// pointer leads into the format table and is null when nothing matches.
const SheetFileFormat* FormatForFilter(const QString& filter)
{
    for (const SheetFileFormat& format : SheetFileFormats())
        if (QString::fromStdString(format.Picture().Filter()) == filter) return &format;
    return nullptr;
}

// Needs a format with at least one extension.
QString FirstSuffix(const SheetFileFormat& format) { return FromView(format.Picture().extensions.front()); }

// A name typed without a format's suffix takes that of the filter chosen.
QString NameForFilter(const QString& typed, const QString& filter)
{
    // Only a suffix the table knows counts as one: with a filter whose first suffix is "png",
    // "rose.v2" becomes "rose.v2.png" unless "v2" is itself a format's suffix.
    if (SheetFileFormatForName(QFile::encodeName(QFileInfo(typed).fileName()).toStdString())) return typed;
    const SheetFileFormat* format = FormatForFilter(filter);
    return format ? typed + QLatin1Char('.') + FirstSuffix(*format) : typed;
}

// The suffix of the format exported last, while the table still has it; else the table's first.
QString LastSuffix()
{
    // The lookup takes file names, not bare suffixes, so a stored "png" is tried as "x.png".
    const QString stored = StoredSetting(kSuffixKey);
    const std::string name = "x." + stored.toStdString();
    const SheetFileFormat* format = stored.isEmpty() ? nullptr : SheetFileFormatForName(name);
    return FirstSuffix(format ? *format : SheetFileFormats().front());
}

QString ExportFailure(const QString& path, const QString& why)
{
    // Both values go into one arg() call, which fills the places in a single pass; chained calls
    // would also replace a "%2" occurring in the path.
    return WithFullStop(QCoreApplication::translate("SheetExport", "Could not export the sheet to \"%1\": %2").arg(QuotedPath(path), why));
}

// Declared ahead because ExportSheet calls it, while its body stands in the second unnamed
// namespace below.
void Export(Services& services, const Sheet& sheet, QWidget* over, const QString& path, int dpi);

} // namespace

// The result has one entry per item, in the sheet's order, with null for hidden items. Items with
// the same recipe share one figure, replayed once.
std::optional<SheetItemFigures> ReplaySheetItems(const Sheet& sheet, ReplayProgress* progress, std::string& why)
{
    SheetItemFigures figures(sheet.items.size());
    // The keys are views of the recipes inside `sheet`, which must therefore stay unchanged while
    // this runs.
    std::map<std::string_view, std::shared_ptr<const ItemFigure>> replayed;
    SheetProgress whole(progress);
    for (std::size_t i = 0; i < sheet.items.size(); ++i) {
        const SheetItem& item = sheet.items[i];
        if (!item.visible) continue;
        // Looking up a new recipe inserts a null entry, and the reference lets the replay below
        // fill it in. A null never survives for a later item, since a failed replay ends the
        // function.
        std::shared_ptr<const ItemFigure>& figure = replayed[item.recipe];
        if (!figure) {
            // The frame limit is for the whole sheet, so each replay gets what the earlier ones
            // left: were the limit 10 and the first recipe took 6, the second could take 4. A
            // repeated recipe costs nothing more.
            figure = ReplayItem(item.recipe, why, kMaxSheetFrames - whole.Before(), &whole);
            if (!figure) {
                why = (item.name.empty() ? QCoreApplication::translate("SheetExport", "item %1: %3")
                                         : QCoreApplication::translate("SheetExport", "item %1 '%2': %3"))
                          .arg(i + 1)
                          .arg(QString::fromStdString(Quote(item.name)), QString::fromStdString(why))
                          .toStdString();
                return std::nullopt;
            }
            whole.Done(figure->frames);
        }
        figures[i] = figure;
    }
    return figures;
}

QString SheetExportTitle() { return QCoreApplication::translate("SheetExport", "Export Sheet"); }

QString SheetExportFilter()
{
    // QFileDialog expects its name filters in one string, separated by ";;".
    QStringList filters;
    for (const SheetFileFormat& format : SheetFileFormats()) filters.append(QString::fromStdString(format.Picture().Filter()));
    return filters.join(QStringLiteral(";;"));
}

// Returns an empty string on success, else the fault. A format with `perPen` gets one file for
// each pen, and when one fails, those already written stay in place.
QString WriteSheetFile(const Sheet& sheet, const SheetItemFigures& figures, const QString& path,
                       const SheetFileFormat& format, const SheetOutputOptions& options, ReplayProgress* progress)
{
    const auto writeOne = [&](const std::string& file, const SheetOutputOptions& chosen) -> QString {
        std::string why;
        const bool written = io::WriteFileAtomically(
            file,
            [&](io::AtomicFile& out, std::string& fault) {
                // Lets the progress hear from the writing too, not just from the replays before
                // it.
                if (progress) out.SetBlockHook([progress] { progress->Word(); });
                try {
                    // A writer refuses a sheet or option by throwing invalid_argument, whose
                    // message becomes the fault. Other exceptions are not caught here and pass on.
                    format.write(out.Stream(), sheet, figures, chosen);
                } catch (const std::invalid_argument& refused) {
                    fault = refused.what();
                    return false;
                }
                return true;
            },
            why);
        return written ? QString() : QString::fromStdString(why);
    };
    const std::string target = QFile::encodeName(path).toStdString();
    if (!format.perPen) return writeOne(target, options);
    const std::vector<Pen> pens = SheetPens(sheet);
    if (pens.empty()) return QCoreApplication::translate("SheetExport", "no item is shown, so there is no pen to plot");
    for (std::size_t i = 0; i < pens.size(); ++i) {
        SheetOutputOptions pen = options;
        // Pens are numbered from 1 but indexed from 0, so pens[0] is written as pen 1.
        pen.pen = static_cast<int>(i + 1);
        const std::string file = PerPenFileName(target, format, pen.pen, pens[i]);
        const QString why = writeOne(file, pen);
        if (!why.isEmpty())
            return QCoreApplication::translate("SheetExport", "pen %1's file \"%2\": %3").arg(pen.pen).arg(QuotedPath(QFile::decodeName(file.c_str())), why);
    }
    return QString();
}

// Stored text that is no number, or a number outside the range, gives the default rather than the
// nearest limit.
int SheetExportDpi()
{
    bool number = false;
    const int dpi = StoredSetting(kDpiKey).toInt(&number);
    return number && dpi >= kMinSheetDpi && dpi <= kMaxSheetDpi ? dpi : kDefaultSheetDpi;
}

// Returns before a file has been chosen, so the handlers keep their own copy of the sheet, and
// later edits do not reach the export. `services` is held by reference and must outlive them.
void ExportSheet(Services& services, const Sheet& sheet, const QString& stem, QWidget* over)
{
    QWidget* parent = services.DialogParent(over);
    // Becomes null if the window is destroyed while the dialog or the export is still going.
    QPointer<QWidget> window = over;
    const QString proposed = FreeName(PictureFolder(), stem.isEmpty() ? QStringLiteral("sheet") : stem,
                                      LastSuffix());
    // A save function set in the services takes the place of the dialog; it offers no density
    // field, so the stored density is used. An empty path exports nothing.
    if (services.dialogs.saveFile) {
        services.dialogs.saveFile(parent, SheetExportTitle(), proposed, SheetExportFilter(),
                                  [&services, sheet, window](const QString& path) {
                                      RunHandler(services, [&] {
                                          if (!path.isEmpty()) Export(services, sheet, window, path, SheetExportDpi());
                                      });
                                  });
        return;
    }
    QFileDialog* dialog = NewSaveDialog(parent, SheetExportTitle(), proposed, SheetExportFilter(), NameForFilter);
    // Below the file list: the density of PNG, and what the plotters take of each pen.
    auto* density = new QSpinBox(dialog);
    density->setRange(kMinSheetDpi, kMaxSheetDpi);
    density->setSuffix(QStringLiteral(" dpi"));
    density->setValue(SheetExportDpi());
    density->setAccessibleName(QCoreApplication::translate("SheetExport", "PNG density"));
    auto* note = new QLabel(dialog);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    // Fits the controls to a filter: the density can be set only where the format uses it, and the
    // note shows only for plotter formats. Runs once for the first filter and again at each
    // change.
    const auto chosen = [dialog, density, note](const QString& filter) {
        const SheetFileFormat* format = FormatForFilter(filter);
        density->setEnabled(format && format->usesDpi);
        QString text = FromView(kPlotColourNote);
        // Indexing the first character relies on the note not being empty.
        text[0] = text[0].toUpper();
        note->setText(format && format->plots ? WithFullStop(text) : QString());
        if (format) dialog->setDefaultSuffix(FirstSuffix(*format));
    };
    // The dialog's layout is a grid when Qt draws the dialog itself. With another layout the row
    // is left out, and the export takes the value set above.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QCoreApplication::translate("SheetExport", "PNG &density:"), dialog);
        label->setBuddy(density);
        row->addWidget(label);
        row->addWidget(density);
        row->addWidget(note, 1);
        grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // The filter of the proposed name is selected before `chosen` first runs, so the controls
    // start out matching it.
    if (const SheetFileFormat* format = SheetFileFormatForName(QFile::encodeName(QFileInfo(proposed).fileName()).toStdString()))
        dialog->selectNameFilter(QString::fromStdString(format->Picture().Filter()));
    chosen(dialog->selectedNameFilter());
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, chosen);
    // The dialog is the context and also owns `density`, so the spin box still exists whenever
    // this handler runs.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [&services, sheet, window, density](const QString& path) {
        RunHandler(services, [&] {
            const int dpi = density->value();
            RememberSetting(kDpiKey, QString::number(dpi));
            Export(services, sheet, window, path, dpi);
        });
    });
    dialog->open();
}

namespace {

// Checks what can be refused at once, then leaves the slow part to a task working on copies.
void Export(Services& services, const Sheet& sheet, QWidget* over, const QString& path, int dpi)
{
    const SheetFileFormat* format = SheetFileFormatForName(QFile::encodeName(QFileInfo(path).fileName()).toStdString());
    if (!format) {
        services.Warn(over, SheetExportTitle(),
                      ExportFailure(path, QCoreApplication::translate("SheetExport", "its name ends in no suffix of the formats (%1)")
                                              .arg(SheetExportFilter().replace(QStringLiteral(";;"), QStringLiteral(", ")))));
        return;
    }
    QWidget* parent = services.DialogParent(over);
    const QString taskName = QStringLiteral("sheetExport");
    if (parent) {
        // One export at a time for each parent: a running one is found as a direct child by the
        // object name set at the end of this function. Without a parent there is nothing to
        // search, and the check is skipped.
        if (const auto* running = parent->findChild<ReplayTask*>(taskName, Qt::FindDirectChildrenOnly)) {
            services.Warn(over, SheetExportTitle(),
                          QCoreApplication::translate("SheetExport", "\"%1\" is still being exported. Export again once it is done.")
                              .arg(QuotedPath(QFileInfo(running->File()).fileName())));
            return;
        }
    }
    struct Outcome {
        QString why;
        bool written = false;
    };
    // The job fills this in and the end handler reads it; shared ownership keeps it alive for
    // whichever of them lasts longer.
    auto outcome = std::make_shared<Outcome>();
    // Loaded before the job is made, so a change of settings during the export does not affect it.
    const PageSettings page = LoadPageSettings();
    const auto job = [outcome, sheet, page, format, path, dpi](TaskProgress& progress) {
        std::string why;
        // Resolved first, so that a fault in the page settings ends the job before an item is
        // replayed.
        const std::optional<PageSetup> setup = ResolvePageSetup(page, why);
        if (!setup) {
            outcome->why = QString::fromStdString(why);
            return;
        }
        const std::optional<SheetItemFigures> figures = ReplaySheetItems(sheet, &progress, why);
        if (!figures) {
            outcome->why = QString::fromStdString(why);
            return;
        }
        SheetOutputOptions options;
        options.toleranceMm = setup->toleranceMm;
        options.gcode = setup->gcode;
        options.dpi = dpi;
        outcome->why = WriteSheetFile(sheet, *figures, path, *format, options, &progress);
        outcome->written = outcome->why.isEmpty();
    };
    QPointer<QWidget> window = over;
    const auto ended = [&services, outcome, path, window](bool cancelled, const QString& fault) {
        RunHandler(services, [&] {
            // A Cancel too late to stop the file taking its name still leaves it written.
            if (cancelled && !outcome->written) return;
            // A fault reported by the task itself takes precedence over what the job noted.
            const QString why = fault.isEmpty() ? outcome->why : fault;
            if (!why.isEmpty()) {
                services.Warn(window, SheetExportTitle(), ExportFailure(path, why));
                return;
            }
            // The next export starts where this one went, in its format.
            const QString folderForgotten = RememberPictureFolder(path);
            // Lower case, so that a file named "rose.PNG" stores "png".
            const QString suffixForgotten = RememberSetting(kSuffixKey, QFileInfo(path).suffix().toLower());
            // Passes on one message: the suffix's if there is one, else the folder's.
            services.WarnForgotten(window, SheetExportTitle(),
                                   suffixForgotten.isEmpty() ? folderForgotten : suffixForgotten);
        });
    };
    const QString doing = QCoreApplication::translate("SheetExport", "Exporting \"%1\"…").arg(QuotedPath(QFileInfo(path).fileName()));
    auto* task = new ReplayTask(job, SheetExportTitle(), doing, parent, ended);
    // The name lets the next Export find this task, and the file set below is the one its warning
    // mentions.
    task->setObjectName(taskName);
    task->SetFile(path);
}

} // namespace

} // namespace rollograph::app
