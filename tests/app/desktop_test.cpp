// The desktop's habits at the windows: Escape and the plane's Stop end an animation where it
// stands (recorded, so the twin agrees), Ctrl+Q quits as Exit does, About shows the version
// and licence, a disabled menu entry says why, and the program's own command line: a FILE
// opened after start-up, -h, unknown options.
#include "app_test_support.h"

#include "app/about.h"
#include "app/application.h"
#include "app/error_report.h"
#include "app/sheet_items_panel.h"
#include "app/sheet_window.h"
#include "core/recipe/recipe.h"
#include "core/recipe/session.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>

#include <cstdio>
#include <functional>
#include <stdexcept>

using apptest::PanelTest;
using apptest::Reports;
using apptest::RunChild;

using apptest::MenuAction;
using apptest::PlaneMenu;

namespace {

// The picture the recipe draws, replayed without windows.
rollograph::Bitmap TwinPicture(const std::string& recipeText)
{
    std::string why;
    const std::optional<rollograph::Recipe> recipe = rollograph::ReadRecipe(recipeText, why);
    EXPECT_TRUE(recipe) << why;
    rollograph::Session twin;
    if (recipe) {
        EXPECT_TRUE(rollograph::RunRecipe(twin, *recipe, why)) << why;
    }
    return twin.mechanism().Draw2D.Image();
}

class StopTest : public PanelTest {
protected:
    // Starts an animation of half a turn and runs `press` on its tenth tick; returns once the
    // animation has returned.
    void AnimateAndPress(const std::function<void()>& press)
    {
        SteppedTimer();
        panel->EditN()->setText(QStringLiteral("0.5"));
        panel->Button2()->click();
        ticks = 0;
        const QMetaObject::Connection tick = QObject::connect(panel->Timer1(), &QTimer::timeout, panel, [&] {
            if (++ticks == 10) QTimer::singleShot(0, panel, press);
        });
        panel->Start_Button()->click();
        QObject::disconnect(tick);
    }
    int ticks = 0;
};

} // namespace

// Escape on either window, or the plane's Stop, ends the animation at once; the recipe holds the
// Stop in the wait where it came, and draws exactly the picture that stands.
TEST_F(StopTest, EscapeOnEitherWindowAndTheMenuEndTheAnimationWhereItStands)
{
    const struct {
        const char* name;
        std::function<void()> press;
    } rows[] = {
        { "Escape on the panel", [] { QTest::keyClick(Control_Panel, Qt::Key_Escape); } },
        { "Escape on the plane", [] { QTest::keyClick(Draw2D, Qt::Key_Escape); } },
        { "the plane's menu",
          [] {
              QMenu* menu = PlaneMenu();
              ASSERT_NE(menu, nullptr);
              QAction* stop = MenuAction(menu, QStringLiteral("Stop"));
              ASSERT_NE(stop, nullptr);
              EXPECT_TRUE(stop->isEnabled());
              menu->hide();
              stop->trigger();
          } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        AnimateAndPress(row.press);
        EXPECT_LT(ticks, 20) << "the animation ran on after the Stop";
        EXPECT_FALSE(panel->Model().Animating());
        const std::string recipe = panel->RecipeText();
        EXPECT_NE(recipe.find(":Stop\n"), std::string::npos) << recipe;
        EXPECT_TRUE(TwinPicture(recipe) == panel->State.Draw2D.Image()) << recipe;
        // Undo takes the stopped Start back whole; redo brings the stopped picture again.
        const rollograph::Bitmap stopped = panel->State.Draw2D.Image();
        ASSERT_TRUE(panel->Model().Undo());
        ASSERT_TRUE(panel->Model().Redo());
        EXPECT_TRUE(panel->State.Draw2D.Image() == stopped);
    }
    EXPECT_TRUE(Reports().empty());
}

// While nothing runs, Stop does nothing, records nothing, and the menu says why it is greyed out.
TEST_F(StopTest, WithoutAnAnimationStopIsGreyedOutAndSaysWhy)
{
    panel->Button2()->click();
    const std::string before = panel->RecipeText();
    QTest::keyClick(panel, Qt::Key_Escape);
    QTest::keyClick(Draw2D, Qt::Key_Escape);
    EXPECT_EQ(panel->RecipeText(), before);

    QMenu* menu = PlaneMenu();
    ASSERT_NE(menu, nullptr);
    QAction* stop = MenuAction(menu, QStringLiteral("Stop"));
    ASSERT_NE(stop, nullptr);
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(menu->toolTipsVisible());
    EXPECT_EQ(stop->toolTip(), QStringLiteral("No animation is running: Start runs one"));
    EXPECT_EQ(stop->statusTip(), stop->toolTip());
    menu->hide();
}

TEST_F(PanelTest, AboutShowsTheVersionTheLicenceAndWhatTheProgramDoesOverItsWindow)
{
    QMenu* menu = PlaneMenu();
    ASSERT_NE(menu, nullptr);
    QAction* about = MenuAction(menu, QStringLiteral("About Rollograph"));
    ASSERT_NE(about, nullptr);
    menu->hide();
    about->trigger();
    QMessageBox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
        return box != nullptr;
    }));
    EXPECT_EQ(box->parentWidget(), Draw2D);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("About Rollograph"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    for (const char* part : { "Rollograph " ROLLOGRAPH_VERSION, "MIT License",
                              "Animate a two-stage rolling-circle mechanism and draw the trace of its pen." })
        EXPECT_TRUE(box->text().contains(QString::fromLatin1(part))) << part;
    // Asked again while it is open: the same box, brought up.
    rollograph::app::ShowAbout(services, panel);
    int boxes = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(w) && w->isVisible()) ++boxes;
    EXPECT_EQ(boxes, 1);
    box->accept();
}

// The panel's tooltip of the closing turns is on its label too, and the plane's greyed-out entry
// gives the reason.
TEST_F(PanelTest, ClosingTurnsSayWhyOnTheLabelAndTheGreyedOutEntry)
{
    EXPECT_EQ(panel->StaticText11()->toolTip(), panel->EditN()->toolTip());
    panel->EditR1()->setText(QStringLiteral("0"));
    EXPECT_EQ(panel->StaticText11()->toolTip(), QStringLiteral("Cannot tell when the figure closes: the radius of circle 1 is zero."));
    QMenu* menu = PlaneMenu();
    ASSERT_NE(menu, nullptr);
    QAction* closing = MenuAction(menu, QStringLiteral("Turns to Close the Figure"));
    ASSERT_NE(closing, nullptr);
    EXPECT_FALSE(closing->isEnabled());
    EXPECT_EQ(closing->toolTip(), panel->EditN()->toolTip());
    EXPECT_EQ(closing->statusTip(), panel->EditN()->toolTip());
    menu->hide();
}

namespace {

void Say(const QString& text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

const bool registered = [] {
    // Ctrl+Q on the window named in ROLLOGRAPH_QUIT_ON, after the start-up.
    apptest::RegisterScenario("ctrl-q", [] {
        QTimer::singleShot(100, [] {
            QWidget* window = qEnvironmentVariable("ROLLOGRAPH_QUIT_ON") == QStringLiteral("plane")
                                  ? static_cast<QWidget*>(Draw2D)
                                  : static_cast<QWidget*>(Control_Panel);
            // The key reaches a window's shortcuts only once it is active, which on a busy
            // machine can come after this timer.
            window->activateWindow();
            if (!QTest::qWaitForWindowActive(window)) Say(QStringLiteral("the window is not active"));
            Say(QStringLiteral("pressing Ctrl+Q"));
            QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
            Say(QStringLiteral("still running"));
        });
        rollograph::app::Services services;
        apptest::CollectReports(services);
        const int code = rollograph::app::RunProgram(services);
        Say(QStringLiteral("event loop ended"));
        return code;
    });
    // The program started with the file in ROLLOGRAPH_OPEN: what the panel shows once it is open,
    // and the warnings it gave.
    apptest::RegisterScenario("open-file-argument", [] {
        rollograph::app::Services services;
        apptest::CollectReports(services);
        services.dialogs.warn = [](QWidget* parent, const QString&, const QString& text) {
            Say(QStringLiteral("warning over %1: %2").arg(parent ? parent->windowTitle() : QStringLiteral("nothing"), text));
        };
        QTimer::singleShot(100, [] {
            if (!QTest::qWaitFor([] { return Control_Panel->OpeningFigure() == nullptr; }, 10000)) Say(QStringLiteral("still opening"));
            Say(QStringLiteral("EditN %1, undo %2").arg(Control_Panel->EditN()->text(),
                                                        QString::fromStdString(Control_Panel->Model().UndoName().value_or("none"))));
            Draw2D->close();
        });
        return rollograph::app::RunProgram(services, qEnvironmentVariable("ROLLOGRAPH_OPEN"));
    });
    // The program started with the sheet in ROLLOGRAPH_OPEN: the Sheet's title and items once
    // it has read it, and the warnings it gave.
    apptest::RegisterScenario("open-sheet-argument", [] {
        rollograph::app::Services services;
        apptest::CollectReports(services);
        services.dialogs.warn = [](QWidget* parent, const QString&, const QString& text) {
            Say(QStringLiteral("warning over %1: %2").arg(parent ? parent->windowTitle() : QStringLiteral("nothing"), text));
        };
        QTimer::singleShot(100, [] {
            rollograph::app::SheetWindow* sheet = nullptr;
            const bool read = QTest::qWaitFor([&sheet] {
                for (QWidget* window : QApplication::topLevelWidgets())
                    if (auto* found = qobject_cast<rollograph::app::SheetWindow*>(window); found && found->isVisible())
                        sheet = found;
                return sheet && sheet->Items().List()->count() > 0;
            }, 10000);
            if (sheet)
                Say(QStringLiteral("%1, %2 items").arg(sheet->windowTitle()).arg(sheet->Items().List()->count()));
            else
                Say(read ? QStringLiteral("no sheet") : QStringLiteral("no sheet shown"));
            Draw2D->close();
        });
        return rollograph::app::RunProgram(services, qEnvironmentVariable("ROLLOGRAPH_OPEN"));
    });
    return true;
}();

QProcessEnvironment Offscreen(const char* name = nullptr, const QString& value = QString())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (name) environment.insert(QString::fromLatin1(name), value);
    return environment;
}

} // namespace

TEST(Desktop, CtrlQOnEitherWindowQuitsAsExitDoes)
{
    for (const char* window : { "panel", "plane" }) {
        SCOPED_TRACE(window);
        const apptest::ChildRun run = RunChild("ctrl-q", 20000, Offscreen("ROLLOGRAPH_QUIT_ON", QString::fromLatin1(window)));
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0);
        // Exit ends the process at once: nothing returns into the event loop.
        EXPECT_EQ(run.output.toStdString(), "pressing Ctrl+Q\n");
    }
}

// rollograph FILE opens the figure as Open Figure does: the same step, the same warnings.
TEST(Desktop, AFileOnTheCommandLineOpensAfterStartUp)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString recipe = folder.filePath(QStringLiteral("figure.rollograph"));
    QFile file(recipe);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("rollograph-recipe 1\nEditN=0.25\nSetting\nStart\n@20:Stop\n");
    file.close();
    const QString missing = folder.filePath(QStringLiteral("missing.png"));
    const struct {
        QString file;
        std::string output;
    } rows[] = {
        { recipe, "EditN 0.25, undo Open Figure\n" },
        { missing, "warning over Control panel: Could not open \"" + QDir::toNativeSeparators(missing).toStdString() +
                       "\": no such file or directory.\nEditN 1, undo none\n" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file.toStdString());
        const apptest::ChildRun run = RunChild("open-file-argument", 20000, Offscreen("ROLLOGRAPH_OPEN", row.file));
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output.toStdString(), row.output);
    }
}

// rollograph FILE.rgsheet opens the sheet in the Sheet window, as its File > Open does.
TEST(Desktop, ASheetOnTheCommandLineOpensInTheSheet)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("two.rgsheet"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray recipe = "rollograph-recipe 1\nEditN=0.25\nSetting\nStart\n";
    QByteArray text = "rollograph-sheet 1\n";
    for (int i = 0; i < 2; ++i)
        text += "item\nrecipe " + QByteArray::number(recipe.size()) + "\n" + recipe + "end\n";
    file.write(text);
    file.close();
    QProcessEnvironment environment = Offscreen("ROLLOGRAPH_OPEN", path);
    // A data folder of its own: no sheet kept from another run comes up instead.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    const apptest::ChildRun run = RunChild("open-sheet-argument", 20000, environment);
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.toStdString(), "Sheet \u2014 two.rgsheet[*], 2 items\n");
}

// The program's own arguments: -h is --help, unknown options and a second file are usage
// errors on standard error with exit status 2, and Qt's options pass.
TEST(Desktop, CommandLineRefusesWhatItDoesNotKnow)
{
    const QString binary = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/rollograph");
    if (!QFile::exists(binary)) GTEST_SKIP() << "no program at " << binary.toStdString();
    const struct {
        QStringList args;
        int code;
        const char* out;  // the start of standard output
        const char* err;  // a part of standard error, "" for none
    } rows[] = {
        { { "-h" }, 0, "Usage: rollograph [OPTION]... [FILE]\n", "" },
        { { "a.png", "-style", "fusion", "--help" }, 0, "Usage: rollograph", "" },
        { { "--bogus" }, 2, "", "rollograph: unknown option '--bogus'\nusage: rollograph [OPTION]... [FILE]" },
        { { "--verison" }, 2, "", "unknown option '--verison'; did you mean '--version'?" },
        { { "--help=foo" }, 2, "", "option '--help' takes no value" },
        { { "-platform", "offscreen", "a.png", "b.png" }, 2, "", "more than one file: 'a.png' and 'b.png'" },
        { { "-platform=offscreen", "--version" }, 0, "rollograph " ROLLOGRAPH_VERSION "\n", "" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args.join(QLatin1Char(' ')).toStdString());
        QProcess child;
        child.start(binary, row.args);
        ASSERT_TRUE(child.waitForFinished(10000));
        EXPECT_EQ(child.exitCode(), row.code);
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        EXPECT_TRUE(*row.out == '\0' ? out.isEmpty() : out.startsWith(QString::fromLatin1(row.out))) << out.toStdString();
        const QString err = QString::fromLocal8Bit(child.readAllStandardError());
        if (*row.err == '\0') EXPECT_EQ(err, QString());
        else EXPECT_TRUE(err.contains(QString::fromLatin1(row.err))) << err.toStdString();
    }
}

TEST(Desktop, HelpTellsTheFileTheKeysAndExamples)
{
    const QString help = rollograph::app::HelpText();
    for (const char* part : { "[FILE]", "  -h, --help ", "Escape", "Ctrl+Q", "Shift+F10", "\nExamples:\n",
                              "  $ rollograph figure.png\n", "  2   an unknown option" })
        EXPECT_TRUE(help.contains(QString::fromLatin1(part))) << part;
}

// On either window, Shift+F10 and the Menu key open the one menu, at the middle of the window;
// a right click on the panel opens it too.
TEST_F(PanelTest, ShiftF10AndTheMenuKeyOpenTheMenuOnBothWindows)
{
    QMenu* planes = PlaneMenu();
    ASSERT_NE(planes, nullptr);
    planes->hide();
    for (QWidget* window : { static_cast<QWidget*>(Draw2D), static_cast<QWidget*>(panel) }) {
        for (const QKeyCombination keys : { QKeyCombination(Qt::ShiftModifier, Qt::Key_F10), QKeyCombination(Qt::Key_Menu) }) {
            SCOPED_TRACE(QKeySequence(keys).toString().toStdString() + " on " + window->windowTitle().toStdString());
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            // On the panel, also from an edit field, whose own menu is the right click's.
            if (window == panel) panel->EditR0()->setFocus();
            QTest::keyClick(window, keys.key(), keys.keyboardModifiers());
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_EQ(menu, planes);
            EXPECT_TRUE(menu->geometry().contains(window->mapToGlobal(window->rect().center())));
            menu->hide();
        }
    }
    const QPoint at(5, 200);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, panel->mapToGlobal(at));
    QApplication::sendEvent(panel, &click);
    EXPECT_EQ(QApplication::activePopupWidget(), planes);
    planes->hide();
}

// Both windows and the dialogs over them carry the program's icon, drawn from its SVG.
TEST_F(PanelTest, TheWindowsCarryTheProgramsIcon)
{
    rollograph::app::UseProgramIcon();
    const QImage icon = QApplication::windowIcon().pixmap(64, 64).toImage();
    ASSERT_FALSE(icon.isNull()) << "the SVG icon engine did not draw it";
    // Drawn, not blank.
    EXPECT_NE(icon.pixel(32, 32), icon.pixel(0, 0));
    QMessageBox box(panel);
    for (const QWidget* window : { static_cast<QWidget*>(panel), static_cast<QWidget*>(Draw2D),
                                   static_cast<QWidget*>(&box) }) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        EXPECT_EQ(window->windowIcon().pixmap(64, 64).toImage(), icon);
    }
    QApplication::setWindowIcon(QIcon());
}

// Every field has an accessible name, the words of its labels; the labels that switch
// something show a hand and say what they switch.
TEST_F(PanelTest, FieldsAreNamedAndTogglesLookClickable)
{
    const QStringList names = { "x From", "x To", "y From", "y To", "Course R", "Circle 1 r",
                                "Circle 2 r", "Length of the Pen", "No. of Turn", "Circle 1 Speed", "Circle 2 Speed" };
    const QLineEdit* edits[] = { panel->EditX1(), panel->EditX2(), panel->EditY1(), panel->EditY2(), panel->EditR0(), panel->EditR1(),
                                 panel->EditR2(), panel->EditP(),  panel->EditN(),  panel->EditV1(), panel->EditV2() };
    for (int i = 0; i < names.size(); ++i) EXPECT_EQ(edits[i]->accessibleName(), names[i]) << i;
    EXPECT_EQ(panel->TrackBar1()->accessibleName(), QStringLiteral("Animation Speed"));
    for (const ClickLabel* toggle : { panel->StaticText12(), panel->StaticText3(), panel->StaticText18(), panel->StaticText19() }) {
        SCOPED_TRACE(toggle->objectName().toStdString());
        EXPECT_EQ(toggle->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(toggle->toolTip().startsWith(QStringLiteral("Click to ")));
        EXPECT_FALSE(toggle->accessibleName().isEmpty());
    }
    EXPECT_TRUE(panel->StaticText12()->toolTip().contains(QStringLiteral("circle 1")));
    EXPECT_TRUE(panel->StaticText19()->toolTip().contains(QStringLiteral("circle 2")));
}

// The error box of a handler comes over the window the user was working in, as designed
// otherwise: the application's title, a stop icon, OK.
TEST_F(PanelTest, TheErrorBoxComesOverTheWindowTheUserWorksIn)
{
    services.dialogs.report = nullptr;
    for (QWidget* window : { static_cast<QWidget*>(Draw2D), static_cast<QWidget*>(panel) }) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QWidget* over = nullptr;
        bool critical = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            over = box->parentWidget();
            critical = box->icon() == QMessageBox::Critical && box->standardButtons() == QMessageBox::Ok;
            box->button(QMessageBox::Ok)->click();
        });
        rollograph::app::RunHandler(services, [] { throw std::runtime_error("Floating point division by zero"); });
        EXPECT_EQ(over, window);
        EXPECT_TRUE(critical);
    }
}
