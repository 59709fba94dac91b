#pragma once
// "Variations…": a non-modal window showing the figure's neighbourhood (core/recipe/variations.h)
// as a grid of thumbnails, rendered on worker threads (app/figure_thumbnails.h) and shown as
// each is ready, labelled with its values and closing turns. Clicking a cell, or Enter on it,
// adopts it on the panel as one step (Setting and Start with its texts, the plane animating as
// Start does); Add Row to Sheet and Add All to Sheet lay the current row or every cell on the
// Sheet as a grid, one edit of the sheet.

#include "core/recipe/variations.h"

#include <QDialog>
#include <QPointer>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class TControl_Panel;

namespace rollograph::app {

class FigureThumbnails;
class Services;
class SheetShell;

class VariationsWindow : public QDialog {
    Q_OBJECT
public:
    // Over `panel`'s fields as they stand; `sheet` takes the cells added to the Sheet. Both must
    // outlive the window, which is the panel's child and goes as it closes.
    VariationsWindow(Services& services, TControl_Panel& panel, SheetShell& sheet);
    ~VariationsWindow() override;

    // The window of `panel`, made when first asked for, shown over `over`'s place and raised;
    // asked for again, its grid made afresh from the panel's fields.
    static VariationsWindow& Show(Services& services, TControl_Panel& panel, SheetShell& sheet, QWidget* over);

    // The grid made from the panel's fields as they stand now, with the fields, steps and side
    // chosen; a fault (a step that is not a number, say) shows in the window, the grid emptied.
    void MakeGrid();
    // The grid shown, if any, and its thumbnails.
    const std::optional<Variations>& Grid() const { return grid_; }
    FigureThumbnails& Thumbnails() const { return *thumbnails_; }
    // Adopts the cell at `index` (row by row) on the panel: one step, "Variation R2 2.5, P 1.2".
    void Adopt(int index);
    // The current cell's row, or every cell, onto the Sheet as a grid; the Sheet comes up.
    void AddRowToSheet();
    void AddAllToSheet();

    // The controls, for the keyboard's and the tests' sake.
    QComboBox* AcrossField() const { return acrossField_; }
    QLineEdit* AcrossStep() const { return acrossStep_; }
    QComboBox* DownField() const { return downField_; }
    QLineEdit* DownStep() const { return downStep_; }
    QSpinBox* Side() const { return side_; }
    QListWidget* Cells() const { return cells_; }
    QLabel* Fault() const { return fault_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CellReady(int index);
    void AddToSheet(const QString& editName, std::span<const VariationCell> cells);

    Services& services_;
    QPointer<TControl_Panel> panel_;
    SheetShell& sheet_;
    FigureThumbnails* thumbnails_ = nullptr;
    std::optional<Variations> grid_;
    QComboBox* acrossField_ = nullptr;
    QLineEdit* acrossStep_ = nullptr;
    QComboBox* downField_ = nullptr;
    QLineEdit* downStep_ = nullptr;
    QSpinBox* side_ = nullptr;
    QPushButton* make_ = nullptr;
    QListWidget* cells_ = nullptr;
    QLabel* fault_ = nullptr;
    QPushButton* addRow_ = nullptr;
    QPushButton* addAll_ = nullptr;
    // The cell being adopted while its animation runs: clicked again meanwhile, nothing.
    int adopting_ = -1;
};

} // namespace rollograph::app
