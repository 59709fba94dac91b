#pragma once
// The Sheet's "Page Setup…": its paper (a preset or a size of its own), portrait or landscape,
// and the margin kept clear on every side, in millimetres. Every change is checked as the sheet
// would be (CheckSheet) and a fault is said under the fields, OK being off while there is one.
// OK (Enter) makes the new page one undoable edit, "Page Setup"; Cancel (Escape) changes
// nothing. The figures' page setup (app/page_setup_dialog.h) is another thing.

#include "core/sheet/sheet.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;

namespace rollograph::app {

class SheetDocument;

class SheetPageDialog final : public QDialog {
    Q_OBJECT
public:
    // Shows `document`'s page; OK edits it. `document` must outlive the dialog.
    SheetPageDialog(SheetDocument& document, QWidget* parent = nullptr);

    // What the fields say, and setting them all.
    SheetPage Page() const;
    void SetPage(const SheetPage& page);
    // Why the fields give no page for the sheet, or empty.
    QString Fault() const;

    void accept() override;

private:
    void Check();

    SheetDocument& document_;
    QComboBox* paper_ = nullptr;
    QDoubleSpinBox* paperWidth_ = nullptr;
    QDoubleSpinBox* paperHeight_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    QDoubleSpinBox* margin_ = nullptr;
    QLabel* summary_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

// "Page Setup": the dialog's title and its edit's name.
QString SheetPageTitle();

// Opens the dialog over `parent` (one at a time: asking again raises it), opened, not run.
void ShowSheetPageSetup(SheetDocument& document, QWidget* parent);

} // namespace rollograph::app
