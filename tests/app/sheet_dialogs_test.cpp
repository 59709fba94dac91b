// The Sheet's dialogs over a document of their own: Page Setup's keys, its check and its one
// undoable edit; Export writing every format of the table, through the dialog's answer too;
// Statistics' table and its copy.

#include "app_test_support.h"

#include "app/error_report.h"
#include "app/sheet_document.h"
#include "app/sheet_export.h"
#include "app/sheet_page_dialog.h"
#include "app/sheet_statistics.h"

#include <QClipboard>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>

#include <map>
#include <string>

namespace {

using rollograph::Paper;
using rollograph::Sheet;
using rollograph::SheetPage;
using rollograph::app::SheetDocument;
using rollograph::app::SheetPageDialog;

// Holds what a dialog test needs: services whose reports are collected, a document built from
// those services, and a window to parent dialogs. A test opens a dialog or starts an export or a
// measurement over the window, then judges the outcome by the document's page and undo state, by
// the files written, or by the captured warnings.
class SheetDialogsTest : public ::testing::Test {
protected:
    SheetDialogsTest() { apptest::CollectReports(services); }

    // Declared before the document, whose initialiser uses it: members are built in the order of
    // declaration and destroyed in reverse.
    rollograph::app::Services services;
    SheetDocument document { services, QString() };
    QWidget window;
};

// The dialog's fields by their accessible names and texts.
struct PageFields {
    // Looks the widgets up once and keeps plain pointers; the dialog owns them, so the fields must
    // not be used after it is gone. A spin box whose accessible name matches none of the three is
    // passed over, and a name that is not found leaves its pointer null for the test to catch.
    explicit PageFields(SheetPageDialog& dialog)
    {
        paper = dialog.findChild<QComboBox*>();
        for (QDoubleSpinBox* field : dialog.findChildren<QDoubleSpinBox*>()) {
            if (field->accessibleName() == QStringLiteral("Paper width")) width = field;
            if (field->accessibleName() == QStringLiteral("Paper height")) height = field;
            if (field->accessibleName() == QStringLiteral("Margin")) margin = field;
        }
        // A radio button without "Landscape" in its text is taken for portrait, so this holds only
        // while the dialog has just these two.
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
    // The size fields are locked while a preset paper is chosen, as in a new document, and open up
    // only for the custom size.
    EXPECT_FALSE(fields.width->isEnabled());

    fields.paper->setCurrentIndex(fields.paper->findText(QStringLiteral("Custom size")));
    ASSERT_TRUE(fields.width->isEnabled());
    // Custom starts from the preset it replaces.
    EXPECT_EQ(fields.width->value(), 210);
    fields.width->setValue(300);
    fields.height->setValue(400);
    fields.landscape->setChecked(true);
    fields.margin->setValue(15);
    // Return is sent to the margin field, not to the dialog: a spin box takes in its value and
    // lets the key pass on, so the dialog's default button is reached as when a user types and
    // presses Enter.
    QTest::keyClick(fields.margin, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Starts from the default page, so the comparison also shows that nothing beyond these five
    // values was changed.
    SheetPage expected;
    expected.paper = Paper::Custom;
    expected.paperWidthMm = 300;
    expected.paperHeightMm = 400;
    expected.landscape = true;
    expected.marginMm = 15;
    EXPECT_EQ(document.sheet().page, expected);
    EXPECT_EQ(document.UndoName(), QStringLiteral("Page Setup"));
    // Five values were changed, yet a single undo brings back the default page and leaves nothing
    // more to undo: the dialog commits them as one step.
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
        // The temporary lives to the end of this statement, long enough to reach the field; the
        // changed margin stays in the dialog, which is then cancelled.
        PageFields(dialog).margin->setValue(25);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(document.sheet().page, SheetPage { });
    SheetPageDialog dialog(document, &window);
    dialog.show();
    // OK with no field touched closes the dialog as accepted, but must not leave an empty step in
    // the undo history.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(document.CanUndo());
}

TEST_F(SheetDialogsTest, PageSetupFaultsHoldOk)
{
    // Each row breaks one limit and keeps the rest valid. A margin of 105 mm on both sides of the
    // default 210 mm width leaves 210 - 2 x 105 = 0 mm to draw on; 5 mm and 10001 mm lie just
    // outside the 10 mm to 10 m allowed for a side. The zero sizes of the first row are not read,
    // as it keeps the preset.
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
            // setValue clamps to the spin box's own range, so that range has to be wider than the
            // page check's limits; otherwise 5 would become a legal width and no fault would show.
            fields.width->setValue(row.width);
            fields.height->setValue(row.height);
        }
        fields.margin->setValue(row.margin);
        EXPECT_FALSE(dialog.Fault().isEmpty());
        EXPECT_FALSE(fields.ok->isEnabled());
        // With OK disabled, Return must not get round the check: the dialog stays open and the
        // document is not edited.
        QTest::keyClick(fields.margin, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(document.CanUndo());
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("summary"))->text().left(1).isUpper(), true);
    }
}

// Two items with two pens, one of them a gradient, and a hidden third.
Sheet TwoPens()
{
    Sheet sheet;
    sheet.page.paper = Paper::A5;
    // One item is changed and copied in again each time, so what is set for one carries over to
    // the next: the second keeps the first's recipe and width, and the hidden one keeps the
    // second's gradient and rotation.
    rollograph::SheetItem item;
    item.recipe = "rollograph-recipe 1\nEditN=0.25\nSetting\nStart\n";
    item.name = "first";
    item.widthMm = 80;
    sheet.items.push_back(item);
    item.name = "second";
    item.pen.colours = { rollograph::Colour { 214, 39, 40 }, rollograph::Colour { 31, 95, 191 } };
    item.rotationDeg = 30;
    sheet.items.push_back(item);
    item.name = "hidden";
    item.recipe = "rollograph-recipe 1\nJump\n";  // never replayed
    item.visible = false;
    sheet.items.push_back(item);
    return sheet;
}

// What each format's file starts with, by the format's name.
const std::map<std::string, std::string>& Signatures()
{
    // Keyed by the names in the format table. A format added there without an entry here fails the
    // export test, so it cannot go unchecked.
    static const std::map<std::string, std::string> signatures {
        { "PNG", "\x89PNG\r\n\x1a\n" }, { "SVG", "<?xml" },  { "PDF", "%PDF-" },
        { "HP-GL", "IN;" },                { "G-code", "" },     { "Theta-Rho", "" },
    };
    return signatures;
}

// Reads four bytes, most significant first; the caller makes sure that they exist. The cast to
// uint8_t keeps a byte of 0x80 or more from being sign-extended over the bits already gathered.
// For example, 00 00 02 47 gives 2 x 256 + 71 = 583.
uint32_t BigEndian(const QByteArray& bytes, int at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

TEST(SheetExport, EveryFormatLandsItsFile)
{
    const QTemporaryDir dir;
    const Sheet sheet = TwoPens();
    std::string why;
    const std::optional<rollograph::app::SheetItemFigures> figures = rollograph::app::ReplaySheetItems(sheet, nullptr, why);
    ASSERT_TRUE(figures) << why;
    EXPECT_EQ((*figures)[0], (*figures)[1]);  // one recipe, one replay
    // A hidden item is not replayed but keeps its place as a null entry, so the figures are
    // indexed like the sheet's items.
    EXPECT_EQ((*figures)[2], nullptr);
    for (const rollograph::SheetFileFormat& format : rollograph::SheetFileFormats()) {
        const std::string name(format.Picture().name);
        SCOPED_TRACE(name);
        const auto signature = Signatures().find(name);
        ASSERT_NE(signature, Signatures().end()) << "no check for this format";
        const QString path = dir.filePath(QStringLiteral("out.") + QString::fromUtf8(format.Picture().extensions[0].data()));
        rollograph::SheetOutputOptions options;
        options.dpi = 100;
        // An empty string means success; otherwise the result is printed as the reason.
        ASSERT_EQ(rollograph::app::WriteSheetFile(sheet, *figures, path, format, options), QString());
        QStringList files { path };
        // A format with one file per pen derives the names from the path asked for: its stem, the
        // pen's number from 1, and a colour. The gradient pen goes by its first colour here.
        if (format.perPen)
            files = { dir.filePath(QStringLiteral("out-1-black.thr")), dir.filePath(QStringLiteral("out-2-red.thr")) };
        for (const QString& file : files) {
            const QByteArray bytes = apptest::ReadFile(file);
            ASSERT_FALSE(bytes.isEmpty()) << file.toStdString();
            EXPECT_TRUE(bytes.startsWith(QByteArray::fromStdString(signature->second))) << bytes.left(40).toStdString();
            if (name == "G-code") {
                EXPECT_TRUE(bytes.contains("G1")) << bytes.left(200).toStdString();
            }
            if (name == "Theta-Rho") {
                EXPECT_TRUE(bytes.contains('\n'));
            }
        }
        if (format.usesDpi) {
            // A5, 148 x 210 mm, at 100 dpi.
            const QByteArray png = apptest::ReadFile(path);
            // A PNG opens with an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte
            // type, so the width is at byte 16 and the height at byte 20, ending at 24.
            ASSERT_GE(png.size(), 24);
            // 148 / 25.4 x 100 = 582.7 and 210 / 25.4 x 100 = 826.8, each rounded to the nearest
            // pixel.
            EXPECT_EQ(BigEndian(png, 16), 583u);
            EXPECT_EQ(BigEndian(png, 20), 827u);
        }
    }
}

TEST(SheetExport, AnItemThatCannotRunIsNamed)
{
    Sheet sheet = TwoPens();
    sheet.items[2].visible = true;
    std::string why;
    EXPECT_FALSE(rollograph::app::ReplaySheetItems(sheet, nullptr, why));
    EXPECT_EQ(why.rfind("item 3 'hidden': line 2", 0), 0u) << why;
}

TEST_F(SheetDialogsTest, ExportWritesTheFileAnsweredOnAWorker)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("answered.hpgl"));
    QString filter, proposed;
    // Stands in for the save dialog and answers before it returns; it also keeps what was offered
    // and proposed for the checks below.
    services.dialogs.saveFile = [&](QWidget*, const QString&, const QString& name, const QString& offered,
                                    const rollograph::app::SaveAnswer& answer) {
        filter = offered;
        proposed = name;
        answer(path);
    };
    std::vector<QString> warnings;
    services.dialogs.warn = [&](QWidget*, const QString&, const QString& text) { warnings.push_back(text); };
    window.show();
    rollograph::app::ExportSheet(services, TwoPens(), QStringLiteral("answered"), &window);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), 60000);
    // The file can exist before the task is done with it. Waiting for the task to leave the window
    // means that a late warning would be seen by the next check.
    QTRY_VERIFY_WITH_TIMEOUT(!window.findChild<rollograph::app::ReplayTask*>(), 60000);
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(apptest::ReadFile(path).startsWith("IN;"));
    for (const rollograph::SheetFileFormat& format : rollograph::SheetFileFormats())
        EXPECT_TRUE(filter.contains(QString::fromStdString(format.Picture().Filter())));
    EXPECT_TRUE(QFileInfo(proposed).fileName().startsWith(QStringLiteral("answered")));

    // The next export proposes the folder and the format of this one.
    rollograph::app::ExportSheet(services, TwoPens(), QStringLiteral("next"), &window);
    QTRY_VERIFY_WITH_TIMEOUT(!window.findChild<rollograph::app::ReplayTask*>(), 60000);
    EXPECT_EQ(proposed, dir.filePath(QStringLiteral("next.hpgl")));

    // A name of no format is refused, naming it; nothing is written.
    const QString odd = dir.filePath(QStringLiteral("answered.xyz"));
    services.dialogs.saveFile = [&](QWidget*, const QString&, const QString&, const QString&,
                                    const rollograph::app::SaveAnswer& answer) { answer(odd); };
    rollograph::app::ExportSheet(services, TwoPens(), QString(), &window);
    // There is no wait here: the refusal has to come before ExportSheet returns.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].contains(rollograph::app::QuotedPath(odd)));
    EXPECT_FALSE(QFileInfo::exists(odd));
}

TEST(SheetStatisticsText, RowsLineUpAndSayWhatOrderingSaved)
{
    rollograph::SheetStatistics statistics;
    // Each row is ink, travel, pen-downs and seconds. 3725 s is printed as 1:02:05, while 5 s,
    // being under an hour, is 0:05.
    statistics.pens = { { 1234.56, 100, 12, 3725 }, { 7.5, 20.25, 1, 5 } };
    statistics.total = { 1242.06, 120.25, 13, 3730 };
    // Saved travel is 481 - 120.25 = 360.75 mm, which is 75 % of 481. The values ending in exactly
    // .25 or .75 round to the even digit: 120.25 prints as 120.2 and 360.75 as 360.8.
    statistics.documentTravelMm = 481;
    rollograph::Pen red;
    red.colours = { rollograph::Colour { 214, 39, 40 } };
    red.widthMm = 0.5;
    const std::string text =
        rollograph::app::SheetStatisticsText({ rollograph::Pen { }, red }, statistics, 0.05, 50);
    EXPECT_EQ(text,
              "Pen             Ink (mm)  Travel (mm)  Pen-downs     Time\n"
              "1 black 0.3 mm    1234.6        100.0         12  1:02:05\n"
              "2 red 0.5 mm         7.5         20.2          1     0:05\n"
              "All               1242.1        120.2         13  1:02:10\n"
              "\n"
              "Travel in the sheet's own order: 481.0 mm; ordered, 120.2 mm: 360.8 mm saved (75 %).\n"
              "Measured at a tolerance of 0.050 mm and 50.0 mm/s.\n");

    // Nothing to order (one stroke, or no item shown): nothing saved, no division by nothing.
    const std::string none = rollograph::app::SheetStatisticsText({ }, rollograph::SheetStatistics { }, 0.05, 50);
    EXPECT_NE(none.find("All "), std::string::npos);
    EXPECT_NE(none.find("nothing saved."), std::string::npos);
}

TEST_F(SheetDialogsTest, StatisticsShowAPenRowEachAndCopy)
{
    window.show();
    rollograph::app::ShowSheetStatistics(services, TwoPens(), &window);
    QDialog* shown = nullptr;
    // The measurement ends after the call has returned, so the dialog is polled for by its object
    // name, which is the title; the assignment inside the condition keeps the pointer found.
    QTRY_VERIFY_WITH_TIMEOUT((shown = window.findChild<QDialog*>(rollograph::app::SheetStatisticsTitle())) != nullptr,
                             60000);
    const QString table = shown->findChild<QPlainTextEdit*>()->toPlainText();
    EXPECT_TRUE(table.contains(QStringLiteral("\n1 black 0.3 mm ")));
    EXPECT_TRUE(table.contains(QStringLiteral("\n2 red-blue 0.3 mm ")));
    EXPECT_FALSE(table.contains(QStringLiteral("\n3 ")));  // the hidden item plots nothing
    EXPECT_TRUE(table.contains(QStringLiteral("\nAll ")));
    // The button's text includes the ampersand that marks its shortcut key, so the comparison
    // needs it too.
    for (QPushButton* button : shown->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("&Copy")) button->click();
    EXPECT_EQ(QApplication::clipboard()->text(), table);
    shown->close();
}

TEST_F(SheetDialogsTest, StatisticsOfAnItemThatCannotRunWarnNamingIt)
{
    std::vector<QString> warnings;
    services.dialogs.warn = [&](QWidget*, const QString&, const QString& text) { warnings.push_back(text); };
    Sheet sheet = TwoPens();
    sheet.items[2].visible = true;
    window.show();
    rollograph::app::ShowSheetStatistics(services, sheet, &window);
    QTRY_COMPARE_WITH_TIMEOUT(warnings.size(), 1u, 60000);
    // The reason is the one that replaying the items gives, put after the statement of what
    // failed.
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Could not measure the sheet: item 3 'hidden': line 2")))
        << warnings[0].toStdString();
    // A failed measurement ends in the warning alone, with no statistics dialog opened.
    EXPECT_EQ(window.findChild<QDialog*>(rollograph::app::SheetStatisticsTitle()), nullptr);
}

} // namespace
