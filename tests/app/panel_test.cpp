// The control panel as the user meets it: texts, layout, keyboard, the derived top, the
// toggles, the pacing timer and the error box.
#include "app_test_support.h"

#include "app/error_report.h"
#include "app/services.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>

#include <cmath>

using apptest::PanelTest;
using apptest::Reports;

namespace {

// Tries each widget type in turn and gives a null string for anything else. Qt compares a null
// string equal to an empty one, so the slider, which has no text, still matches the "" in its
// table row.
QString TextOf(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return { };
}

} // namespace

TEST_F(PanelTest, ControlsStartWithTheirTextsAtTheirPlaces)
{
    // One row per control: left and top are in the panel's own coordinates, and a null text means
    // that the wording is not compared in the loop, as for the two credit labels, which are
    // checked separately below.
    struct Row {
        QWidget* widget;
        const char* name;
        int left, top;
        const char* text;
    };
    const Row rows[] = {
        { panel->Button2(), "Button2", 7, 13, "Setting" },
        { panel->Start_Button(), "Start_Button", 78, 13, "Start" },
        { panel->Button1(), "Button1", 150, 13, "Exit" },
        { panel->StaticText5(), "StaticText5", 46, 46, "Scale" },
        { panel->StaticText2(), "StaticText2", 20, 72, "x" },
        { panel->EditX1(), "EditX1", 39, 72, "-25" },
        { panel->EditX2(), "EditX2", 91, 72, "25" },
        { panel->StaticText7(), "StaticText7", 20, 98, "y" },
        { panel->EditY1(), "EditY1", 39, 98, "-25" },
        { panel->EditY2(), "EditY2", 91, 98, "25" },
        { panel->StaticText8(), "StaticText8", 150, 72, "" },
        { panel->StaticText1(), "StaticText1", 23, 130, "Course" },
        { panel->StaticText11(), "StaticText11", 88, 130, "No. of Turn" },
        { panel->StaticText4(), "StaticText4", 13, 156, "R =" },
        { panel->EditR0(), "EditR0", 39, 156, "10" },
        { panel->EditN(), "EditN", 104, 156, "1" },
        { panel->StaticText12(), "StaticText12", 20, 189, "1. Circ Out" },
        { panel->StaticText14(), "StaticText14", 104, 189, "Speed" },
        { panel->StaticText16(), "StaticText16", 163, 189, "Turn Dir." },
        { panel->StaticText13(), "StaticText13", 13, 215, "r=" },
        { panel->EditR1(), "EditR1", 39, 215, "6" },
        { panel->EditV1(), "EditV1", 104, 215, "1" },
        { panel->StaticText18(), "StaticText18", 169, 215, " +" },
        { panel->StaticText3(), "StaticText3", 20, 241, "2. Circ In" },
        { panel->StaticText15(), "StaticText15", 104, 241, "Speed" },
        { panel->StaticText17(), "StaticText17", 163, 241, "Turn Dir" },
        { panel->StaticText6(), "StaticText6", 20, 267, "r =" },
        { panel->EditR2(), "EditR2", 39, 267, "2.5" },
        { panel->EditV2(), "EditV2", 104, 267, "3" },
        { panel->StaticText19(), "StaticText19", 169, 267, " +" },
        { panel->StaticText9(), "StaticText9", 39, 293, "Length of the Pen" },
        { panel->EditP(), "EditP", 39, 319, "1.5" },
        { panel->StaticText10(), "StaticText10", 91, 319, "*r" },
        { panel->StaticText23(), "StaticText23", 170, 47, "Speed" },
        { panel->TrackBar1(), "TrackBar1", 177, 65, "" },
        { panel->StaticText24(), "StaticText24", 227, 71, "max" },
        { panel->StaticText25(), "StaticText25", 229, 167, "min" },
        { panel->StaticText20(), "StaticText20", 131, 319, nullptr },
        { panel->StaticText21(), "StaticText21", 144, 319, nullptr },
    };
    // The null check is an ASSERT because every following line dereferences the widget. The parent
    // is checked before the position, since pos() is relative to the parent and the numbers hold
    // only for direct children of the panel.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.widget, nullptr);
        EXPECT_EQ(row.widget->objectName(), QString::fromLatin1(row.name));
        EXPECT_EQ(row.widget->parentWidget(), panel);
        EXPECT_TRUE(row.widget->isVisible());
        EXPECT_EQ(row.widget->pos(), QPoint(row.left, row.top));
        if (row.text) {
            EXPECT_EQ(TextOf(row.widget), QString::fromLatin1(row.text));
        }
        // Labels must stay out of the focus chain and be exactly as large as their text needs.
        // StaticText8 is exempt: its text is empty and its size is fixed at 4 x 4, as the size
        // table below states.
        if (qobject_cast<QLabel*>(row.widget)) {
            EXPECT_EQ(row.widget->focusPolicy(), Qt::NoFocus);
            if (row.widget != panel->StaticText8()) {
                EXPECT_EQ(row.widget->size(), row.widget->sizeHint());
            }
        }
    }
    // The credit: a sign and a line of text of our own.
    EXPECT_EQ(panel->StaticText20()->text().size(), 1);
    EXPECT_FALSE(panel->StaticText21()->text().isEmpty());

    const struct {
        QWidget* widget;
        QSize size;
    } sizes[] = {
        { panel->Button2(), { 60, 27 } }, { panel->Start_Button(), { 59, 27 } }, { panel->Button1(), { 59, 27 } },
        { panel->EditX1(), { 40, 21 } },  { panel->EditY2(), { 40, 21 } },       { panel->EditR0(), { 46, 21 } },
        { panel->EditV2(), { 46, 21 } },  { panel->TrackBar1(), { 45, 120 } },   { panel->StaticText8(), { 4, 4 } },
    };
    for (const auto& s : sizes) EXPECT_EQ(s.widget->size(), s.size) << s.widget->objectName().toStdString();

    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Control panel"));
    EXPECT_EQ(Draw2D->windowTitle(), QStringLiteral("Vantorel"));
    EXPECT_FALSE(panel->EditY2()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), panel->Start_Button());  // first in the tab order
    for (QPushButton* b : { panel->Button2(), panel->Start_Button(), panel->Button1() }) {
        EXPECT_FALSE(b->autoDefault());
        EXPECT_FALSE(b->isDefault());
    }
    // Without a window manager there is no frame: the designed outer size is the client's.
    EXPECT_EQ(panel->frameGeometry(), QRect(15, 41, 276, 376));
}

TEST_F(PanelTest, FontsHaveTheDesignedCharacterHeights)
{
    // Heights are in pixels, not points, so they do not depend on the screen's resolution.
    const struct {
        QWidget* widget;
        int pixels;
    } rows[] = {
        { panel->EditX1(), 10 },       { panel->Button2(), 10 },      { panel->StaticText5(), 15 },
        { panel->StaticText12(), 15 }, { panel->StaticText18(), 19 }, { panel->StaticText19(), 19 },
        { panel->StaticText20(), 9 },  { panel->StaticText21(), 9 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.widget->objectName().toStdString());
        // QFontInfo describes the font that the system really matched, where QFont would only
        // repeat what was asked for. A missing face or a substituted size therefore shows up here.
        EXPECT_EQ(QFontInfo(row.widget->font()).pixelSize(), row.pixels);
    }
    EXPECT_EQ(panel->StaticText18()->palette().color(QPalette::Window), QColor(Qt::white));
    // A child label normally lets its parent's background show through. Without the auto-fill flag
    // the white Window colour checked above would be set but never painted.
    EXPECT_TRUE(panel->StaticText18()->autoFillBackground());
}

TEST_F(PanelTest, TabWalksTheDesignedOrderAndSkipsTheDerivedTop)
{
    // There are 14 stops, so 15 steps end on Start_Button again and prove that the chain closes.
    // The name is noted before the key is pressed, and each key goes to whatever has the focus at
    // that moment. EditY2 is disabled and must not turn up in the list.
    panel->Start_Button()->setFocus();
    QStringList walked;
    for (int i = 0; i < 15; ++i) {
        walked << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(walked.join(' '),
              QStringLiteral("Start_Button Button1 EditX1 EditX2 EditY1 EditR2 Button2 EditR0 EditP "
                             "EditN EditR1 EditV1 EditV2 TrackBar1 Start_Button"));
    // A field reached with Tab selects its whole text.
    panel->Button1()->setFocus();
    // The field has to be entered with a real Tab key: Qt selects the whole text of a line edit
    // because of the Tab focus reason, which a plain setFocus() call does not carry.
    QTest::keyClick(panel->Button1(), Qt::Key_Tab);
    EXPECT_EQ(panel->EditX1()->selectedText(), QStringLiteral("-25"));
}

TEST_F(PanelTest, LeavingAnXOrYFieldDerivesTheTop)
{
    // Nothing derived yet: the start text.
    EXPECT_EQ(panel->EditY2()->text(), QStringLiteral("25"));
    // On the square 500 x 500 plane the expected top is y1 + (x2 - x1), written with two decimals.
    // For the mirrored row that is -25 + (-25 - 25) = -75.00. For the row with empty fields it is
    // 0 + (10 - 0) = 10.00.
    const struct {
        const char *x1, *x2, *y1, *top;
    } rows[] = {
        { "-25", "25", "-25", "25.00" },   // unchanged text still derives
        { "0", "10", "0", "10.00" },
        { "25", "-25", "-25", "-75.00" },  // mirrored
        { "", "10", "", "10.00" },          // empty fields count as 0, without a report
    };
    QLineEdit* const fields[] = { panel->EditX1(), panel->EditX2(), panel->EditY1() };
    for (const auto& row : rows) {
        // The three fields follow one another in the tab order, so Tab from one puts the focus on
        // the next, and the setFocus() of the following pass leaves no x or y field. Each pass
        // thus sees the derivation caused by its own Tab key.
        for (QLineEdit* from : fields) {
            SCOPED_TRACE(std::string(row.x1) + " " + row.x2 + " " + row.y1 + " from "
                         + from->objectName().toStdString());
            panel->EditX1()->setText(QString::fromLatin1(row.x1));
            panel->EditX2()->setText(QString::fromLatin1(row.x2));
            panel->EditY1()->setText(QString::fromLatin1(row.y1));
            // A text that no derivation can produce, so that a top written again with the same
            // value is told apart from one left untouched. The first row needs this, as its fields
            // hold their start texts.
            panel->EditY2()->setText(QStringLiteral("?"));
            from->setFocus();
            QTest::keyClick(from, Qt::Key_Tab);
            // Makes sure the key really took the focus away; otherwise a wrong top below could not
            // be told from a Tab that did nothing.
            EXPECT_NE(QApplication::focusWidget(), from);
            EXPECT_EQ(panel->EditY2()->text(), QString::fromLatin1(row.top));
        }
    }
    EXPECT_TRUE(Reports().empty());

    // Leaving another field derives nothing.
    panel->EditY2()->setText(QStringLiteral("?"));
    panel->EditR0()->setFocus();
    QTest::keyClick(panel->EditR0(), Qt::Key_Tab);
    EXPECT_EQ(panel->EditY2()->text(), QStringLiteral("?"));
}

TEST_F(PanelTest, TheTopIsDerivedBeforeAClickOnSettingIsHandled)
{
    // The focus must be in the field before the click, because it is the loss of focus that
    // derives the top. The mouse press moves the focus to the button, and the set-up follows on
    // the release. With x from -25 to 35 the top becomes -25 + 60 = 35.00.
    panel->EditX2()->setFocus();
    panel->EditX2()->setText(QStringLiteral("35"));
    QTest::mouseClick(panel->Button2(), Qt::LeftButton);
    EXPECT_EQ(panel->EditY2()->text(), QStringLiteral("35.00"));
    // The set-up read the derived top: one world unit spans as many pixels up as across.
    EXPECT_EQ(panel->State.Draw2D.Y2, 35.0);
    EXPECT_DOUBLE_EQ(panel->State.Draw2D.ScaleY, panel->State.Draw2D.ScaleX);
}

TEST_F(PanelTest, LeavingForAnotherWindowDerivesOnlyWhenTheFocusMovesOnInThePanel)
{
    // With these texts a derivation would give 0 + (10 - 0) = 10.00, so a top that still reads 25
    // proves that none has taken place yet.
    panel->EditX1()->setFocus();
    panel->EditX1()->setText(QStringLiteral("0"));
    panel->EditX2()->setText(QStringLiteral("10"));
    panel->EditY1()->setText(QStringLiteral("0"));

    Draw2D->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Draw2D));
    EXPECT_EQ(panel->EditY2()->text(), QStringLiteral("25"));

    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
    // The panel keeps its focus widget while another window is active. Coming back therefore
    // counts neither as leaving the field nor as a reason to derive.
    EXPECT_EQ(QApplication::focusWidget(), panel->EditX1());
    EXPECT_EQ(panel->EditY2()->text(), QStringLiteral("25"));

    QTest::mouseClick(panel->EditR0(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), panel->EditR0());
    EXPECT_EQ(panel->EditY2()->text(), QStringLiteral("10.00"));
}

TEST_F(PanelTest, TheTopFollowsTheClientSizeOfAResizedPlane)
{
    // The events are processed so that the window has handled its new size before the top is
    // derived from it. The picture must keep its 500 x 500 pixels, which the next two checks
    // confirm.
    Draw2D->resize(600, 400);
    QCoreApplication::processEvents();
    // Resizing the window leaves the picture alone.
    EXPECT_EQ(panel->State.Draw2D.Image().Width(), 500);
    EXPECT_EQ(panel->State.Draw2D.Image().Height(), 500);

    panel->EditX1()->setText(QStringLiteral("0"));
    panel->EditX2()->setText(QStringLiteral("1"));
    panel->EditY1()->setText(QStringLiteral("0"));
    panel->EditX1()->setFocus();
    QTest::keyClick(panel->EditX1(), Qt::Key_Tab);
    // The ratio comes from the window's client area, not from the picture: 0 + 1 * 400 / 600 =
    // 0.67, where the square picture would have given 1.00.
    EXPECT_EQ(panel->EditY2()->text(), QStringLiteral("0.67"));

    // click() presses the button without moving the focus, so no further derivation comes between
    // the text checked above and the set-up. The set-up reads the field's text, hence exactly the
    // rounded 0.67 and not two thirds.
    panel->Button2()->click();
    EXPECT_EQ(panel->State.Draw2D.Y2, 0.67);
}

TEST_F(PanelTest, AnErrorInTheDerivedTopIsReportedAndKeepsTheOldTop)
{
    // The title of the error box is made from the program file, so a known name is set for the
    // length of the provoked error. It is put back right after the key press, before the first
    // ASSERT, so that a failure cannot leave it set for later tests.
    rollograph::app::SetProgramFile(QStringLiteral("/opt/rollo/ROLLO.GRAPH.exe"));
    // The difference x2 - x1 is 2e308, above the largest double of about 1.8e308, so the
    // derivation ends in an overflow before a new top can be written.
    panel->EditX1()->setText(QStringLiteral("-1e308"));
    panel->EditX2()->setText(QStringLiteral("1e308"));
    panel->EditX2()->setFocus();
    QTest::keyClick(panel->EditX2(), Qt::Key_Tab);
    rollograph::app::SetProgramFile(QString());

    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].title, QStringLiteral("Rollo"));
    EXPECT_EQ(Reports()[0].text, QStringLiteral("Floating point overflow."));
    EXPECT_EQ(panel->EditY2()->text(), QStringLiteral("25"));
    // The program goes on: the focus has moved on, and the next field works.
    EXPECT_EQ(QApplication::focusWidget(), panel->EditY1());
}

TEST(ErrorBox, TitleComesFromTheProgramFileName)
{
    // The title is the part after the last slash, cut at its first dot, with the first character
    // kept and the rest in small letters. "Rollo.Graph.EXE" gives "Rollo". A colon does not
    // separate, so "C:ROLLOGRAPH" keeps its C and becomes "C:rollograph". A name that begins with
    // a dot leaves nothing.
    const struct {
        const char *file, *title;
    } rows[] = {
        { "rollograph", "rollograph" },
        { "/usr/local/bin/rollograph", "rollograph" },
        { "/x/ROLLO.exe", "Rollo" },
        { "C:ROLLOGRAPH", "C:rollograph" },
        { "./dir.d/Rollo.Graph.EXE", "Rollo" },
        { "/x/.hidden", "" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(rollograph::app::ApplicationTitle(QString::fromLatin1(row.file)), QString::fromLatin1(row.title))
            << row.file;
    // The stop is added only where it is missing, so a message that already ends in one is not
    // given a second.
    EXPECT_EQ(rollograph::app::WithFullStop(QStringLiteral("Floating point overflow")),
              QStringLiteral("Floating point overflow."));
    EXPECT_EQ(rollograph::app::WithFullStop(QStringLiteral("Done.")), QStringLiteral("Done."));
}

TEST_F(PanelTest, TogglesFlipTheirFlagsAndCaptions)
{
    using M = rollograph::Mechanism;
    // The start values agree with the design captions.
    EXPECT_FALSE(panel->State.Inside1);
    EXPECT_TRUE(panel->State.Inside2);
    EXPECT_TRUE(panel->State.Plus1);
    EXPECT_TRUE(panel->State.Plus2);

    // The flag is a pointer to member, so one loop serves all four switches. The captions are
    // those after the first and the second click. For the circles the second one lacks the space
    // of the design text: "1. Circ Out" comes back as "1.Circ Out".
    const struct {
        ClickLabel* label;
        bool M::*flag;
        const char *first, *second;
    } rows[] = {
        { panel->StaticText12(), &M::Inside1, "1.Circ In", "1.Circ Out" },
        { panel->StaticText3(), &M::Inside2, "2.Circ Out", "2.Circ In" },
        { panel->StaticText18(), &M::Plus1, " -", " +" },
        { panel->StaticText19(), &M::Plus2, " -", " +" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label->objectName().toStdString());
        const bool start = panel->State.*row.flag;
        QTest::mouseClick(row.label, Qt::LeftButton);
        EXPECT_EQ(panel->State.*row.flag, !start);
        EXPECT_EQ(row.label->text(), QString::fromLatin1(row.first));
        // The captions differ in length, so a label must be fitted again after each change or the
        // longer one would be cut off.
        EXPECT_EQ(row.label->size(), row.label->sizeHint());
        QTest::mouseClick(row.label, Qt::LeftButton);
        EXPECT_EQ(panel->State.*row.flag, start);
        EXPECT_EQ(row.label->text(), QString::fromLatin1(row.second));
    }
    // Other labels ignore clicks; the toggles draw nothing.
    QTest::mouseClick(panel->StaticText14(), Qt::LeftButton);
    EXPECT_EQ(panel->StaticText14()->text(), QStringLiteral("Speed"));
    // The middle of the plane is still white: a changed flag shows in the picture only once a
    // command draws with it.
    EXPECT_EQ(panel->State.Draw2D.Image().Pixel(250, 250), 0xFFFFFFu);

    // A press that leaves the label before the release is no click.
    QTest::mousePress(panel->StaticText12(), Qt::LeftButton);
    // The release point lies outside the label, above and to the left of its corner. The caption
    // expected next is the one the second click in the loop left behind.
    QTest::mouseRelease(panel->StaticText12(), Qt::LeftButton, { }, QPoint(-5, -5));
    EXPECT_EQ(panel->StaticText12()->text(), QStringLiteral("1.Circ Out"));
}

// The four switches from the keyboard, on either window and in the menu that both share:
// the same commands as the clicks (recorded, undone by Ctrl+Z), the entries checked as the
// state is; a screen reader hears what each switches (its name) and its state (its
// description, the caption as it stands).
TEST_F(PanelTest, TogglesSwitchFromTheKeyboardAndSayTheirState)
{
    using M = rollograph::Mechanism;
    using rollograph::Toggle;
    // The word is the line that the command adds to the recipe, the entry is the menu text, and
    // the name is what a screen reader announces.
    const struct {
        Toggle toggle;
        ClickLabel* label;
        bool M::*flag;
        Qt::Key key;
        const char *entry, *name, *word;
    } rows[] = {
        { Toggle::SetUvnitrR1, panel->StaticText12(), &M::Inside1, Qt::Key_1, "Circle 1 Rolls Inside",
          "Circle 1 rolls inside or outside", "SetUvnitrR1" },
        { Toggle::SetUvnitrR2, panel->StaticText3(), &M::Inside2, Qt::Key_2, "Circle 2 Rolls Inside",
          "Circle 2 rolls inside or outside", "SetUvnitrR2" },
        { Toggle::SetSmysl1, panel->StaticText18(), &M::Plus1, Qt::Key_3, "Circle 1 Turns +", "Circle 1 turning direction",
          "SetSmysl1" },
        { Toggle::SetSmysl2, panel->StaticText19(), &M::Plus2, Qt::Key_4, "Circle 2 Turns +", "Circle 2 turning direction",
          "SetSmysl2" },
    };
    // Compares every place that shows a switch with the same expected state: the flag, the
    // caption, the spoken description and the menu's check mark. The description is trimmed, so "
    // +" is read as "+". The caption is converted with its explicit length and needs no
    // terminating zero.
    const auto stateIs = [&](const auto& row, bool on) {
        EXPECT_EQ(panel->State.*row.flag, on);
        const QString caption = QString::fromUtf8(panel->Model().Caption(row.toggle).data(),
                                                  qsizetype(panel->Model().Caption(row.toggle).size()));
        EXPECT_EQ(row.label->text(), caption);
        EXPECT_EQ(row.label->accessibleDescription(), caption.trimmed());
        EXPECT_EQ(panel->ToggleAction(row.toggle)->isChecked(), on);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.word);
        EXPECT_EQ(row.label->accessibleName(), QString::fromLatin1(row.name));
        QAction* entry = panel->ToggleAction(row.toggle);
        EXPECT_EQ(entry->text(), QString::fromLatin1(row.entry));
        EXPECT_TRUE(entry->isCheckable());
        // Each row switches four times, by the key on the panel, by the key on the plane, from the
        // menu and by the undo, and so ends where it began. Inside2, for example, goes from true
        // to false, true, false and back to true.
        const bool start = panel->State.*row.flag;
        stateIs(row, start);

        // On the panel, an edit field focused: the field keeps its text, the switch switches.
        panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
        panel->EditR0()->setFocus();
        QTest::keyClick(panel->EditR0(), row.key, Qt::ControlModifier);
        stateIs(row, !start);
        EXPECT_EQ(panel->EditR0()->text(), QStringLiteral("10"));
        // The command must be the last line of the recipe, which shows that the key press was
        // recorded and did not merely change the flag.
        EXPECT_TRUE(panel->RecipeText().ends_with(std::string(row.word) + "\n"));
        // On the plane.
        Draw2D->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Draw2D));
        QTest::keyClick(Draw2D, row.key, Qt::ControlModifier);
        stateIs(row, start);
        // From the menu, checked as the state is.
        QMenu* menu = apptest::PlaneMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->actions().contains(entry));
        menu->hide();
        entry->trigger();
        stateIs(row, !start);
        // Undone as a click is.
        panel->Start_Button()->setFocus();
        panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel));
        QTest::keyClick(panel, Qt::Key_Z, Qt::ControlModifier);
        // The undo need not be complete when the key press returns. The state is read only after
        // no figure is being opened any more, with 20 seconds as the limit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->OpeningFigure() == nullptr; }, 20000));
        stateIs(row, start);
    }
    // The copyright sign is a character of a symbol face; it is named for what it says.
    EXPECT_EQ(panel->StaticText20()->accessibleName(), QStringLiteral("Copyright"));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PanelTest, SliderRunsFromOneAtTheTopWithArrowAndPageKeys)
{
    QSlider* s = panel->TrackBar1();
    EXPECT_EQ(s->minimum(), 1);
    EXPECT_EQ(s->maximum(), 10);
    EXPECT_EQ(s->value(), 1);
    EXPECT_EQ(s->tickPosition(), QSlider::TicksRight);
    s->setFocus();
    // Each step starts from the value the one before it left. An arrow moves by 1 and a page key
    // by 2, so 2 goes to 4 on Page Down. Up at 1 and Down at 10 stay at the ends. Down raises the
    // value, the reverse of a plain vertical QSlider.
    const struct {
        Qt::Key key;
        int value;
    } steps[] = {
        { Qt::Key_Down, 2 }, { Qt::Key_PageDown, 4 }, { Qt::Key_Up, 3 },     { Qt::Key_PageUp, 1 },
        { Qt::Key_Up, 1 },   { Qt::Key_End, 10 },     { Qt::Key_Down, 10 },  { Qt::Key_Home, 1 },
    };
    for (const auto& step : steps) {
        QTest::keyClick(s, step.key);
        EXPECT_EQ(s->value(), step.value) << step.key;
    }
    // Position 1 is drawn at the top, where "max" stands: a step from 1 to 2 changes pixels
    // above those that a step from 9 to 10 changes.
    const auto changedRows = [s](int from, int to) {
        s->setValue(from);
        const QImage a = s->grab().toImage();
        s->setValue(to);
        const QImage b = s->grab().toImage();
        int first = -1;
        for (int y = 0; y < a.height() && first < 0; ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    first = y;
                    break;
                }
        return first;
    };
    const int nearOne = changedRows(1, 2), nearTen = changedRows(9, 10);
    // Without this check a result of -1, meaning that nothing changed, would pass the next
    // comparison. At a height of 120 the first step must show above row 40 and the last one below
    // row 60.
    ASSERT_GE(nearOne, 0);
    EXPECT_LT(nearOne, s->height() / 3);
    EXPECT_GT(nearTen, s->height() / 2);
}

TEST_F(PanelTest, TimerTicksFirstAfterASecondThenAtTheSliderPace)
{
    // Running since the panel was made, a second to its first tick.
    EXPECT_FALSE(panel->State.Ticked);
    EXPECT_EQ(panel->Timer1()->interval(), 1000);
    EXPECT_TRUE(panel->Timer1()->isActive());
    EXPECT_EQ(panel->Timer1()->timerType(), Qt::PreciseTimer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->State.Ticked; }, 60000));
    // The first tick replaces the opening second by the slider's pace, 20 ms for each position: 20
    // at position 1, and 100 at position 5 further down.
    EXPECT_EQ(panel->Timer1()->interval(), 20);
    EXPECT_TRUE(panel->Timer1()->isActive());

    // A new slider position takes effect at the next tick.
    panel->TrackBar1()->setValue(5);
    EXPECT_EQ(panel->Timer1()->interval(), 20);
    // The handler is called directly in place of a real tick. No events are processed between
    // these lines, so the timer itself cannot set the flag or change the interval in between.
    panel->State.Ticked = false;
    panel->Timer1Timer();
    EXPECT_TRUE(panel->State.Ticked);
    EXPECT_EQ(panel->Timer1()->interval(), 100);

    // A tick that finds the period unchanged leaves the running period alone: the time to the
    // next tick goes on shrinking rather than starting again from the whole period.
    panel->Timer1()->start(100);
    // Waits until a good part of the period is used up. Had the handler started the timer again,
    // close to 100 ms would remain, clearly more than the value under 90 noted here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Timer1()->remainingTime() < 90; }, 60000));
    const int remaining = panel->Timer1()->remainingTime();
    panel->State.Ticked = false;
    panel->Timer1Timer();
    EXPECT_TRUE(panel->State.Ticked);
    EXPECT_LE(panel->Timer1()->remainingTime(), remaining);
}

TEST_F(PanelTest, MinimisingThePlaneTakesThePanelAlongButNotTheOtherWay)
{
    Draw2D->showMinimized();
    EXPECT_TRUE(panel->isMinimized());
    Draw2D->showNormal();
    EXPECT_FALSE(Draw2D->isMinimized());
    EXPECT_FALSE(panel->isMinimized());
    EXPECT_TRUE(panel->isVisible());

    panel->showMinimized();
    EXPECT_FALSE(Draw2D->isMinimized());
    // Brings the panel back to its normal state, so that the close below starts from an ordinary
    // visible window.
    panel->showNormal();

    // A panel closed (hidden) before stays hidden through the plane's minimising.
    panel->close();
    Draw2D->showMinimized();
    Draw2D->showNormal();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(Draw2D->isVisible());
}

// Maximising, full screen and minimising keep their state: the panel's fitting of its outer
// frame leaves a window alone outside its normal state, and restoring gives back the designed
// frame where it stood.
TEST_F(PanelTest, WindowStatesHoldAndRestoringGivesBackTheDesignedFrame)
{
    const struct {
        const char* name;
        Qt::WindowState state;
        bool fillsTheScreen;
    } rows[] = {
        { "maximised", Qt::WindowMaximized, true },
        { "full screen", Qt::WindowFullScreen, true },
        { "minimised", Qt::WindowMinimized, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Every state starts from the same known place, away from the screen's corner, so a frame
        // that is restored to the wrong position cannot match by chance.
        panel->move(120, 160);
        QCoreApplication::processEvents();
        const QRect designed(120, 160, 276, 376);
        ASSERT_EQ(panel->frameGeometry(), designed);

        panel->setWindowState(row.state);
        // Lets the event loop run for a moment, so that any fitting of the frame put off to a
        // later event has happened before the checks.
        QTest::qWait(20);
        EXPECT_EQ(panel->windowState() & row.state, row.state);
        if (row.fillsTheScreen) {
            // A full-screen window covers the whole screen, while a maximised one leaves out the
            // areas that the desktop reserves, such as a task bar.
            const QRect screen = row.state == Qt::WindowFullScreen ? panel->screen()->geometry()
                                                                   : panel->screen()->availableGeometry();
            EXPECT_EQ(panel->frameGeometry(), screen);
        }

        panel->setWindowState(Qt::WindowNoState);
        QTest::qWait(20);
        // Only these three bits are tested, because the window state also carries a bit for the
        // active window, which may be set.
        EXPECT_EQ(panel->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized), 0);
        EXPECT_EQ(panel->frameGeometry(), designed);
    }
}

// The plane knows its companion only as a window: it offers it back while it is off screen,
// asks for it through a signal, and minimises and restores it along with itself.
TEST(PlaneCompanion, ThePlaneAsksForItsCompanionThroughASignal)
{
    // The plane and the services are declared before the window that is built on them, so they are
    // destroyed after it.
    rollograph::Plane plane;
    rollograph::app::Services services;
    TDraw2D window(plane, services);
    window.SetPlaneSize(50, 50);
    auto* companion = new QWidget();
    companion->show();
    window.SetCompanion(companion);
    QSignalSpy asked(&window, &TDraw2D::showControlPanelRequested);

    // Opens the context menu by sending the event straight to the window, closes it again and
    // returns the entry, or null if there is no menu or no such entry. Whether the entry is
    // enabled reflects the companion's visibility at that opening, so the menu is opened anew
    // after each change.
    const auto showEntry = [&window]() -> QAction* {
        const QPoint at(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, window.mapToGlobal(at));
        QApplication::sendEvent(&window, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return nullptr;
        menu->hide();
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Show Control Panel")) return action;
        return nullptr;
    };
    QAction* show = showEntry();
    ASSERT_NE(show, nullptr);
    EXPECT_FALSE(show->isEnabled());
    companion->close();
    EXPECT_TRUE(showEntry()->isEnabled());
    // The action found at the first opening is used again here. It has been enabled by the second
    // opening, and a disabled action would ignore the trigger.
    show->trigger();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_FALSE(companion->isVisible());  // the plane only asks

    // The companion was closed above and must be visible again before it can be minimised along
    // with the plane.
    companion->show();
    window.showMinimized();
    EXPECT_TRUE(companion->isMinimized());
    window.showNormal();
    EXPECT_FALSE(companion->isMinimized());

    // A companion that is gone is neither offered nor taken along.
    delete companion;
    EXPECT_FALSE(showEntry()->isEnabled());
    window.showMinimized();
    window.showNormal();
    // The count is still that of the single trigger: neither opening the menu nor minimising and
    // restoring the plane asks for the panel.
    EXPECT_EQ(asked.count(), 1);
}
