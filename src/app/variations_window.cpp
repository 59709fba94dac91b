/*
 * Builds a grid of figures around the one on the panel and lets a cell be adopted there or laid on
 * the Sheet. MakeGrid reads the controls and the panel's fields into `grid_`, then fills the list
 * and starts the thumbnails, whose pictures come later through CellReady. Adopt and the two sheet
 * commands work from `grid_`, not from the controls, which may have changed since. Cell, list row
 * and thumbnail share one index. Adopting runs the panel's animation, during which this window can
 * be remade or closed, so shared state must be checked again afterwards.
 */
#include "app/variations_window.h"

#include "app/ControlPanel.h"
#include "app/core_text.h"
#include "app/figure_thumbnails.h"
#include "app/services.h"
#include "app/sheet_document.h"
#include "app/sheet_shell.h"
#include "app/sheet_view.h"
#include "app/sheet_window.h"
#include "app/variations_sheet.h"
#include "core/mechanism/closing.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <vector>

namespace rollograph::app {
namespace {

// The thumbnails' side for a grid of `side` cells to a row: a 5 x 5 grid fits a small screen
// whole, and no thumbnail gets too small to tell figures apart.
int ThumbnailSide(int side) { return std::clamp(480 / side, 64, 128); }
// The grid's height beyond which it scrolls.
constexpr int kMaxGridHeight = 760;

// The start figure's neighbourhood: the second circle's radius across, the pen's length down.
constexpr Field kStartAcross = Field::EditR2, kStartDown = Field::EditP;

// Each entry carries its field's number as data, with -1 for "(none)". That entry shifts the
// others down by one row, so a choice must be set through findData and read through currentData,
// never by its row.
void FillFields(QComboBox* box, bool withNone)
{
    if (withNone) box->addItem(rollograph::app::VariationsWindow::tr("(none)"), -1);
    for (int f = 0; f < kFieldCount; ++f)
        box->addItem(CoreText(kFieldLabels[static_cast<std::size_t>(f)]) + QStringLiteral(" (") +
                         CoreText(ShortFieldName(static_cast<Field>(f))) + QLatin1Char(')'),
                     f);
}

} // namespace

VariationsWindow::VariationsWindow(Services& services, TControl_Panel& panel, SheetShell& sheet)
    : QDialog(&panel, Qt::Window), services_(services), panel_(&panel), sheet_(sheet)
{
    setWindowTitle(tr("Variations"));
    // Closing destroys the window, so the next Show builds a new one and Adopt must be ready to
    // find itself gone.
    setAttribute(Qt::WA_DeleteOnClose);

    acrossField_ = new QComboBox(this);
    FillFields(acrossField_, false);
    acrossField_->setCurrentIndex(acrossField_->findData(static_cast<int>(kStartAcross)));
    acrossStep_ = new QLineEdit(QStringLiteral("0.5"), this);
    downField_ = new QComboBox(this);
    FillFields(downField_, true);
    downField_->setCurrentIndex(downField_->findData(static_cast<int>(kStartDown)));
    downStep_ = new QLineEdit(QStringLiteral("0.25"), this);
    side_ = new QSpinBox(this);
    side_->setRange(kMinVariationSide, kMaxVariationSide);
    // Steps of two from 5 stay odd; only a typed number can be even.
    side_->setSingleStep(2);
    side_->setValue(5);
    // Odd sides only: the current figure sits in the middle.
    connect(side_, &QSpinBox::editingFinished, this, [this] {
        if (side_->value() % 2 == 0) side_->setValue(side_->value() + 1);
    });
    make_ = new QPushButton(tr("&Make Grid"), this);
    make_->setAutoDefault(false);

    auto* choices = new QFormLayout;
    auto* across = new QHBoxLayout;
    across->addWidget(acrossField_, 1);
    across->addWidget(new QLabel(tr("step"), this));
    across->addWidget(acrossStep_);
    auto* down = new QHBoxLayout;
    down->addWidget(downField_, 1);
    down->addWidget(new QLabel(tr("step"), this));
    down->addWidget(downStep_);
    auto* size = new QHBoxLayout;
    size->addWidget(side_);
    size->addStretch(1);
    size->addWidget(make_);
    // A label of a row that is a layout has no buddy of its own: each names its first control.
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* shown = new QLabel(text, this);
        shown->setBuddy(buddy);
        return shown;
    };
    choices->addRow(label(tr("&Across:"), acrossField_), across);
    choices->addRow(label(tr("&Down:"), downField_), down);
    choices->addRow(label(tr("&Grid:"), side_), size);

    fault_ = new QLabel(this);
    fault_->setTextFormat(Qt::PlainText);
    fault_->setWordWrap(true);
    fault_->hide();

    cells_ = new QListWidget(this);
    cells_->setViewMode(QListView::IconMode);
    cells_->setMovement(QListView::Static);
    cells_->setFlow(QListView::LeftToRight);
    cells_->setWrapping(true);
    cells_->setResizeMode(QListView::Adjust);
    cells_->setUniformItemSizes(true);
    cells_->setSelectionMode(QAbstractItemView::SingleSelection);
    cells_->setAccessibleName(tr("Variations"));
    // Lets eventFilter take Enter on the list before the list or the dialog handles it.
    cells_->installEventFilter(this);
    connect(cells_, &QListWidget::clicked, this, [this](const QModelIndex& index) { Adopt(index.row()); });

    addRow_ = new QPushButton(tr("Add &Row to Sheet"), this);
    addAll_ = new QPushButton(tr("Add A&ll to Sheet"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(addRow_, QDialogButtonBox::ActionRole);
    buttons->addButton(addAll_, QDialogButtonBox::ActionRole);
    // A dialog's auto-default button is pressed by Enter, which here belongs to the step fields
    // and the list.
    for (QAbstractButton* button : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(addRow_, &QPushButton::clicked, this, [this] { RunHandler(services_, [this] { AddRowToSheet(); }); });
    connect(addAll_, &QPushButton::clicked, this, [this] { RunHandler(services_, [this] { AddAllToSheet(); }); });
    connect(make_, &QPushButton::clicked, this, [this] { RunHandler(services_, [this] { MakeGrid(); }); });
    for (QLineEdit* step : { acrossStep_, downStep_ })
        connect(step, &QLineEdit::returnPressed, this, [this] { RunHandler(services_, [this] { MakeGrid(); }); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(fault_);
    layout->addWidget(cells_, 1);
    layout->addWidget(buttons);

    // Comes last, as it reads the choices and changes the list, the fault label and the two Sheet
    // buttons, which must exist by now.
    MakeGrid();
}

VariationsWindow::~VariationsWindow() = default;

// The panel's child list is the only record of the open window, so there is no pointer to keep in
// step when it closes. A new window is centred over the one holding `over`; one already open keeps
// its place.
VariationsWindow& VariationsWindow::Show(Services& services, TControl_Panel& panel, SheetShell& sheet, QWidget* over)
{
    VariationsWindow* window = panel.findChild<VariationsWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        window = new VariationsWindow(services, panel, sheet);
        if (over) {
            window->adjustSize();
            const QRect place = over->window()->frameGeometry();
            window->move(place.center() - window->rect().center());
        }
    } else {
        // Asked for again: the neighbourhood of the figure as it stands now.
        window->MakeGrid();
    }
    window->show();
    window->raise();
    window->activateWindow();
    return *window;
}

void VariationsWindow::MakeGrid()
{
    // With the panel gone there is nothing to vary, and the grid shown stays.
    if (!panel_) return;
    std::vector<VariedField> varied;
    varied.push_back({ static_cast<Field>(acrossField_->currentData().toInt()), acrossStep_->text().toStdString() });
    // "(none)" leaves the across field as the only one varied.
    if (const int down = downField_->currentData().toInt(); down >= 0)
        varied.push_back({ static_cast<Field>(down), downStep_->text().toStdString() });
    // Made odd again because editingFinished may not have fired yet, as when Show or a key starts
    // this: a typed 4 becomes 5 here too.
    const int side = side_->value() % 2 == 0 ? side_->value() + 1 : side_->value();
    side_->setValue(side);

    std::string why;
    grid_ = MakeVariations(panel_->Model(), panel_->Fields(), varied, side, why);
    // An adoption still running belongs to the old grid; without this its index would stay blocked
    // in the new one.
    adopting_ = -1;
    cells_->clear();
    // The old thumbnails go with their grid. The pointer stays null after a fault, so Thumbnails()
    // may be called only while Grid() holds a value.
    delete thumbnails_;
    thumbnails_ = nullptr;
    fault_->setVisible(!grid_);
    addRow_->setEnabled(grid_.has_value());
    addAll_->setEnabled(grid_.has_value());
    if (!grid_) {
        fault_->setText(tr("No grid: %1.").arg(CoreText(why)));
        return;
    }

    const int thumb = ThumbnailSide(side);
    thumbnails_ = new FigureThumbnails(thumb, this);
    connect(thumbnails_, &FigureThumbnails::Ready, this, &VariationsWindow::CellReady);
    // Room for the picture, the two text lines (label and closing) and 16 pixels of gap. Side 5
    // gives 480 / 5 = 96 for the picture and 112 for the cell's width.
    const QSize cell(thumb + 16, thumb + 2 * fontMetrics().lineSpacing() + 16);
    cells_->setIconSize(QSize(thumb, thumb));
    cells_->setGridSize(cell);
    // Exactly `side` cells to a row: room for them and the scroll bar, not for one more.
    const int frame = 2 * cells_->frameWidth() + cells_->verticalScrollBar()->sizeHint().width() + 8;
    // For side 5 this is 5 * 112 = 560 plus the frame; the extra must stay below one cell's width
    // or a sixth cell would fit and break the rows.
    cells_->setFixedWidth(side * cell.width() + frame);
    cells_->setMinimumHeight(std::min(side * cell.height() + frame, kMaxGridHeight));

    // Holds the picture's place at full size, so the cells do not shift as thumbnails arrive.
    QPixmap blank(thumb, thumb);
    blank.fill(palette().color(QPalette::Base));
    // List items and thumbnails are added in the grid's order, which keeps the shared index that
    // CellReady and Adopt rely on.
    for (const VariationCell& c : grid_->cells) {
        auto* item = new QListWidgetItem(QIcon(blank), CoreText(c.label) + QLatin1Char('\n') +
                                                           CoreText(ClosingShort(c.closing)));
        item->setToolTip(CoreText(ClosingTooltip(c.closing)));
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        cells_->addItem(item);
        thumbnails_->Add(c.recipe);
    }
    // The middle cell: 25 cells give index 12, row 2 and column 2 from zero. This only selects it,
    // since adopting hangs on clicks and Enter.
    cells_->setCurrentRow(static_cast<int>(grid_->cells.size() / 2));
    adjustSize();
}

// Puts a finished picture in its cell. A null image means that the figure failed: the blank icon
// stays and the tooltip tells the error instead of the closing.
void VariationsWindow::CellReady(int index)
{
    QListWidgetItem* item = cells_->item(index);
    if (!item || !thumbnails_) return;
    const QImage image = thumbnails_->Image(index);
    if (!image.isNull()) {
        item->setIcon(QIcon(QPixmap::fromImage(image)));
        return;
    }
    item->setToolTip(thumbnails_->Error(index));
}

void VariationsWindow::Adopt(int index)
{
    // An empty list passes -1 on Enter, which ends here. Only the cell already being adopted is
    // refused; another may be adopted while the first still animates.
    if (!grid_ || !panel_ || index < 0 || index >= static_cast<int>(grid_->cells.size()) || index == adopting_) return;
    const VariationCell& cell = grid_->cells[static_cast<std::size_t>(index)];
    // The panel's animation handles events in its waits, where this window may make a new grid
    // or close: the step runs on copies, and this window is looked at again only if it is left.
    std::vector<Command> words = cell.words;
    const std::string name = VariationStepName(cell);
    const QPointer<VariationsWindow> self(this);
    const QPointer<TControl_Panel> panel = panel_;
    // Set before RunStep, since repeated clicks arrive while it is running.
    adopting_ = index;
    panel->RunStep(std::move(words), name);
    // A later adoption or a new grid may have changed the mark meanwhile; then it is no longer
    // this call's to clear.
    if (self && adopting_ == index) adopting_ = -1;
}

void VariationsWindow::AddRowToSheet()
{
    if (!grid_) return;
    // With side 5, current cell 13 is in row 2, cells 10 to 14; no current cell counts as the
    // first row. The side is the grid's own, because the spin box may hold a newer one.
    const int row = std::max(0, cells_->currentRow()) / grid_->side;
    AddToSheet(tr("Add Variations Row"),
               std::span(grid_->cells).subspan(static_cast<std::size_t>(row * grid_->side),
                                               static_cast<std::size_t>(grid_->side)));
}

void VariationsWindow::AddAllToSheet()
{
    if (!grid_) return;
    AddToSheet(tr("Add Variations"), grid_->cells);
}

// Both Sheet commands end here. If the document refuses the edit, the user is warned and the Sheet
// is neither raised nor given a selection.
void VariationsWindow::AddToSheet(const QString& editName, std::span<const VariationCell> cells)
{
    SheetDocument& document = sheet_.Document();
    // Taken before the edit: new items go on the end, so with 10 items before and 5 added, the
    // selection below is 10 to 14.
    const std::size_t first = document.sheet().items.size();
    if (!document.Edit(editName, AddVariationGrid(document.sheet(), cells, grid_->side))) {
        services_.Warn(this, editName, tr("The sheet cannot take these figures: it would hold more items or more drawing than a sheet may."));
        return;
    }
    SheetWindow& window = sheet_.Show();
    std::vector<std::size_t> added(document.sheet().items.size() - first);
    for (std::size_t i = 0; i < added.size(); ++i) added[i] = first + i;
    window.View().Select(std::move(added));
}

// Enter is consumed even when Adopt ignores the cell, so it does not travel on to the list or the
// dialog.
bool VariationsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cells_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Adopt(cells_->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace rollograph::app
