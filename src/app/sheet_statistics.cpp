/*
 * Measures how much drawing and pen travel a sheet takes and shows it as a text table. A task
 * resolves the page settings, replays the items and measures them, leaving its result or the
 * reason for failure in a shared outcome. When the task ends, that outcome becomes either a
 * warning or a dialog with the formatted table. The steps depend on each other, so the first one
 * to fail leaves the statistics empty, which marks the failure.
 */
#include "app/sheet_statistics.h"

#include "app/error_report.h"
#include "app/page_settings.h"
#include "app/replay_task.h"
#include "app/services.h"
#include "app/sheet_export.h"
#include "core/sheet/sheet_formats.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

namespace rollograph::app {

namespace {

std::string Number(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// "1:02:03" or "2:03".
std::string Duration(double seconds)
{
    // Rounded before it is split, so 59.6 s gives "1:00" and not "0:60"; negative times count as
    // 0. For 3723 s the parts are 3723 / 3600 = 1, 62 % 60 = 2 and 3723 % 60 = 3, giving
    // "1:02:03".
    const auto whole = static_cast<long long>(std::llround(std::max(0.0, seconds)));
    char text[64];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

// One line of the table: label, ink, travel, pen-downs and time, in the order of the header row.
// Adding a column means changing the 5 here and in the loops of SheetStatisticsText.
struct Row {
    std::string cells[5];
};

Row RowOf(std::string label, const PenStatistics& pen)
{
    return { { std::move(label), Number(pen.inkMm, 1), Number(pen.travelMm, 1), std::to_string(pen.penDowns),
               Duration(pen.seconds) } };
}

} // namespace

QString SheetStatisticsTitle() { return QCoreApplication::translate("SheetStatistics", "Sheet Statistics"); }

// Collects all rows as text first, because a column's width is known only once its widest cell is.
// The notes below the table are not padded.
std::string SheetStatisticsText(const std::vector<Pen>& pens, const SheetStatistics& statistics, double toleranceMm,
                                double speedMmPerS)
{
    // The NOOP macros only mark the literals for the translation tools; the lookup happens here,
    // at run time, and needs the same context name.
    const auto text = [](const char* source) { return QCoreApplication::translate("SheetStatistics", source).toStdString(); };
    std::vector<Row> rows { { { text(QT_TRANSLATE_NOOP("SheetStatistics", "Pen")), text(QT_TRANSLATE_NOOP("SheetStatistics", "Ink (mm)")),
                                text(QT_TRANSLATE_NOOP("SheetStatistics", "Travel (mm)")),
                                text(QT_TRANSLATE_NOOP("SheetStatistics", "Pen-downs")), text(QT_TRANSLATE_NOOP("SheetStatistics", "Time")) } } };
    // Pens are numbered from 1. One without an entry in `pens` still gets its row, with the number
    // alone as its label.
    for (std::size_t i = 0; i < statistics.pens.size(); ++i)
        rows.push_back(RowOf(std::to_string(i + 1) + " " + (i < pens.size() ? pens[i].Label() : std::string()),
                             statistics.pens[i]));
    rows.push_back(RowOf(text(QT_TRANSLATE_NOOP("SheetStatistics", "All")), statistics.total));
    // The widest cell of each column, header and total included, so the subtractions that pad the
    // cells below cannot go under zero.
    std::size_t widths[5] = { };
    for (const Row& row : rows)
        for (std::size_t c = 0; c < 5; ++c) widths[c] = std::max(widths[c], row.cells[c].size());
    std::string table;
    for (const Row& row : rows) {
        std::string line = row.cells[0] + std::string(widths[0] - row.cells[0].size(), ' ');
        // Numbers right-aligned, so that their digits line up.
        for (std::size_t c = 1; c < 5; ++c) line += "  " + std::string(widths[c] - row.cells[c].size(), ' ') + row.cells[c];
        table += line + "\n";
    }
    // With 500 mm in the sheet's order and 350 mm ordered, 150 mm are saved, which is 100 * 150 /
    // 500 = 30 %.
    const double saved = statistics.documentTravelMm - statistics.total.travelMm;
    const auto number = [](double value, int decimals) { return QString::fromStdString(Number(value, decimals)); };
    QString notes = QCoreApplication::translate("SheetStatistics", "Travel in the sheet's own order: %1 mm; ordered, %2 mm: ")
                        .arg(number(statistics.documentTravelMm, 1), number(statistics.total.travelMm, 1));
    // The first test keeps the percentage from dividing by zero, the second keeps a longer ordered
    // travel from being told as a negative saving.
    if (statistics.documentTravelMm > 0 && saved > 0)
        notes += QCoreApplication::translate("SheetStatistics", "%1 mm saved (%2 %).")
                     .arg(number(saved, 1), number(100 * saved / statistics.documentTravelMm, 0));
    else
        notes += QCoreApplication::translate("SheetStatistics", "nothing saved.");
    notes += QLatin1Char('\n') + QCoreApplication::translate("SheetStatistics", "Measured at a tolerance of %1 mm and %2 mm/s.")
                                      .arg(number(toleranceMm, 3), number(speedMmPerS, 1));
    return table + "\n" + notes.toStdString() + "\n";
}

namespace {

void ShowTable(Services& services, QWidget* parent, const QString& table)
{
    auto* dialog = new QDialog(services.DialogParent(parent));
    dialog->setObjectName(SheetStatisticsTitle());
    dialog->setWindowTitle(SheetStatisticsTitle());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* text = new QPlainTextEdit(table, dialog);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QFontMetrics metrics(text->font());
    // Every character is as wide as a '0' in the fixed font, so the longest line's length gives
    // the width, with four characters to spare.
    qsizetype longest = 0;
    for (const QString& line : table.split(QLatin1Char('\n'))) longest = std::max(longest, line.size());
    // Three pens make 5 table lines, a blank one and 2 lines of notes: 8 line ends, so room for 10
    // lines. Beyond 30 the text scrolls.
    text->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('0')) * static_cast<int>(longest + 4),
                         metrics.lineSpacing() * static_cast<int>(std::min<qsizetype>(table.count(QLatin1Char('\n')) + 2, 30)));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QPushButton* copy = buttons->addButton(QCoreApplication::translate("SheetStatistics", "&Copy"), QDialogButtonBox::ActionRole);
    // An auto-default button becomes the default while it has the focus; without this, Enter could
    // copy instead of close.
    copy->setAutoDefault(false);
    buttons->button(QDialogButtonBox::Close)->setDefault(true);
    // The table is captured by value, as the click comes long after this function has returned.
    QObject::connect(copy, &QPushButton::clicked, dialog, [table] { QApplication::clipboard()->setText(table); });
    // Close has the reject role, so it arrives as `rejected` and not as `accepted`.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    dialog->open();
}

} // namespace

// Returns as soon as the task is made; the table or the warning comes from `ended`. The sheet is
// copied into both callbacks, so edits made meanwhile change neither the measuring nor the pen
// labels.
void ShowSheetStatistics(Services& services, const Sheet& sheet, QWidget* parent)
{
    QWidget* over = services.DialogParent(parent);
    const QString taskName = QStringLiteral("sheetStatistics");
    // A running measure is recognised as a direct child of the window, by the object name given to
    // the task below. With no window to search, nothing is refused.
    if (over && over->findChild<ReplayTask*>(taskName, Qt::FindDirectChildrenOnly)) {
        services.Warn(parent, SheetStatisticsTitle(),
                      QCoreApplication::translate("SheetStatistics", "The sheet is still being measured. Ask again once it is done."));
        return;
    }
    // Filled by the job and read by `ended`. `statistics` is set last, so having a value means
    // every step succeeded; otherwise `why` holds the reason.
    struct Outcome {
        std::optional<SheetStatistics> statistics;
        PageSetup setup;
        std::string why;
    };
    auto outcome = std::make_shared<Outcome>();
    // The settings are loaded before the task starts, so a change made while it runs does not
    // affect this measure.
    const PageSettings page = LoadPageSettings();
    const auto job = [outcome, sheet, page](ReplayProgress& progress) {
        // The G-code profile's file is read as every file is: here, off the UI thread.
        const std::optional<PageSetup> setup = ResolvePageSetup(page, outcome->why);
        if (!setup) return;
        // Kept so that the notes name the tolerance and speed really used, not the settings at the
        // time of display.
        outcome->setup = *setup;
        const std::optional<SheetItemFigures> figures = ReplaySheetItems(sheet, &progress, outcome->why);
        if (!figures) return;
        outcome->statistics = MeasureSheet(sheet, *figures, setup->toleranceMm, setup->speedMmPerS);
    };
    // The window may be closed while the measuring runs; the pointer is then null.
    const QPointer<QWidget> owner(parent);
    const auto ended = [&services, outcome, sheet, owner](bool cancelled, const QString& fault) {
        RunHandler(services, [&] {
            // Tested first, because a cancelled job also leaves the statistics empty and would
            // otherwise be reported as a failure.
            if (cancelled) return;
            if (!fault.isEmpty() || !outcome->statistics) {
                // The task's own fault goes before the job's reason, which may be empty when the
                // job was broken off.
                const QString reason = fault.isEmpty() ? QString::fromStdString(outcome->why) : fault;
                services.Warn(owner, SheetStatisticsTitle(),
                              WithFullStop(QCoreApplication::translate("SheetStatistics", "Could not measure the sheet: %1").arg(reason)));
                return;
            }
            // The pens come from the same copy of the sheet that was measured, which keeps labels
            // and figures index for index.
            ShowTable(services, owner,
                      QString::fromStdString(SheetStatisticsText(SheetPens(sheet), *outcome->statistics,
                                                                 outcome->setup.toleranceMm,
                                                                 outcome->setup.speedMmPerS)));
        });
    };
    auto* task = new ReplayTask(job, SheetStatisticsTitle(), QCoreApplication::translate("SheetStatistics", "Measuring the sheet…"), over, ended);
    // The name that the check at the top searches for; without it a second measure could start
    // over the same window.
    task->setObjectName(taskName);
}

} // namespace rollograph::app
