// The Sheet window: Add Plane's Figure from the other windows, the gestures of the mouse and the
// keys with the values they leave, undo and redo, the title with its modified mark, and the
// items list's order as the drawing order.

#include "app_test_support.h"
#include "sheet_test_support.h"

#include "app/sheet_document.h"
#include "app/sheet_figures.h"
#include "app/sheet_items_panel.h"
#include "app/sheet_shell.h"
#include "app/sheet_view.h"
#include "app/sheet_window.h"
#include "app/window_actions.h"
#include "core/sheet/sheet_edits.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

using rollograph::Sheet;
using rollograph::SheetItem;
using rollograph::app::SheetDocument;
using rollograph::app::SheetFigures;
using rollograph::app::SheetShell;
using rollograph::app::SheetView;
using rollograph::app::SheetWindow;

// A panel with its Sheet (sheet_test_support.h). The plane shows the set-up's course and wheels, the figure that Add Plane's Figure takes.
class SheetWindowTest : public apptest::SheetPanelTest {
protected:
    // The base set-up has to run first, because it makes the panel whose button is clicked here.
    // Tests that need the Sheet's window show it themselves, through AddFromPlane, shell->Show()
    // or a menu entry.
    void SetUp() override
    {
        SheetPanelTest::SetUp();
        panel->Button2()->click();
    }

    // The document's Sheet changes with an edit, so a test that compares old values with new ones
    // copies the item or the Sheet before it acts.
    SheetDocument& Document() { return shell->Document(); }
    const Sheet& Shown() { return Document().sheet(); }

    // Ctrl+D on `window`; the Sheet then shows, its figures drawn.
    void AddFromPlane(QWidget* window)
    {
        // A shortcut fires only in the active window, so the activation is awaited before the key
        // is sent. An ASSERT that fails in this helper returns from the helper alone, not from the
        // test that called it.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
        ASSERT_NE(shell->Window(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell->Window()));
        // qWaitFor keeps the event loop running while it polls, so work that reports back through
        // events can finish during the wait, which lasts 20 seconds at most.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shell->Figures().Settled(Shown()); }, 20000));
    }
    // The Sheet with one item of the plane's figure, selected, its window active.
    void OneItem()
    {
        AddFromPlane(Draw2D);
        ASSERT_EQ(Shown().items.size(), 1u);
        // Ctrl+J, Ctrl+Z and the zoom keys are later sent to the view, and as shortcuts they need
        // its window to be active. The Sheet's window is therefore activated first, and then the
        // view takes the focus.
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        View().setFocus();
    }

    // Dereferences the shell's pointer, which is null once the window has been closed and
    // destroyed. Call it, View() or ToView() only while the Sheet's window exists.
    SheetWindow& Window() { return *shell->Window(); }
    SheetView& View() { return Window().View(); }
    // Maps page millimetres to viewport pixels and keeps the fractions. On the page y grows
    // downwards, so a smaller y is nearer the top.
    QPointF ToView(QPointF page) { return View().PageToView().map(page); }

    // A press, one move and a release of the left button on the page, from and to viewport
    // pixels, with `modifiers` held throughout.
    void Drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The events are built by hand because QTest's mouse calls take whole pixels, while the
        // drags here end at places such as 45.3. sendEvent delivers at once, so the view has
        // handled the gesture when Drag returns.
        QWidget* port = View().viewport();
        const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, at, port->mapToGlobal(at), button, held, modifiers);
            QApplication::sendEvent(port, &event);
        };
        // The pointer goes to the halfway point and then to the end, so a gesture has an
        // intermediate state that must not become a step of its own. A move names no changed
        // button but lists the left one as held; at the release nothing is held any more.
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
};

TEST_F(SheetWindowTest, AddPlaneFigureFromEveryWindowPutsItOnThePage)
{
    AddFromPlane(Draw2D);
    ASSERT_EQ(Shown().items.size(), 1u);
    const SheetItem& item = Shown().items[0];
    // The item carries the recipe as text, taken from the panel at the moment of adding. It lands
    // in the middle of the page with a default pen and becomes the selection.
    EXPECT_EQ(item.recipe, panel->RecipeText());
    EXPECT_EQ(item.xMm, Shown().page.WidthMm() / 2);
    EXPECT_EQ(item.yMm, Shown().page.HeightMm() / 2);
    EXPECT_EQ(item.pen, rollograph::Pen());
    EXPECT_EQ(View().Selection(), std::vector<std::size_t> { 0 });
    EXPECT_EQ(shell->Figures().StateOf(item.recipe), SheetFigures::State::Ready);

    // The same key works from the panel and from the Sheet's own window. The plane has not changed
    // in between, and repeated figures are kept as separate items: 1 + 2 = 3.
    AddFromPlane(panel);
    AddFromPlane(&Window());
    EXPECT_EQ(Shown().items.size(), 3u);
    EXPECT_TRUE(warned.empty());
}

TEST_F(SheetWindowTest, ThePlanesMenuAddsToTheSheetAndShowsIt)
{
    QMenu* menu = apptest::PlaneMenu();
    ASSERT_NE(menu, nullptr);
    QAction* show = apptest::MenuAction(menu, QStringLiteral("Show Sheet"));
    QAction* add = apptest::MenuAction(menu, QStringLiteral("Add to Sheet"));
    ASSERT_NE(show, nullptr);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    // The popup is closed before the entries are triggered, so that it no longer holds the mouse
    // and the keyboard when the Sheet's window appears.
    menu->hide();
    show->trigger();
    ASSERT_NE(shell->Window(), nullptr);
    EXPECT_TRUE(shell->Window()->isVisible());
    // Showing the Sheet adds nothing by itself; the item comes only from the second entry.
    EXPECT_TRUE(Shown().items.empty());
    add->trigger();
    EXPECT_EQ(Shown().items.size(), 1u);
}

TEST_F(SheetWindowTest, AWhitePlaneAddsNothing)
{
    // Filling the plane with white leaves no figure to take. The refusal must reach
    // services.dialogs.warn exactly once, where the fixture records it as title, colon and text,
    // so the title can be checked as a prefix.
    Draw2D->Plane().FillPlane(255, 255, 255);
    shell->Show();
    Window().AddPlaneFigure(&Window());
    EXPECT_TRUE(Shown().items.empty());
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_TRUE(warned[0].startsWith(QStringLiteral("Add Plane's Figure: "))) << qPrintable(warned[0]);
}

TEST_F(SheetWindowTest, MouseGesturesAreOneEditEach)
{
    OneItem();
    const SheetItem start = Shown().items[0];
    // The zoom is the number of viewport pixels to a page millimetre. Distances in pixels are
    // divided by it to get the millimetres expected below.
    const double zoom = View().Zoom();
    const QPointF centre = ToView({ start.xMm, start.yMm });

    // Moved by 40.3 pixels across and 20 down: the page's millimetres at the zoom.
    Drag(centre + QPointF(5, 5), centre + QPointF(45.3, 25));
    // The press is 5 pixels off the centre, and the item must not jump to the cursor. Only the
    // difference counts: 45.3 - 5 = 40.3 pixels across and 25 - 5 = 20 down.
    EXPECT_NEAR(Shown().items[0].xMm, start.xMm + 40.3 / zoom, 1e-9);
    EXPECT_NEAR(Shown().items[0].yMm, start.yMm + 20 / zoom, 1e-9);
    EXPECT_EQ(Document().UndoName(), QStringLiteral("Move Item"));
    // One Undo brings back the whole starting item although the drag had two moves, which shows
    // that the gesture was recorded as a single step.
    Document().Undo();
    EXPECT_EQ(Shown().items[0], start);

    // With Shift, whole millimetres.
    Drag(centre, centre + QPointF(3.6 * zoom, -2.2 * zoom), Qt::ShiftModifier);
    // Shift rounds the distance moved, not the resulting position: 3.6 mm becomes 4 and -2.2 mm
    // becomes -2, added to wherever the item began.
    EXPECT_DOUBLE_EQ(Shown().items[0].xMm, start.xMm + 4);
    EXPECT_DOUBLE_EQ(Shown().items[0].yMm, start.yMm - 2);
    Document().Undo();

    // The rotation handle above the box, dragged to the right of the centre: a quarter turn
    // clockwise; with Shift, in steps of 15 degrees.
    const SheetItem& item = Shown().items[0];
    // The box is treated as a square, so half the width also leads from the centre to the top
    // edge. The handle is pressed 22 pixels above that edge, straight over the centre, where the
    // rotation is 0.
    const QPointF top = ToView({ item.xMm, item.yMm - item.widthMm / 2 });
    const QPointF handle = top + QPointF(0, -22);
    Drag(handle, centre + QPointF(100, 8), Qt::ShiftModifier);
    // The end point lies 100 pixels right of the centre and 8 below it, about 94.6 degrees
    // clockwise from straight up. The nearest step of 15 is 90. Without Shift, 100 right and 100
    // up gives 45 as it is.
    EXPECT_DOUBLE_EQ(Shown().items[0].rotationDeg, 90);
    EXPECT_EQ(Document().UndoName(), QStringLiteral("Rotate Item"));
    Document().Undo();
    Drag(handle, centre + QPointF(100, -100));
    EXPECT_NEAR(Shown().items[0].rotationDeg, 45, 1e-6);
    Document().Undo();

    // A corner dragged out to twice its distance from the centre: twice the width, the centre
    // kept; with Shift, whole millimetres.
    const QPointF corner = ToView({ item.xMm + item.widthMm / 2, item.yMm + item.widthMm / 2 });
    Drag(corner, centre + (corner - centre) * 2);
    // The width follows the corner's distance from the centre, so a factor of 2 on that distance
    // doubles it. The centre's x is compared exactly, because a resize must not touch it at all.
    EXPECT_NEAR(Shown().items[0].widthMm, start.widthMm * 2, 1e-6);
    EXPECT_EQ(Shown().items[0].xMm, start.xMm);
    EXPECT_EQ(Document().UndoName(), QStringLiteral("Resize Item"));
    Document().Undo();
    Drag(corner, centre + (corner - centre) * 0.5013, Qt::ShiftModifier);
    // Here Shift rounds the new width itself. A width of 100 mm, for example, would shrink to
    // 50.13 and be kept as 50.
    EXPECT_EQ(Shown().items[0].widthMm, std::round(start.widthMm * 0.5013));
    Document().Undo();
    EXPECT_EQ(Shown().items[0], start);

    // A click without a move changes nothing and keeps no step.
    Document().Redo();
    // Redo and Undo leave a step waiting to be redone. In an undo history a new edit drops such
    // steps, so an unchanged CanRedo after the click shows that nothing was recorded.
    Document().Undo();
    const bool couldRedo = Document().CanRedo();
    Drag(centre, centre);
    EXPECT_EQ(Document().CanRedo(), couldRedo);
    EXPECT_EQ(Shown().items[0], start);
}

TEST_F(SheetWindowTest, TheRightClickSelectsAndOffersTheItemsCommands)
{
    OneItem();
    // The selection is emptied first, so the item found selected afterwards can only have been
    // selected by the right click.
    View().Select({ });
    const QPoint at = ToView({ Shown().items[0].xMm, Shown().items[0].yMm }).toPoint();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, View().viewport()->mapToGlobal(at));
    QApplication::sendEvent(View().viewport(), &event);
    // The menu has to open without blocking. One run with exec() would hold the test inside
    // sendEvent, and the lines below would not be reached.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(View().Selection(), std::vector<std::size_t> { 0 });
    QAction* remove = apptest::MenuAction(menu, QStringLiteral("&Delete"));
    ASSERT_NE(remove, nullptr);
    EXPECT_NE(apptest::MenuAction(menu, QStringLiteral("&Rosette…")), nullptr);
    menu->hide();
    remove->trigger();
    EXPECT_TRUE(Shown().items.empty());
}

TEST_F(SheetWindowTest, KeysNudgeDeleteAndDuplicate)
{
    OneItem();
    const SheetItem start = Shown().items[0];
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        double dx, dy;
    };
    // A plain arrow moves by 1 mm and one with Shift by 0.1 mm. Down is positive, because the
    // page's y grows downwards.
    const Case cases[] = {
        { Qt::Key_Right, Qt::NoModifier, 1, 0 },    { Qt::Key_Left, Qt::NoModifier, -1, 0 },
        { Qt::Key_Down, Qt::NoModifier, 0, 1 },     { Qt::Key_Up, Qt::NoModifier, 0, -1 },
        { Qt::Key_Right, Qt::ShiftModifier, 0.1, 0 }, { Qt::Key_Up, Qt::ShiftModifier, 0, -0.1 },
    };
    for (const Case& c : cases) {
        QTest::keyClick(&View(), static_cast<Qt::Key>(c.key), c.modifiers);
        EXPECT_NEAR(Shown().items[0].xMm, start.xMm + c.dx, 1e-9) << c.key;
        EXPECT_NEAR(Shown().items[0].yMm, start.yMm + c.dy, 1e-9) << c.key;
        EXPECT_EQ(Document().UndoName(), QStringLiteral("Nudge Item"));
        // Undoing at the end of the pass lets the next case start from the same place, so the
        // offsets are measured from start and do not add up.
        Document().Undo();
    }

    QTest::keyClick(&View(), Qt::Key_J, Qt::ControlModifier);
    ASSERT_EQ(Shown().items.size(), 2u);
    EXPECT_EQ(Shown().items[1].xMm, start.xMm + rollograph::kDuplicateOffsetMm);
    // The copy is appended after the original and takes over the selection. Delete therefore
    // removes the copy, the original stays equal to start, and nothing is selected afterwards.
    EXPECT_EQ(View().Selection(), std::vector<std::size_t> { 1 });
    QTest::keyClick(&View(), Qt::Key_Delete);
    ASSERT_EQ(Shown().items.size(), 1u);
    EXPECT_EQ(Shown().items[0], start);
    EXPECT_TRUE(View().Selection().empty());
}

TEST_F(SheetWindowTest, PropertiesTypedAreOneEditEach)
{
    OneItem();
    const SheetItem start = Shown().items[0];
    auto* items = &Window().Items();
    // The boxes are told apart only by their position among the panel's children. A field added or
    // moved in the form shifts the indices that the table below uses.
    const auto boxes = items->findChildren<QDoubleSpinBox*>();
    // The fields in the order of the form: pen width, x, y, rotation, width.
    ASSERT_EQ(boxes.size(), 5);
    // The pointer to member lets one loop check different fields of the item. Index 0, the pen
    // width, has no row here.
    struct Case {
        int field;
        const char* typed;
        const char* step;
        double SheetItem::*value;
        double expected;
    };
    const Case cases[] = {
        { 1, "12.5", "Move Item", &SheetItem::xMm, 12.5 },
        { 2, "-3", "Move Item", &SheetItem::yMm, -3 },
        { 3, "-30", "Rotate Item", &SheetItem::rotationDeg, -30 },
        { 4, "150", "Resize Item", &SheetItem::widthMm, 150 },
    };
    for (const Case& c : cases) {
        QDoubleSpinBox* box = boxes[c.field];
        // Selecting the old text makes the typed characters replace it instead of joining it.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        // Typing alone edits nothing: the value is taken with Enter.
        EXPECT_EQ(Shown().items[0], start) << c.typed;
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(Shown().items[0].*c.value, c.expected) << c.typed;
        EXPECT_EQ(Document().UndoName(), QString::fromLatin1(c.step));
        Document().Undo();
        EXPECT_EQ(Shown().items[0], start) << c.typed;
    }

    // The gradient's colours by name or #rrggbb; anything else is said and edits nothing.
    QLineEdit* gradient = nullptr;
    // The field is recognised by its content: the pen that a new item gets has a gradient shown as
    // "black".
    for (QLineEdit* edit : items->findChildren<QLineEdit*>())
        if (edit->text() == QStringLiteral("black")) gradient = edit;
    ASSERT_NE(gradient, nullptr);
    gradient->setFocus();
    gradient->selectAll();
    QTest::keyClicks(gradient, QStringLiteral("red-#00AA00-navy"));
    QTest::keyClick(gradient, Qt::Key_Return);
    ASSERT_EQ(Shown().items[0].pen.colours.size(), 3u);
    // Hyphens separate the colours, so the typed text gives three, and index 1 is #00AA00: red 0,
    // green 0xaa, blue 0.
    EXPECT_EQ(Shown().items[0].pen.colours[1], (rollograph::Colour { 0, 0xaa, 0 }));
    EXPECT_EQ(Document().UndoName(), QStringLiteral("Pen Gradient"));
    const Sheet before = Shown();
    gradient->selectAll();
    QTest::keyClicks(gradient, QStringLiteral("red-mauve"));
    QTest::keyClick(gradient, Qt::Key_Return);
    // One unknown name refuses the whole text, even though "red" in front of it is good. The
    // entire Sheet is compared, so a partly applied gradient would show.
    EXPECT_EQ(Shown(), before);
    bool said = false;
    for (QLabel* label : items->findChildren<QLabel*>()) said = said || label->text().contains(QStringLiteral("#rrggbb"));
    EXPECT_TRUE(said);
}

TEST_F(SheetWindowTest, AFigureThatCannotReplayIsMarkedWithItsReason)
{
    OneItem();
    Sheet changed = Shown();
    changed.items[0].recipe = "rollograph-recipe 1\nSetting\nFlyAway\n";
    ASSERT_TRUE(Document().Edit(QStringLiteral("Bad"), changed));
    // Settled also becomes true for a figure that failed. It means that no figure is still
    // pending, not that each one could be drawn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->Figures().Settled(Shown()); }, 20000));
    EXPECT_EQ(shell->Figures().StateOf(Shown().items[0].recipe), SheetFigures::State::Failed);
    const QString fault = shell->Figures().Fault(Shown().items[0].recipe);
    EXPECT_TRUE(fault.startsWith(QStringLiteral("line 3"))) << qPrintable(fault);
    EXPECT_TRUE(Window().statusBar()->findChild<QLabel*>()->text().contains(fault));
    EXPECT_EQ(Window().Items().List()->item(0)->toolTip(), fault);
}

TEST_F(SheetWindowTest, UndoAndRedoByKeyAndTheirNamesInTheMenu)
{
    OneItem();
    const SheetItem start = Shown().items[0];
    QTest::keyClick(&View(), Qt::Key_Right);
    // The entry's text includes the name of the step that it would undo, so finding it under this
    // name also checks the name.
    QAction* undo = Window().FindAction(QStringLiteral("Undo Nudge Item"));
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->isEnabled());
    QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Shown().items[0], start);
    ASSERT_NE(Window().FindAction(QStringLiteral("Redo Nudge Item")), nullptr);
    QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Shown().items[0].xMm, start.xMm + 1);
    // Two steps lie in the history, the nudge and the adding of the item before it. The first Undo
    // takes back the nudge and the second empties the page. Ctrl+Y then redoes just as
    // Ctrl+Shift+Z did.
    QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Shown().items.empty());
    QTest::keyClick(&View(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Shown().items.size(), 1u);
}

TEST_F(SheetWindowTest, TheTitleNamesTheSheetAndMarksItsEdits)
{
    shell->Show();
    // In a Qt title "[*]" marks the place of the modified sign. windowTitle() returns it as
    // written, whether or not the sign is showing.
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("Sheet \u2014 Untitled[*]"));
    EXPECT_FALSE(Window().isWindowModified());
    OneItem();
    EXPECT_TRUE(Window().isWindowModified());
    // The mark follows the document's state and not the number of edits: undoing back to the
    // unmodified Sheet clears it, and redoing sets it again.
    Document().Undo();
    EXPECT_FALSE(Window().isWindowModified());
    Document().Redo();
    EXPECT_TRUE(Window().isWindowModified());
}

TEST_F(SheetWindowTest, TheListsOrderIsTheDrawingOrder)
{
    OneItem();
    // Two copies of the figure on one place, red below blue, drawing every part thick.
    SheetItem red = Shown().items[0];
    red.parts = rollograph::kItemTrace | rollograph::kItemCourse | rollograph::kItemCircles;
    red.pen.widthMm = 2;
    red.pen.colours = { { 255, 0, 0 } };
    // Blue is a full copy of red except for the colour, so whichever is drawn last covers the
    // other exactly.
    SheetItem blue = red;
    blue.pen.colours = { { 0, 0, 255 } };
    Sheet two = Shown();
    two.items = { red, blue };
    ASSERT_TRUE(Document().Edit(QStringLiteral("Colours"), two));
    // With nothing selected, no box or handles are drawn over the figure whose pixels are counted
    // below.
    View().Select({ });
    QListWidget* list = Window().Items().List();
    ASSERT_EQ(list->count(), 2);
    // The topmost first.
    EXPECT_TRUE(list->item(0)->text().startsWith(QString::fromStdString(blue.name)));
    // The list runs opposite to the items: row 0 is the last item, the one drawn on top. Both
    // items have the same name, so only the colour in the text tells the rows apart.
    EXPECT_TRUE(list->item(0)->text().contains(QStringLiteral("#0000ff")));

    // Only pixels of exactly this colour count; blended ones at the edges of the lines do not. The
    // conversion to RGB32 gives opaque pixels that can be compared with qRgb values.
    const auto count = [&](QRgb colour) {
        const QImage shot = View().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) n += shot.pixel(x, y) == colour;
        return n;
    };
    const QRgb pureRed = qRgb(255, 0, 0), pureBlue = qRgb(0, 0, 255);
    EXPECT_EQ(count(pureRed), 0);
    EXPECT_GT(count(pureBlue), 100);

    // The blue row dragged below the red one: one edit, and red is drawn on top.
    ASSERT_TRUE(list->model()->moveRow(QModelIndex(), 0, QModelIndex(), 2));
    // In moveRow the destination is the row to insert before, counted before the move, so 2 means
    // the end of a list of two. The rows are then red, blue and the items blue, red, which puts
    // red at index 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown().items[1].pen.colours == red.pen.colours; }));
    EXPECT_EQ(Document().UndoName(), QStringLiteral("Reorder Items"));
    EXPECT_TRUE(list->item(0)->text().contains(QStringLiteral("#ff0000")));
    EXPECT_GT(count(pureRed), 100);
    EXPECT_EQ(count(pureBlue), 0);
}

TEST_F(SheetWindowTest, ZoomKeysAndTheWheelKeepTheirPoint)
{
    OneItem();
    const double fit = View().Zoom();
    QTest::keyClick(&View(), Qt::Key_Equal, Qt::ControlModifier);
    // One step of the zoom multiplies or divides by 1.25, so zooming in and out once returns to
    // the starting zoom.
    EXPECT_NEAR(View().Zoom(), fit * 1.25, 1e-9);
    QTest::keyClick(&View(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(View().Zoom(), fit, 1e-9);
    QTest::keyClick(&View(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(&View(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_NEAR(View().Zoom(), fit, 1e-9);

    // Ctrl+wheel about the cursor once the page is larger than the view (a smaller one stays in
    // the middle): the page point under it stays there, to a pixel's rounding at either end.
    for (int i = 0; i < 4; ++i) QTest::keyClick(&View(), Qt::Key_Plus, Qt::ControlModifier);
    // Four steps in make the zoom 1.25^4, about 2.44 times the fitted one. The wheel's steps are
    // counted from here.
    const double zoomed = View().Zoom();
    const QPointF page(80, 120);
    const QPointF at = ToView(page);
    ASSERT_TRUE(View().viewport()->rect().contains(at.toPoint()));
    for (int i = 0; i < 3; ++i) {
        // An angle delta of 120 is one notch of an ordinary wheel. Three notches zoom by 1.25^3,
        // about 1.95.
        QWheelEvent wheel(at, View().viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(View().viewport(), &wheel);
    }
    EXPECT_NEAR(View().Zoom(), zoomed * std::pow(1.25, 3), 1e-9);
    const QPointF now = View().PageToView().map(page);
    EXPECT_NEAR(now.x(), at.x(), 2.0);
    EXPECT_NEAR(now.y(), at.y(), 2.0);
    // A scroll range above 0 shows that the page really is larger than the view, without which the
    // point under the cursor could not be held.
    EXPECT_GT(View().horizontalScrollBar()->maximum(), 0);
}

TEST_F(SheetWindowTest, TheMenusHoldEveryCommandAndNoKeyTwice)
{
    shell->Show();
    using rollograph::app::WindowCommand;
    for (const rollograph::app::WindowAction& row : rollograph::app::WindowActions()) {
        // A row without text has nothing to look up, and the two commands named here are left out
        // of the check. FindAction is given the texts without their mnemonic marks.
        if (!row.text || row.command == WindowCommand::AddToSheet || row.command == WindowCommand::ShowSheet)
            continue;
        EXPECT_NE(Window().FindAction(row.Text().remove(QLatin1Char('&'))), nullptr) << row.text;
    }
    for (const char* text : { "Setting", "Start", "Circle 1 Rolls Inside", "Circle 2 Turns +", "New", "Open…", "Save",
                              "Save As…", "Export…", "Page Setup…", "Print Preview…", "Print…", "Sheet Statistics…",
                              "Close", "Duplicate", "Delete", "Select All", "Zoom In", "Fit Page", "Rosette…",
                              "Edit in Panel", "Update Item from Plane", "Add Plane's Figure" })
        EXPECT_NE(Window().FindAction(QString::fromUtf8(text)), nullptr) << text;
    // A key bound twice in one window is ambiguous to Qt, and neither entry runs.
    std::map<QString, QString> bound;
    for (const QMenu* menu : Window().menuBar()->findChildren<QMenu*>())
        for (const QAction* action : menu->actions())
            for (const QKeySequence& key : action->shortcuts()) {
                // emplace leaves an existing entry alone and reports added as false, with at
                // pointing to the first holder of the key. The same text twice is let through, so
                // one command may stand in two menus.
                const auto [at, added] = bound.emplace(key.toString(), action->text());
                EXPECT_TRUE(added || at->second == action->text())
                    << key.toString().toStdString() << ": " << at->second.toStdString() << " and "
                    << action->text().toStdString();
            }
}

TEST_F(SheetWindowTest, TheFigureMenuRunsThePanelsCommands)
{
    shell->Show();
    QAction* toggle = Window().FindAction(QStringLiteral("Circle 1 Rolls Inside"));
    ASSERT_NE(toggle, nullptr);
    const bool before = toggle->isChecked();
    toggle->trigger();
    EXPECT_NE(toggle->isChecked(), before);
    // The entry is triggered in the Sheet's window, but the step is recorded in the panel's model
    // and not in the Sheet's document.
    EXPECT_EQ(panel->Model().UndoName().value_or(""), "Circle 1 Inside");
    // Setting from the Figure menu is the panel's button.
    Window().FindAction(QStringLiteral("Setting"))->trigger();
    EXPECT_EQ(panel->Model().UndoName().value_or(""), "Setting");
}

TEST_F(SheetWindowTest, ItemsGoToThePlaneAndComeBack)
{
    OneItem();
    const std::string first = Shown().items[0].recipe;
    // The plane changed: the item takes its figure back as one step.
    Window().FindAction(QStringLiteral("Circle 2 Turns +"))->trigger();
    // Changing the plane does not touch the item, which holds its own recipe. The two must differ
    // here, or the update below would prove nothing.
    ASSERT_NE(panel->RecipeText(), first);
    Window().FindAction(QStringLiteral("Update Item from Plane"))->trigger();
    EXPECT_EQ(Shown().items[0].recipe, panel->RecipeText());
    EXPECT_EQ(Document().UndoName(), QStringLiteral("Update Item from Plane"));
    // The item has its first recipe back while the plane keeps the changed one, so Edit in Panel
    // has a different figure to bring over.
    Document().Undo();
    // The item's own figure replayed on the plane, a step there.
    Window().FindAction(QStringLiteral("Edit in Panel"))->trigger();
    // The replay goes on after the command returns; OpeningFigure is null again once it has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->OpeningFigure() == nullptr; }, 20000));
    EXPECT_EQ(panel->Model().UndoName().value_or(""), "Edit in Panel");
    EXPECT_TRUE(warned.empty());
}

TEST_F(SheetWindowTest, PrintIsAtTheSheetsPaperOneToOne)
{
    OneItem();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        bool landscape;
        const char* mediaBox;  // A4 in points, as the PDF states it
    };
    // A4 is 210 by 297 mm, which is 595 by 842 points when rounded. Landscape swaps the two
    // numbers.
    for (const Case& c : { Case { false, "/MediaBox [0 0 595.000000 842.000000]" },
                           Case { true, "/MediaBox [0 0 842.000000 595.000000]" } }) {
        Sheet turned = Shown();
        turned.page.landscape = c.landscape;
        ASSERT_TRUE(Document().Edit(QStringLiteral("Page"), turned));
        const QString pdf = folder.filePath(c.landscape ? QStringLiteral("wide.pdf") : QStringLiteral("tall.pdf"));
        // Replaces the print dialog: the printer is turned to a PDF file and the answer true goes
        // ahead. The path is captured by value, because the function stays in services after this
        // pass of the loop.
        services.dialogs.print = [pdf](QWidget*, QPrinter& printer, std::function<void(bool)> answer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            answer(true);
        };
        Window().FindAction(QStringLiteral("Print…"))->trigger();
        // "%%EOF" is written at the end of a PDF, so waiting for it keeps the test from reading a
        // half-written file.
        ASSERT_TRUE(QTest::qWaitFor([&] { return apptest::ReadFile(pdf).contains("%%EOF"); }, 20000));
        const QByteArray written = apptest::ReadFile(pdf);
        EXPECT_TRUE(written.contains(c.mediaBox)) << written.mid(written.indexOf("/MediaBox"), 44).toStdString();
    }
    EXPECT_TRUE(warned.empty());
}

TEST_F(SheetWindowTest, PrintPreviewOpensOverTheSheetAtItsPaper)
{
    OneItem();
    Window().FindAction(QStringLiteral("Print Preview…"))->trigger();
    QPrintPreviewDialog* preview = nullptr;
    // The preview is searched for among the top-level windows while events run, because the
    // command hands out no pointer to it.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QPrintPreviewDialog*>(w); p && p->isVisible()) preview = p;
        return preview != nullptr;
    }));
    EXPECT_EQ(preview->parentWidget(), &Window());
    EXPECT_EQ(preview->printer()->pageLayout().pageSize().id(), QPageSize::A4);
    preview->reject();
    EXPECT_TRUE(warned.empty());
}

TEST_F(SheetWindowTest, ClosingLetsTheEditsGoAndTheNextSheetIsNew)
{
    OneItem();
    ASSERT_EQ(Shown().items.size(), 1u);
    // A QPointer turns null when its object is destroyed, so it can be tested after the window is
    // gone, where a plain pointer would dangle.
    QPointer<SheetWindow> closing(&Window());
    // No question holds up the closing: the fixture's askSaveChanges answers Discard at once.
    closing->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closing.isNull(); }));
    EXPECT_EQ(shell->Window(), nullptr);
    shell->Show();
    EXPECT_TRUE(Shown().items.empty());
    EXPECT_FALSE(Window().isWindowModified());
}

} // namespace
