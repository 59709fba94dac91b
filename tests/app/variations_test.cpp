// The Variations window: the grid of the start figure drawn as the twin draws the same fields,
// a cell adopted as one step that one Ctrl+Z takes back, the cells laid on the Sheet as one
// edit, a fault shown in the window, and the entry in the plane's and the Sheet's menus.

#include "app_test_support.h"
#include "sheet_test_support.h"

#include "app/figure_thumbnails.h"
#include "app/sheet_document.h"
#include "app/sheet_shell.h"
#include "app/sheet_view.h"
#include "app/sheet_window.h"
#include "app/variations_sheet.h"
#include "app/variations_window.h"
#include "app/window_actions.h"
#include "core/sheet/sheet_edits.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

namespace {

using namespace apptest;
using rollograph::Field;
using rollograph::app::SheetShell;
using rollograph::app::VariationsWindow;

// The twin's plane after `words`; in-process without ROLLOGRAPH_TRACE, as TwinRedraws does.
QImage TwinPlane(const QStringList& words, const QString& folder)
{
    const QString twin = qEnvironmentVariable("ROLLOGRAPH_TRACE");
    // Both ways must end in the same kind of result: the plane's picture, or a null image on
    // failure, which the caller checks before comparing.
    if (twin.isEmpty()) {
        std::string why;
        std::vector<rollograph::Command> commands;
        for (const QString& word : words)
            commands.push_back(*rollograph::ParseCommand(word.toStdString(), rollograph::TextForm::Raw, why));
        rollograph::Session session;
        // Run returns a fault if a word fails, so a set value here means there is no picture to
        // compare with.
        if (session.Run(commands)) return { };
        const rollograph::Bitmap& bitmap = session.mechanism().Draw2D.Image();
        // The QImage constructor only wraps the bitmap's memory, which goes with the session at
        // the return; copy() gives the caller pixels of its own.
        return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), QImage::Format_BGR888).copy();
    }
    const QString png = folder + QStringLiteral("/twin.png");
    QProcess run;
    run.start(twin, QStringList { QStringLiteral("--quiet"), QStringLiteral("--png"), png } + words);
    // A run that outlasts two minutes, crashes or exits with an error gives the null image.
    if (!run.waitForFinished(120000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) return { };
    // The constructor loads the whole picture, so the file can go at once. Each call writes the
    // same name, and removing it keeps a later run from reading an earlier picture.
    QImage image(png);
    QFile::remove(png);
    return image;
}

class VariationsTest : public apptest::SheetPanelTest {
protected:
    void TearDown() override
    {
        // The window works on the panel and the shell, so it goes before the base class takes its
        // own things down. If no test made one, or it is already gone, the pointer is null and the
        // delete does nothing.
        delete window.data();
        SheetPanelTest::TearDown();
    }

    // The window over the plane, its grid (5 x 5 of R2 step 0.5 across, P step 0.25 down) made.
    VariationsWindow& Open()
    {
        window = &VariationsWindow::Show(services, *panel, *shell, Draw2D);
        return *window;
    }
    bool AllReady()
    {
        // The count is read anew on each poll, and an empty grid never counts as ready, so the
        // wait cannot succeed before there are cells.
        return QTest::qWaitFor([this] {
            const int n = window->Thumbnails().Count();
            for (int i = 0; i < n; ++i)
                if (!window->Thumbnails().IsReady(i)) return false;
            return n > 0;
        }, 120000);
    }

    // Set by Open or by the menu test; turns null by itself if the window is destroyed elsewhere.
    QPointer<VariationsWindow> window;
};

TEST_F(VariationsTest, TheStartFiguresGridIsDrawnAsTheTwinDrawsTheSameFields)
{
    VariationsWindow& shown = Open();
    ASSERT_TRUE(shown.Grid());
    ASSERT_EQ(shown.Grid()->side, 5);
    ASSERT_EQ(shown.Cells()->count(), 25);
    // Cells are numbered row by row, so item 12 is row 2, column 2 of the 5 x 5 grid: the centre,
    // which holds the panel's own fields.
    EXPECT_EQ(shown.Cells()->item(12)->text(), QStringLiteral("R2 2.5, P 1.5\n3 turns"));
    EXPECT_EQ(shown.Cells()->currentRow(), 12);
    ASSERT_TRUE(AllReady());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The corners and the centre, whose fields are the panel's own.
    for (const auto& [row, column] : { std::pair { 0, 0 }, std::pair { 0, 4 }, std::pair { 2, 2 }, std::pair { 4, 1 } }) {
        // The fields move by steps from the centre: row 4, column 1 is R2 2.5 - 0.5 = 2 and P 1.5
        // + 2 * 0.25 = 2.
        const rollograph::VariationCell& cell = shown.Grid()->At(row, column);
        SCOPED_TRACE(cell.label);
        const QImage twin = TwinPlane({ QStringLiteral("EditR2=") + QString::fromStdString(cell.fields[Field::EditR2]),
                                        QStringLiteral("EditP=") + QString::fromStdString(cell.fields[Field::EditP]),
                                        QStringLiteral("Setting"), QStringLiteral("Start") },
                                      folder.path());
        ASSERT_FALSE(twin.isNull());
        const QImage plane = shown.Thumbnails().Plane(row * 5 + column);
        // QImage counts images of different formats as unequal, so both are brought to one format
        // and only the pixels decide.
        EXPECT_EQ(plane.convertToFormat(QImage::Format_RGB32), twin.convertToFormat(QImage::Format_RGB32));
        EXPECT_FALSE(shown.Thumbnails().Image(row * 5 + column).isNull());
    }
}

TEST_F(VariationsTest, AdoptingACellIsOneStepThatCtrlZTakesBack)
{
    SteppedTimer();
    // Leaves a step named Setting below the adoption, which the undo must bring back to the top.
    panel->Button2()->click();
    const rollograph::PanelState before = panel->Model().State();
    VariationsWindow& shown = Open();
    ASSERT_TRUE(shown.Grid());

    // Enter on the cell right of the centre adopts it.
    shown.Cells()->setCurrentRow(13);
    shown.Cells()->setFocus();
    QTest::keyClick(shown.Cells(), Qt::Key_Return);
    EXPECT_EQ(panel->EditR2()->text(), QStringLiteral("3"));
    EXPECT_EQ(panel->EditP()->text(), QStringLiteral("1.5"));
    EXPECT_EQ(panel->Model().UndoName(), "Variation R2 3, P 1.5");
    EXPECT_EQ(panel->Model().RecipeFrames(), 400);  // the whole turn Start draws
    const rollograph::PanelState after = panel->Model().State();
    // Without a real change here, the comparison after the undo would prove nothing.
    EXPECT_FALSE(after == before);

    Draw2D->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Draw2D));
    QTest::keyClick(Draw2D, Qt::Key_Z, Qt::ControlModifier);
    // Undo can replay the figure in the background, so the state is compared only once no figure
    // is being opened.
    ASSERT_TRUE(QTest::qWaitFor([this] { return panel->OpeningFigure() == nullptr; }, 60000));
    EXPECT_TRUE(panel->Model().State() == before);
    EXPECT_EQ(panel->EditR2()->text(), QStringLiteral("2.5"));
    // The step before is on top again, so the adoption was a single step.
    EXPECT_EQ(panel->Model().UndoName(), "Setting");

    // A click adopts the cell under it.
    QListWidgetItem* left = shown.Cells()->item(11);
    // An item view takes its mouse events on the viewport, and visualItemRect is in the viewport's
    // coordinates. Item 11 is one step left of the centre, R2 2.
    QTest::mouseClick(shown.Cells()->viewport(), Qt::LeftButton, { },
                      shown.Cells()->visualItemRect(left).center());
    EXPECT_EQ(panel->Model().UndoName(), "Variation R2 2, P 1.5");
    EXPECT_EQ(panel->EditR2()->text(), QStringLiteral("2"));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(VariationsTest, TheCellsGoOnTheSheetAsOneEdit)
{
    VariationsWindow& shown = Open();
    // Item 7 is row 7 / 5 = 1, column 2. Only the row matters to AddRowToSheet: P is 1.5 - 0.25 =
    // 1.25 and R2 runs from 1.5 to 3.5.
    shown.Cells()->setCurrentRow(7);  // row 1
    shown.AddRowToSheet();
    ASSERT_NE(shell->Window(), nullptr);
    const rollograph::Sheet& sheet = shell->Document().sheet();
    ASSERT_EQ(sheet.items.size(), 5u);
    EXPECT_EQ(sheet.items[0].name, "R2 1.5, P 1.25");
    EXPECT_EQ(sheet.items[4].name, "R2 3.5, P 1.25");
    EXPECT_EQ(sheet.items[2].recipe, shown.Grid()->At(1, 2).recipe);
    EXPECT_EQ(shell->Window()->View().Selection(), (std::vector<std::size_t> { 0, 1, 2, 3, 4 }));

    shown.AddAllToSheet();
    // The 25 cells come on top of the 5 already there, and one Undo takes off just those 25.
    EXPECT_EQ(shell->Document().sheet().items.size(), 30u);
    EXPECT_EQ(shell->Document().UndoName(), QStringLiteral("Add Variations"));
    shell->Document().Undo();
    EXPECT_EQ(shell->Document().sheet().items.size(), 5u);
    EXPECT_TRUE(warned.empty());
}

// The grid on the page: within the margins, row by row, none overlapping.
TEST(VariationGrid, LiesWithinThePageRowByRow)
{
    rollograph::Sheet sheet;
    std::vector<rollograph::VariationCell> cells(9);
    // The labels 0 to 8 let the loop below tell that the order of the cells is kept.
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i].label = std::to_string(i);
    for (const bool landscape : { false, true }) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        sheet.page.landscape = landscape;
        const rollograph::Sheet laid = rollograph::app::AddVariationGrid(sheet, cells, 3);
        ASSERT_EQ(laid.items.size(), 9u);
        const double margin = sheet.page.marginMm;
        for (std::size_t i = 0; i < 9; ++i) {
            const rollograph::SheetItem& item = laid.items[i];
            EXPECT_EQ(item.name, cells[i].label);
            // xMm and yMm are the item's centre, and widthMm serves for its height too, as the
            // cells are square.
            EXPECT_GE(item.xMm - item.widthMm / 2, margin);
            EXPECT_LE(item.xMm + item.widthMm / 2, sheet.page.WidthMm() - margin);
            EXPECT_GE(item.yMm - item.widthMm / 2, margin);
            EXPECT_LE(item.yMm + item.widthMm / 2, sheet.page.HeightMm() - margin);
            // Centres at least one width apart mean that neighbours do not overlap. The first
            // column has no left neighbour, the first row none above.
            if (i % 3 != 0) EXPECT_GE(item.xMm - laid.items[i - 1].xMm, item.widthMm);
            if (i >= 3) EXPECT_GE(item.yMm - laid.items[i - 3].yMm, item.widthMm);
        }
    }
}

TEST_F(VariationsTest, AFaultShowsInTheWindowAndEmptiesTheGrid)
{
    VariationsWindow& shown = Open();
    // A decimal comma is refused, not read as 0 or 5, and the grid made on opening goes too.
    shown.AcrossStep()->setText(QStringLiteral("0,5"));
    shown.MakeGrid();
    EXPECT_FALSE(shown.Grid());
    EXPECT_EQ(shown.Cells()->count(), 0);
    EXPECT_EQ(shown.Fault()->text(), QStringLiteral("No grid: the step of Circle 2 r is not a number: \"0,5\"."));
    // The fault quotes what was typed, so markup in it must show as text.
    EXPECT_EQ(shown.Fault()->textFormat(), Qt::PlainText);

    // One field alone, on a 3 x 3 grid.
    shown.AcrossStep()->setText(QStringLiteral("1"));
    shown.DownField()->setCurrentIndex(0);
    shown.Side()->setValue(3);
    shown.MakeGrid();
    ASSERT_TRUE(shown.Grid());
    EXPECT_EQ(shown.Cells()->count(), 9);
    // With no second field the nine cells are one run of R2 around item 4: the first is 2.5 - 4 *
    // 1 = -1.5.
    EXPECT_EQ(shown.Cells()->item(0)->text(), QStringLiteral("R2 -1.5\n3 turns"));
    EXPECT_TRUE(shown.Fault()->isHidden());
}

// From the plane's menu and the Sheet's Figure menu, one window.
TEST_F(VariationsTest, TheMenusBringUpOneWindow)
{
    QMenu* menu = PlaneMenu();
    ASSERT_NE(menu, nullptr);
    QAction* entry = MenuAction(menu, QStringLiteral("Variations\u2026"));
    ASSERT_NE(entry, nullptr);
    menu->hide();
    entry->trigger();
    // Kept in the fixture's pointer so that TearDown deletes this window as well.
    window = panel->findChild<VariationsWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());

    QAction* fromSheet = shell->Show().FindAction(QStringLiteral("Variations\u2026"));
    ASSERT_NE(fromSheet, nullptr);
    // Changed between the two requests, so the second one must make a new grid to pass the check
    // on the centre cell.
    panel->EditR2()->setText(QStringLiteral("4"));
    fromSheet->trigger();
    EXPECT_EQ(panel->findChildren<VariationsWindow*>().size(), 1);
    // Asked for again, the grid is made around the fields as they stand.
    ASSERT_TRUE(window->Grid());
    EXPECT_EQ(window->Grid()->At(2, 2).label, "R2 4, P 1.5");
}

} // namespace
