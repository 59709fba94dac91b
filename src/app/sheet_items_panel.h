#pragma once
// Beside the Sheet's page: the list of its items, the topmost first (dragging one reorders the
// drawing), its selection the view's, and the properties of the lone selected item: name, pen
// (a palette colour or any other, its gradient's colours, width, opacity), the parts drawn,
// place, rotation, width and whether it is shown. Each change is one edit of the document.

#include <QWidget>

#include <cstddef>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace rollograph {
struct SheetItem;
}

namespace rollograph::app {

class SheetDocument;
class SheetFigures;
class SheetView;

class SheetItemsPanel : public QWidget {
    Q_OBJECT
public:
    SheetItemsPanel(SheetDocument& document, SheetFigures& figures, SheetView& view, QWidget* parent = nullptr);

    QListWidget* List() const { return list_; }

    // Sets the items' drawing order from the list's rows, as a drag leaves them: one edit.
    void TakeListOrder();

private:
    void Refill();
    void ShowSelection();
    void ShowProperties();
    // One edit of the lone selected item, named `name`, unless `change` leaves it as it is.
    void Change(const QString& name, const std::function<void(SheetItem&)>& change);
    void ChooseOtherColour();

    SheetDocument& document_;
    SheetFigures& figures_;
    SheetView& view_;
    QListWidget* list_ = nullptr;
    QWidget* properties_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* colour_ = nullptr;
    QLineEdit* colours_ = nullptr;
    QDoubleSpinBox* penWidth_ = nullptr;
    QSpinBox* opacity_ = nullptr;
    QCheckBox* trace_ = nullptr;
    QCheckBox* course_ = nullptr;
    QCheckBox* circles_ = nullptr;
    QDoubleSpinBox* x_ = nullptr;
    QDoubleSpinBox* y_ = nullptr;
    QDoubleSpinBox* rotation_ = nullptr;
    QDoubleSpinBox* width_ = nullptr;
    QCheckBox* visible_ = nullptr;
    QLabel* fault_ = nullptr;
    // While the list or the fields are being filled from the document, their signals are not
    // the user's.
    bool filling_ = false;
};

} // namespace rollograph::app
