/*
 * Builds the panel's widgets and carries changes between them, the document and the view. A
 * changed document or an arrived figure runs Refill(), which leads on to ShowSelection() and then
 * ShowProperties(). Input in a field goes the other way through Change(), which alters a copy of
 * the lone selected item and hands it to the document as one edit, while a drag in the list goes
 * through TakeListOrder(). The widgets hold no state of their own that counts: they are filled
 * again from the document and the view, and filling_ keeps the handlers from taking that for
 * input. List rows run opposite to item indexes, so each row carries its item's index.
 */
#include "app/sheet_items_panel.h"

#include "app/sheet_document.h"
#include "app/sheet_figures.h"
#include "app/sheet_view.h"
#include "core/sheet/sheet_edits.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace rollograph::app {
namespace {

// The row's data under this role is its item's index at the last refill. It travels with the row
// in a drag, which is how the new order is read back.
constexpr int kIndexRole = Qt::UserRole;

// Unnamed items are numbered from 1, so index 0 shows as "Item 1". The number follows the item's
// place and changes when the items are reordered.
QString ItemTitle(const SheetItem& item, std::size_t index)
{
    return item.name.empty() ? QCoreApplication::translate("SheetItemsPanel", "Item %1").arg(index + 1) : QString::fromStdString(item.name);
}

// "red-#00aa00-blue": the pen's colours as the sheet file writes them.
QString ColoursText(const Pen& pen)
{
    QStringList names;
    for (const Colour& colour : pen.colours) names << QString::fromStdString(ColourName(colour));
    return names.join(QLatin1Char('-'));
}

// All or nothing: "red - blue" gives two colours, the spaces being trimmed, while one part that
// cannot be read, or more than kMaxPenColours of them, refuses the whole text.
std::optional<std::vector<Colour>> ReadColours(const QString& text)
{
    std::vector<Colour> colours;
    for (const QString& part : text.split(QLatin1Char('-'))) {
        const std::optional<Colour> colour = ReadColour(part.trimmed().toStdString());
        if (!colour) return std::nullopt;
        colours.push_back(*colour);
    }
    if (colours.empty() || colours.size() > kMaxPenColours) return std::nullopt;
    return colours;
}

QIcon Swatch(Colour colour)
{
    QPixmap swatch(16, 16);
    swatch.fill(QColor(colour.r, colour.g, colour.b));
    return QIcon(swatch);
}

// Also makes the rotation's box, the unit being only the suffix. The box has no parent until a
// layout takes it.
QDoubleSpinBox* MillimetreBox(double low, double high, int decimals, double step, const QString& suffix)
{
    auto* box = new QDoubleSpinBox;
    box->setRange(low, high);
    box->setDecimals(decimals);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    // One edit per value taken (Enter, leaving the field, an arrow step), not per key typed.
    box->setKeyboardTracking(false);
    box->setAccelerated(true);
    return box;
}

} // namespace

// The document, the figures and the view are held by reference and must outlive the panel.
SheetItemsPanel::SheetItemsPanel(SheetDocument& document, SheetFigures& figures, SheetView& view, QWidget* parent)
    : QWidget(parent), document_(document), figures_(figures), view_(view)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* itemsLabel = new QLabel(tr("&Items (topmost first):"));
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("sheetItems"));
    itemsLabel->setBuddy(list_);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setDragDropMode(QAbstractItemView::InternalMove);
    list_->setDefaultDropAction(Qt::MoveAction);
    layout->addWidget(itemsLabel);
    layout->addWidget(list_, 1);

    properties_ = new QWidget;
    auto* form = new QFormLayout(properties_);
    form->setContentsMargins(0, 0, 0, 0);
    name_ = new QLineEdit;
    name_->setMaxLength(static_cast<int>(kMaxItemNameBytes));
    form->addRow(tr("&Name:"), name_);
    colour_ = new QComboBox;
    // The rows match PenPalette() index for index, with "Other…" as one more at the end. The
    // handler of `activated` and ShowProperties() both rely on this.
    for (const NamedColour& named : PenPalette()) {
        QString text = QString::fromLatin1(named.name.data(), static_cast<qsizetype>(named.name.size()));
        text[0] = text[0].toUpper();
        colour_->addItem(Swatch(named.colour), text);
    }
    colour_->addItem(tr("Other…"));
    form->addRow(tr("Pen &colour:"), colour_);
    colours_ = new QLineEdit;
    colours_->setToolTip(tr("The gradient's colours along the trace, joined by '-': red-blue, "
                                        "black-#ff8800-navy"));
    form->addRow(tr("&Gradient:"), colours_);
    penWidth_ = MillimetreBox(kMinPenWidthMm, kMaxPenWidthMm, 2, 0.05, QStringLiteral(" mm"));
    form->addRow(tr("Pen &width:"), penWidth_);
    opacity_ = new QSpinBox;
    opacity_->setRange(0, 100);
    opacity_->setSuffix(QStringLiteral(" %"));
    opacity_->setKeyboardTracking(false);
    form->addRow(tr("&Opacity:"), opacity_);
    auto* parts = new QWidget;
    auto* partsLayout = new QHBoxLayout(parts);
    partsLayout->setContentsMargins(0, 0, 0, 0);
    trace_ = new QCheckBox(tr("&Trace"));
    course_ = new QCheckBox(tr("C&ourse"));
    circles_ = new QCheckBox(tr("Ci&rcles"));
    for (QCheckBox* box : { trace_, course_, circles_ }) partsLayout->addWidget(box);
    partsLayout->addStretch(1);
    form->addRow(tr("Parts:"), parts);
    x_ = MillimetreBox(-100000, 100000, 2, 1, QStringLiteral(" mm"));
    y_ = MillimetreBox(-100000, 100000, 2, 1, QStringLiteral(" mm"));
    form->addRow(tr("&X:"), x_);
    form->addRow(tr("&Y:"), y_);
    rotation_ = MillimetreBox(-360, 360, 1, 15, QStringLiteral("\u00b0"));
    form->addRow(tr("Ro&tation:"), rotation_);
    width_ = MillimetreBox(kMinItemWidthMm, kMaxItemWidthMm, 2, 1, QStringLiteral(" mm"));
    form->addRow(tr("Wi&dth:"), width_);
    visible_ = new QCheckBox(tr("&Visible"));
    form->addRow(QString(), visible_);
    fault_ = new QLabel;
    fault_->setWordWrap(true);
    // A fault is shown letter for letter: left to guess the format, the label could take parts of
    // it for markup.
    fault_->setTextFormat(Qt::PlainText);
    fault_->setStyleSheet(QStringLiteral("color: #b00000"));
    form->addRow(fault_);
    layout->addWidget(properties_);

    connect(&document_, &SheetDocument::Changed, this, &SheetItemsPanel::Refill);
    connect(&figures_, &SheetFigures::Arrived, this, &SheetItemsPanel::Refill);
    connect(&view_, &SheetView::selectionChanged, this, &SheetItemsPanel::ShowSelection);
    // The view owns the selection, so a click in the list is passed on to it rather than kept
    // here.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        if (filling_) return;
        std::vector<std::size_t> items;
        for (QListWidgetItem* row : list_->selectedItems())
            items.push_back(static_cast<std::size_t>(row->data(kIndexRole).toULongLong()));
        view_.Select(items);
    });
    // A drag in the list moves its rows; the order is taken once the drop is done.
    connect(list_->model(), &QAbstractItemModel::rowsMoved, this, [this] {
        if (!filling_) QTimer::singleShot(0, this, &SheetItemsPanel::TakeListOrder);
    });
    connect(list_->model(), &QAbstractItemModel::rowsRemoved, this, [this] {
        if (!filling_) QTimer::singleShot(0, this, &SheetItemsPanel::TakeListOrder);
    });

    // This also fires when the field merely loses the focus; Change() then finds the item as it
    // was and makes no edit.
    connect(name_, &QLineEdit::editingFinished, this, [this] {
        Change(tr("Rename Item"), [this](SheetItem& item) { item.name = name_->text().toStdString(); });
    });
    // `activated` comes only from the user, and also when the current row is chosen again, so
    // "Other…" can be picked twice running.
    connect(colour_, &QComboBox::activated, this, [this](int row) {
        if (row == colour_->count() - 1) {
            ChooseOtherColour();
            return;
        }
        const Colour colour = PenPalette()[static_cast<std::size_t>(row)].colour;
        // Only the first colour is replaced; the rest of a gradient stays.
        Change(tr("Pen Colour"), [colour](SheetItem& item) { item.pen.colours.front() = colour; });
    });
    connect(colours_, &QLineEdit::editingFinished, this, [this] {
        const std::optional<std::vector<Colour>> colours = ReadColours(colours_->text());
        // The typed text is left in the field to be corrected, and the document is not touched.
        if (!colours) {
            fault_->setText(tr("The gradient takes 1 to 16 colours, palette names or #rrggbb, joined by '-'."));
            return;
        }
        Change(tr("Pen Gradient"), [&](SheetItem& item) { item.pen.colours = *colours; });
    });
    connect(penWidth_, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        Change(tr("Pen Width"), [value](SheetItem& item) { item.pen.widthMm = value; });
    });
    connect(opacity_, &QSpinBox::valueChanged, this, [this](int value) {
        // An opacity of 0.333 shows as 33: taking 33 again keeps 0.333, while 40 stores 0.4.
        Change(tr("Pen Opacity"), [value](SheetItem& item) {
            // A value the spin box shows as it is keeps the exact opacity it stands for.
            if (std::lround(item.pen.opacity * 100) != value) item.pen.opacity = value / 100.0;
        });
    });
    const auto part = [this](QCheckBox* box, ItemPart bit) {
        connect(box, &QCheckBox::toggled, this, [this, bit](bool on) {
            Change(tr("Parts Drawn"), [bit, on](SheetItem& item) {
                // Only this box's bit is set or cleared. The casts are needed because the bit
                // operators widen to int.
                const uint8_t drawn = on ? static_cast<uint8_t>(item.parts | bit) : static_cast<uint8_t>(item.parts & ~bit);
                // An item draws at least one of its parts.
                if (drawn != 0) item.parts = drawn;
            });
            // Unticking the last part leaves the item unchanged and so makes no edit; filling the
            // fields again puts the tick back.
            ShowProperties();
        });
    };
    part(trace_, kItemTrace);
    part(course_, kItemCourse);
    part(circles_, kItemCircles);
    // One handler for the four numeric fields, told by a member pointer which of the item's values
    // it sets.
    const auto length = [this](QDoubleSpinBox* box, const QString& name, double SheetItem::*field) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, box, name, field](double value) {
            // With two decimals, an x of 12.3456 shows as 12.35: taking 12.35 again keeps 12.3456,
            // and 12.36 replaces it.
            Change(name, [box, field, value](SheetItem& item) {
                // The field shows fewer decimals than the item may hold: an unchanged text keeps them.
                if (box->textFromValue(item.*field) != box->textFromValue(value)) item.*field = value;
            });
        });
    };
    length(x_, tr("Move Item"), &SheetItem::xMm);
    length(y_, tr("Move Item"), &SheetItem::yMm);
    length(rotation_, tr("Rotate Item"), &SheetItem::rotationDeg);
    length(width_, tr("Resize Item"), &SheetItem::widthMm);
    connect(visible_, &QCheckBox::toggled, this, [this](bool on) {
        Change(on ? tr("Show Item") : tr("Hide Item"), [on](SheetItem& item) { item.visible = on; });
    });
    // Last, since it fills widgets that must all exist by now.
    Refill();
}

// Rebuilds every row, so pointers to rows do not survive it. The selection is lost with them and
// is restored from the view by ShowSelection().
void SheetItemsPanel::Refill()
{
    filling_ = true;
    const QSignalBlocker blocker(list_);
    const Sheet& sheet = document_.sheet();
    list_->clear();
    // The last item is drawn topmost and so comes first: of three items, row 0 carries index 2 and
    // row 2 carries index 0. Testing before the decrement keeps the unsigned counter from
    // wrapping, also for an empty sheet.
    for (std::size_t i = sheet.items.size(); i-- > 0;) {
        const SheetItem& item = sheet.items[i];
        QString text = ItemTitle(item, i) + QStringLiteral(" \u2014 ") + QString::fromStdString(item.pen.Label());
        auto* row = new QListWidgetItem(Swatch(item.pen.colours.front()), text);
        row->setData(kIndexRole, static_cast<qulonglong>(i));
        switch (figures_.StateOf(item.recipe)) {
        case SheetFigures::State::Failed: row->setToolTip(figures_.Fault(item.recipe)); break;
        case SheetFigures::State::Replaying: row->setToolTip(tr("Replaying its figure…")); break;
        default: break;
        }
        if (!item.visible) {
            QFont font = row->font();
            font.setItalic(true);
            row->setFont(font);
            row->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        }
        list_->addItem(row);
    }
    // filling_ is a plain flag, not a count: ShowSelection() sets and clears it for itself, so
    // nothing more may be filled here after that call.
    filling_ = false;
    ShowSelection();
}

void SheetItemsPanel::ShowSelection()
{
    filling_ = true;
    {
        const QSignalBlocker blocker(list_);
        const std::vector<std::size_t>& selection = view_.Selection();
        for (int row = 0; row < list_->count(); ++row) {
            QListWidgetItem* item = list_->item(row);
            const auto index = static_cast<std::size_t>(item->data(kIndexRole).toULongLong());
            // The binary search needs the view's selection in ascending order.
            item->setSelected(std::binary_search(selection.begin(), selection.end(), index));
        }
        if (!selection.empty()) {
            // The highest selected index is the topmost row of the selection: of five items, index
            // 3 sits in row 1. The range is tested in case the list and the selection are out of
            // step.
            const int row = list_->count() - 1 - static_cast<int>(selection.back());
            if (row >= 0 && row < list_->count()) {
                // NoUpdate moves only the current row; a plain setCurrentRow would also change the
                // selection just set.
                list_->setCurrentRow(row, QItemSelectionModel::NoUpdate);
                list_->scrollToItem(list_->item(row));
            }
        }
    }
    list_->viewport()->update();
    filling_ = false;
    ShowProperties();
}

// Fills the fields from the lone selected item, or disables them when none or several are
// selected. It also serves to undo what a field shows when an edit was refused or came to nothing.
void SheetItemsPanel::ShowProperties()
{
    const std::vector<std::size_t>& selection = view_.Selection();
    const bool one = selection.size() == 1;
    properties_->setEnabled(one);
    filling_ = true;
    const QList<QWidget*> fields = { name_, colour_, colours_, penWidth_, opacity_, trace_, course_,
                                     circles_, x_, y_, rotation_, width_, visible_ };
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    // The blockers keep the fields from emitting while their values are set. They last until the
    // function returns, on the early return too.
    for (QWidget* field : fields) blockers.push_back(std::make_unique<QSignalBlocker>(field));
    if (!one) {
        // Only the texts are cleared; the other fields keep their last values, greyed out.
        name_->clear();
        colours_->clear();
        fault_->clear();
        filling_ = false;
        return;
    }
    // The selected index is used as it is, so it must name an item the document still holds.
    const SheetItem& item = document_.sheet().items[selection.front()];
    name_->setText(QString::fromStdString(item.name));
    const auto palette = PenPalette();
    // Only an exact match with the pen's first colour counts as a palette colour, and its place in
    // the palette is its row in the box.
    const auto named = std::find_if(palette.begin(), palette.end(),
                                    [&](const NamedColour& c) { return c.colour == item.pen.colours.front(); });
    if (named != palette.end()) {
        colour_->setCurrentIndex(static_cast<int>(named - palette.begin()));
        colour_->setItemText(colour_->count() - 1, tr("Other…"));
    } else {
        // A colour of its own shows as the last entry, which offers another.
        colour_->setItemText(colour_->count() - 1, QString::fromStdString(ColourHex(item.pen.colours.front()))
                                                       + tr(" (Other…)"));
        colour_->setItemIcon(colour_->count() - 1, Swatch(item.pen.colours.front()));
        colour_->setCurrentIndex(colour_->count() - 1);
    }
    colours_->setText(ColoursText(item.pen));
    penWidth_->setValue(item.pen.widthMm);
    opacity_->setValue(static_cast<int>(std::lround(item.pen.opacity * 100)));
    trace_->setChecked(item.parts & kItemTrace);
    course_->setChecked(item.parts & kItemCourse);
    circles_->setChecked(item.parts & kItemCircles);
    x_->setValue(item.xMm);
    y_->setValue(item.yMm);
    rotation_->setValue(item.rotationDeg);
    width_->setValue(item.widthMm);
    visible_->setChecked(item.visible);
    // Empty unless the replay failed, so this also clears a message left by a gradient that could
    // not be read.
    fault_->setText(figures_.Fault(item.recipe));
    filling_ = false;
}

// `change` runs before this returns, so it may capture locals by reference. It gets a copy, and
// the document's own item changes only through Edit().
void SheetItemsPanel::Change(const QString& name, const std::function<void(SheetItem&)>& change)
{
    if (filling_ || view_.Selection().size() != 1) return;
    const std::size_t index = view_.Selection().front();
    SheetItem item = document_.sheet().items[index];
    change(item);
    // Handlers can run without a real change, and this comparison keeps them from making empty
    // edits.
    if (item == document_.sheet().items[index]) return;
    // When the edit is refused, the field still shows the value typed, so the fields are filled
    // again from the item.
    if (!document_.Edit(name, SetItem(document_.sheet(), index, std::move(item)))) ShowProperties();
}

void SheetItemsPanel::ChooseOtherColour()
{
    if (view_.Selection().size() != 1) return;
    const Colour now = document_.sheet().items[view_.Selection().front()].pen.colours.front();
    auto* dialog = new QColorDialog(QColor(now.r, now.g, now.b), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Pen Colour"));
    // The dialog does not hold on to an item: Change() looks up the selection when the colour
    // comes, and does nothing unless exactly one item is selected then.
    connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor& chosen) {
        const Colour colour { static_cast<uint8_t>(chosen.red()), static_cast<uint8_t>(chosen.green()),
                              static_cast<uint8_t>(chosen.blue()) };
        Change(tr("Pen Colour"), [colour](SheetItem& item) { item.pen.colours.front() = colour; });
    });
    // Also after Cancel, when the colour box still stands on "Other…" and has to return to the
    // item's colour.
    connect(dialog, &QDialog::finished, this, &SheetItemsPanel::ShowProperties);
    // Opened, not run: an animation's wait goes on meanwhile.
    dialog->open();
}

void SheetItemsPanel::TakeListOrder()
{
    const Sheet& sheet = document_.sheet();
    // Rows and items do not match in number, so no order can be read from the list; it is rebuilt
    // from the document instead.
    if (static_cast<std::size_t>(list_->count()) != sheet.items.size()) {
        Refill();
        return;
    }
    std::vector<std::size_t> order;
    // Read from the bottom row up, order[i] is the old index of the item to be drawn at place i.
    // Three items stand as rows 2, 1, 0; dragging the top one to the bottom gives 1, 0, 2, and so
    // the order 2, 0, 1.
    for (int row = list_->count(); row-- > 0;)
        order.push_back(static_cast<std::size_t>(list_->item(row)->data(kIndexRole).toULongLong()));
    bool same = true;
    for (std::size_t i = 0; i < order.size(); ++i) same = same && order[i] == i;
    // An unchanged order makes no edit. An empty list ends here too, which is why back() can be
    // called further down.
    if (same) return;
    // The selection follows its items to their new places.
    std::vector<std::size_t> selected;
    // In the example above, a selected item 2 is now at place 0. The places are collected in
    // ascending order.
    for (std::size_t at = 0; at < order.size(); ++at)
        if (std::binary_search(view_.Selection().begin(), view_.Selection().end(), order[at])) selected.push_back(at);
    std::vector<std::size_t> checked(order);
    std::sort(checked.begin(), checked.end());
    // With as many entries as items, no duplicate and none out of range, each index occurs exactly
    // once. An order such as 2, 0, 0 would draw one item twice and lose another.
    if (std::adjacent_find(checked.begin(), checked.end()) != checked.end() || checked.back() >= order.size()) {
        Refill();
        return;
    }
    // The new places are right only once the items have moved, so the view is told after the edit,
    // and only if it was accepted.
    if (document_.Edit(tr("Reorder Items"), ArrangeItems(sheet, order))) view_.Select(selected);
}

} // namespace rollograph::app
