// The Sheet's dialogs over a document of their own: Page Setup's keys, its check and its one
// undoable edit.

#include "app_test_support.h"

#include "app/sheet_document.h"
#include "app/sheet_page_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

using rollograph::Paper;
using rollograph::Sheet;
using rollograph::SheetPage;
using rollograph::app::SheetDocument;
using rollograph::app::SheetPageDialog;

class SheetDialogsTest : public ::testing::Test {
protected:
    SheetDialogsTest() { apptest::CollectReports(services); }

    rollograph::app::Services services;
    SheetDocument document { services, QString() };
    QWidget window;
};

// The dialog's fields by their accessible names and texts.
struct PageFields {
    explicit PageFields(SheetPageDialog& dialog)
    {
        paper = dialog.findChild<QComboBox*>();
        for (QDoubleSpinBox* field : dialog.findChildren<QDoubleSpinBox*>()) {
            if (field->accessibleName() == QStringLiteral("Paper width")) width = field;
            if (field->accessibleName() == QStringLiteral("Paper height")) height = field;
            if (field->accessibleName() == QStringLiteral("Margin")) margin = field;
        }
        for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
            (button->text().contains(QStringLiteral("Landscape")) ? landscape : portrait) = button;
        ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
    QComboBox* paper = nullptr;
    QDoubleSpinBox *width = nullptr, *height = nullptr, *margin = nullptr;
    QRadioButton *portrait = nullptr, *landscape = nullptr;
    QPushButton* ok = nullptr;
};

TEST_F(SheetDialogsTest, PageSetupEnterMakesOneUndoableEdit)
{
    window.show();
    SheetPageDialog dialog(document, &window);
    dialog.show();
    PageFields fields(dialog);
    ASSERT_TRUE(fields.paper && fields.width && fields.height && fields.margin && fields.portrait && fields.landscape);
    EXPECT_TRUE(fields.portrait->isChecked());
    EXPECT_FALSE(fields.width->isEnabled());

    fields.paper->setCurrentIndex(fields.paper->findText(QStringLiteral("Custom size")));
    ASSERT_TRUE(fields.width->isEnabled());
    // Custom starts from the preset it replaces.
    EXPECT_EQ(fields.width->value(), 210);
    fields.width->setValue(300);
    fields.height->setValue(400);
    fields.landscape->setChecked(true);
    fields.margin->setValue(15);
    QTest::keyClick(fields.margin, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    SheetPage expected;
    expected.paper = Paper::Custom;
    expected.paperWidthMm = 300;
    expected.paperHeightMm = 400;
    expected.landscape = true;
    expected.marginMm = 15;
    EXPECT_EQ(document.sheet().page, expected);
    EXPECT_EQ(document.UndoName(), QStringLiteral("Page Setup"));
    document.Undo();
    EXPECT_EQ(document.sheet().page, SheetPage { });
    EXPECT_FALSE(document.CanUndo());
}

TEST_F(SheetDialogsTest, PageSetupEscapeAndUnchangedOkEditNothing)
{
    window.show();
    {
        SheetPageDialog dialog(document, &window);
        dialog.show();
        PageFields(dialog).margin->setValue(25);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(document.sheet().page, SheetPage { });
    SheetPageDialog dialog(document, &window);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(document.CanUndo());
}

TEST_F(SheetDialogsTest, PageSetupFaultsHoldOk)
{
    const struct {
        const char* name;
        bool custom;
        double width, height, margin;
    } rows[] = {
        { "margin past half the short side", false, 0, 0, 105 },
        { "custom side under 10 mm", true, 5, 100, 0 },
        { "custom side over 10 m", true, 10001, 100, 0 },
    };
    window.show();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SheetPageDialog dialog(document, &window);
        dialog.show();
        PageFields fields(dialog);
        if (row.custom) {
            fields.paper->setCurrentIndex(fields.paper->findText(QStringLiteral("Custom size")));
            fields.width->setValue(row.width);
            fields.height->setValue(row.height);
        }
        fields.margin->setValue(row.margin);
        EXPECT_FALSE(dialog.Fault().isEmpty());
        EXPECT_FALSE(fields.ok->isEnabled());
        QTest::keyClick(fields.margin, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(document.CanUndo());
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("summary"))->text().left(1).isUpper(), true);
    }
}

} // namespace
