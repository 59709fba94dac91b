// Undo and redo at the windows, the last figure kept, and figures pasted: the keys on both
// windows, the plane's menu naming the steps, undo during an animation, the process killed
// mid-animation and started again, every way out keeping the figure as it stands, a recipe
// beyond its limits and a data folder that is a file, the clipboard's recipe and image.
#include "app_test_support.h"

#include "app/application.h"
#include "app/last_figure.h"
#include "app/paste_figure.h"
#include "app/picture.h"
#include "core/panel_testing.h"
#include "core/recipe/quote.h"
#include "core/recipe/session.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>

#include <algorithm>
#include <csignal>
#include <random>
#include <cstdio>
#include <unistd.h>

using apptest::DialogTest;
using apptest::Reports;

using apptest::PlaneMenu;

namespace {

// The texts of the plane's menu's undo and redo entries, and whether each is enabled.
struct Entries {
    QString undo, redo;
    bool undoEnabled = false, redoEnabled = false;
};

Entries MenuEntries()
{
    Entries e;
    QMenu* menu = PlaneMenu();
    if (!menu) return e;
    const QList<QAction*> actions = menu->actions();
    e.undo = actions[0]->text();
    e.undoEnabled = actions[0]->isEnabled();
    e.redo = actions[1]->text();
    e.redoEnabled = actions[1]->isEnabled();
    menu->hide();
    return e;
}

// The words run as the panel runs them, for the twin.
std::vector<rollograph::Command> Words(std::initializer_list<const char*> words)
{
    std::vector<rollograph::Command> out;
    for (const char* w : words) {
        std::string why;
        out.push_back(*rollograph::ParseCommand(w, rollograph::TextForm::Raw, why));
    }
    return out;
}

class UndoTest : public DialogTest {
protected:
    bool RestoreEnds() { return QTest::qWaitFor([this] { return panel->OpeningFigure() == nullptr; }, 60000); }
    void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        Activate(window);
        // Not on an edit field, whose own undo and paste the keys would be.
        if (window == panel) panel->Start_Button()->setFocus();
        QTest::keyClick(window, key, modifiers);
        ASSERT_TRUE(RestoreEnds());
    }
    // The panel's state as the twin reaches it with `words`.
    rollograph::PanelState TwinState(const std::vector<rollograph::Command>& words)
    {
        rollograph::Session twin;
        EXPECT_FALSE(twin.Run(words));
        return twin.panel().State();
    }
};

TEST_F(UndoTest, KeysOnBothWindowsUndoAndRedoNamedSteps)
{
    panel->EditN()->setText(QStringLiteral("0.05"));
    panel->Button2()->click();
    QTest::mouseClick(panel->StaticText12(), Qt::LeftButton);
    panel->Start_Button()->click();
    const rollograph::PanelState started = panel->Model().State();
    EXPECT_EQ(MenuEntries().undo, QStringLiteral("Undo Start"));
    EXPECT_FALSE(MenuEntries().redoEnabled);

    struct Row {
        const char* name;
        QWidget* window;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* undo;  // the menu's undo entry afterwards
        const char* redo;
    };
    const Row rows[] = {
        { "Ctrl+Z on the panel", panel, Qt::Key_Z, Qt::ControlModifier, "Undo Circle 1 Inside", "Redo Start" },
        { "Ctrl+Z on the plane", Draw2D, Qt::Key_Z, Qt::ControlModifier, "Undo Setting", "Redo Circle 1 Inside" },
        { "Ctrl+Shift+Z on the plane", Draw2D, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier,
          "Undo Circle 1 Inside", "Redo Start" },
        { "Ctrl+Y on the panel", panel, Qt::Key_Y, Qt::ControlModifier, "Undo Start", "Redo" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Key(row.window, row.key, row.modifiers);
        const Entries e = MenuEntries();
        EXPECT_EQ(e.undo, QString::fromLatin1(row.undo));
        EXPECT_EQ(e.redo, QString::fromLatin1(row.redo));
    }
    // Back where it was, exactly, and the panel shows it.
    EXPECT_TRUE(panel->Model().State() == started);
    EXPECT_EQ(panel->StaticText12()->text(), QStringLiteral("1.Circ In"));

    // Undone twice: the set-up's picture with circle 1 outside again, fields and captions too.
    Key(panel, Qt::Key_Z, Qt::ControlModifier);
    Key(panel, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(panel->Model().State() == TwinState(Words({ "EditN=0.05", "Setting" })));
    EXPECT_EQ(panel->StaticText12()->text(), QStringLiteral("1. Circ Out"));
    // A new command drops what could be redone.
    panel->EditR0()->setText(QStringLiteral("8"));
    panel->Button2()->click();
    EXPECT_FALSE(MenuEntries().redoEnabled);
    EXPECT_EQ(MenuEntries().undo, QStringLiteral("Undo Setting"));
    Key(panel, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MenuEntries().undo, QStringLiteral("Undo Course R = 8"));
    EXPECT_EQ(panel->EditR0()->text(), QStringLiteral("8"));
    EXPECT_TRUE(Reports().empty());
}

// Ctrl+Z held down: every press counts, each taken once the one before has taken effect.
TEST_F(UndoTest, PressesWhileAnUndoReplaysAreTakenInTurn)
{
    panel->EditN()->setText(QStringLiteral("0.05"));
    panel->Button2()->click();
    for (ClickLabel* label : { panel->StaticText12(), panel->StaticText18(), panel->StaticText19() })
        QTest::mouseClick(label, Qt::LeftButton);
    Activate(panel);
    panel->Start_Button()->setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(panel, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(RestoreEnds());
    EXPECT_TRUE(panel->Model().State() == TwinState(Words({ "EditN=0.05", "Setting" })));
    EXPECT_EQ(panel->StaticText12()->text(), QStringLiteral("1. Circ Out"));
    QTest::keyClick(panel, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(panel, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(panel, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(RestoreEnds());
    EXPECT_TRUE(panel->Model().State() == TwinState(Words({ "EditN=0.05", "Setting", "SetUvnitrR1" })));
}

// A long figure's undo puts up its progress window, which takes the keys then: the program's
// keys pressed there reach the panel as on it (each taken in turn), Escape is the window's
// Cancel. No state is kept, so that every undo is a replay with its window.
TEST_F(UndoTest, KeysOnAnUndosProgressWindowAreTaken)
{
    panel->Model().SetKeptBudget(0);
    // A replay that takes some seconds even under the sanitizers.
    const QString path = InFolder(QStringLiteral("long.rollograph"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("rollograph-recipe 1\nEditN=300\nSetting\nStart\n");
    }
    panel->OpenFigureFile(path);
    ASSERT_TRUE(RestoreEnds());
    const rollograph::PanelState opened = panel->Model().State();
    for (ClickLabel* label : { panel->StaticText12(), panel->StaticText18() }) QTest::mouseClick(label, Qt::LeftButton);
    const rollograph::PanelState toggled = panel->Model().State();

    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        std::optional<rollograph::PanelState> after;  // none: the state as it was before the first
    } rows[] = {
        { "Ctrl+Z undoes a second step", Qt::ControlModifier, Qt::Key_Z, opened },
        { "Ctrl+Shift+Z redoes the step undone", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z, toggled },
        { "Escape cancels the undo", Qt::NoModifier, Qt::Key_Escape, std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const rollograph::PanelState before = panel->Model().State();
        Activate(panel);
        panel->Start_Button()->setFocus();
        QTest::keyClick(panel, Qt::Key_Z, Qt::ControlModifier);
        const QPointer<QProgressDialog> progress = panel->findChild<QProgressDialog*>();
        ASSERT_NE(progress, nullptr);
        // Up at once rather than after its half second: the keys are what counts here.
        progress->show();
        progress->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return progress && QApplication::activeWindow() == progress; }, 5000))
            << "the undo ended too soon";
        QTest::keyClick(progress, row.key, row.modifiers);
        ASSERT_TRUE(RestoreEnds());
        EXPECT_TRUE(panel->Model().State() == row.after.value_or(before));
        // Back to the two steps for the next row.
        while (panel->Model().RedoName()) {
            Key(panel, Qt::Key_Y, Qt::ControlModifier);
        }
        ASSERT_TRUE(panel->Model().State() == toggled);
    }
    EXPECT_TRUE(Reports().empty());
}

// Undo during an animation ends it where it stands, then undoes its Start; redo brings back
// that very picture, and the twin, given Undo at the frame it took effect, agrees.
TEST_F(UndoTest, UndoDuringAnAnimationEndsItFirst)
{
    SteppedTimer();
    panel->EditN()->setText(QStringLiteral("0.5"));
    panel->Button2()->click();
    const rollograph::PanelState setUp = panel->Model().State();
    std::vector<rollograph::Command> journal;
    panel->Model().SetJournal(&journal);
    rollograph::PanelState stopped;
    int ticks = 0;
    QObject::connect(panel->Timer1(), &QTimer::timeout, panel, [&] {
        if (++ticks == 10) QTimer::singleShot(0, Draw2D, [] { QTest::keyClick(Draw2D, Qt::Key_Z, Qt::ControlModifier); });
    });
    Activate(Draw2D);
    panel->Start_Button()->click();
    ASSERT_TRUE(RestoreEnds());
    panel->Model().SetJournal(nullptr);
    EXPECT_TRUE(panel->Model().State() == setUp);
    EXPECT_EQ(MenuEntries().redo, QStringLiteral("Redo Start"));
    EXPECT_LT(ticks, 100) << "the animation ran on after the undo";

    // The twin: Start, and Undo in the wait where it took effect.
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[1].kind, rollograph::Command::Kind::Undo);
    ASSERT_EQ(journal[1].path.size(), 1u);
    std::vector<rollograph::Command> words = Words({ "EditN=0.5", "Setting" });
    words.insert(words.end(), journal.begin(), journal.end());
    EXPECT_TRUE(panel->Model().State() == TwinState(words));

    Key(panel, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // As the animation stood: the twin's picture taken in that wait.
    std::vector<rollograph::Command> paused = Words({ "EditN=0.5", "Setting", "Start" });
    rollograph::Command picture = words.back();
    picture.kind = rollograph::Command::Kind::Picture;
    paused.push_back(picture);
    EXPECT_TRUE(panel->Model().State() == TwinState(paused));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(UndoTest, CtrlVPastesTheFigureOnTheClipboard)
{
    const char* recipe = "rollograph-recipe 1\nSetUvnitrR1\nEditR0=12\nEditN=0.1\nSetting\nStart\n";
    const rollograph::PanelState want = TwinState(Words({ "SetUvnitrR1", "EditR0=12", "EditN=0.1", "Setting", "Start" }));
    const struct {
        const char* name;
        std::function<void()> put;
    } rows[] = {
        { "recipe text", [&] { QGuiApplication::clipboard()->setText(QString::fromLatin1(recipe)); } },
        { "image carrying its recipe", [&] {
              QImage image = rollograph::app::PictureImage(rollograph::Session().mechanism().Draw2D.Image());
              image.setText(QStringLiteral("rollograph-recipe"), QString::fromLatin1(recipe));
              QGuiApplication::clipboard()->setImage(image);
          } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        panel->Button2()->click();
        row.put();
        Key(Draw2D, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(warned.empty()) << (warned.empty() ? std::string() : warned[0].text.toStdString());
        EXPECT_TRUE(panel->Model().State() == want);
        EXPECT_EQ(MenuEntries().undo, QStringLiteral("Undo Paste Figure"));
    }
    // Anything else is refused, naming the clipboard, and changes nothing.
    const rollograph::PanelState before = panel->Model().State();
    QGuiApplication::clipboard()->setText(QStringLiteral("<b>not a recipe</b>"));
    Key(panel, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].title, QStringLiteral("Paste Figure"));
    EXPECT_TRUE(warned[0].text.startsWith(QStringLiteral("Could not paste the figure on the clipboard: ")))
        << qPrintable(warned[0].text);
    EXPECT_TRUE(panel->Model().State() == before);
}

// Random sessions at the windows: clicks, texts, set-ups, starts, and undo and redo by key on
// either window, at random moments during animations too, nested ones included. However the
// replays of undo and redo interleave with the animations, the panel ends where the twin ends
// with the words the panel ran, undo and redo where they took effect.
class RandomUndoAtTheWindows : public UndoTest, public ::testing::WithParamInterface<unsigned> {
protected:
    int Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    void Act(bool nested)
    {
        static const char* const kTexts[][2] = { { "EditN", "0.05" }, { "EditN", "0.1" }, { "EditR0", "8" },
                                                 { "EditR1", "3" },   { "EditR1", "0" },   { "EditV2", "-2" } };
        switch (Random(0, 9)) {
        case 0: QTest::mouseClick(panel->StaticText12(), Qt::LeftButton); break;
        case 1: QTest::mouseClick(panel->StaticText19(), Qt::LeftButton); break;
        case 2: {
            const auto& t = kTexts[Random(0, 5)];
            panel->findChild<QLineEdit*>(QString::fromLatin1(t[0]))->setText(QString::fromLatin1(t[1]));
            break;
        }
        case 3: panel->Button2()->click(); break;
        case 4:
            if (depth_ < 2) Start();
            break;
        case 5:
        case 6: QTest::keyClick(Random(0, 1) ? static_cast<QWidget*>(Draw2D) : panel->Start_Button(), Qt::Key_Z,
                                Qt::ControlModifier); break;
        case 7: QTest::keyClick(Random(0, 1) ? static_cast<QWidget*>(Draw2D) : panel->Start_Button(), Qt::Key_Y,
                                Qt::ControlModifier); break;
        default:
            // Let an undo or redo under way take effect, at the top level only: inside a wait
            // it would run this animation on.
            if (!nested) {
                EXPECT_TRUE(RestoreEnds());
            }
            break;
        }
    }

    void Start()
    {
        ++depth_;
        panel->Start_Button()->click();
        --depth_;
    }

    std::mt19937 rng_;
    int depth_ = 0;
};

TEST_P(RandomUndoAtTheWindows, TheTwinRunOfTheWordsTheWindowsRanEndsAlike)
{
    rng_.seed(GetParam());
    SteppedTimer();
    std::vector<rollograph::Command> journal;
    panel->Model().SetJournal(&journal);
    panel->EditN()->setText(QStringLiteral("0.05"));
    QObject::connect(panel->Timer1(), &QTimer::timeout, panel, [this] {
        if (depth_ > 0 && Random(0, 3) == 0) QTimer::singleShot(0, panel, [this] { Act(true); });
    });
    for (int i = 0; i < 40 && !HasFailure(); ++i) Act(false);
    ASSERT_TRUE(RestoreEnds());
    // A text still being typed is handed over, as taking a picture would.
    panel->RecipeText();
    panel->Model().SetJournal(nullptr);

    rollograph::Session twin;
    const std::optional<rollograph::RunError> error = twin.Run(journal);
    ASSERT_FALSE(error) << error->reason;
    std::string words;
    for (const rollograph::Command& c : journal) words += rollograph::FormatCommand(c) + '\n';
    EXPECT_TRUE(rollograph::testing_panel::SameState(panel->Model().State(), twin.panel().State())) << words;
    EXPECT_EQ(panel->Model().UndoName(), twin.panel().UndoName());
    EXPECT_EQ(panel->Model().RedoName(), twin.panel().RedoName());
    // What the panel shows is its state.
    EXPECT_EQ(panel->Fields().text, panel->Model().fields().text);
    EXPECT_EQ(panel->StaticText12()->text().toStdString(), panel->Model().Caption(rollograph::Toggle::SetUvnitrR1));
    for (const apptest::Report& r : Reports()) EXPECT_TRUE(r.text.startsWith(QStringLiteral("Floating point")) ||
                                                           r.text.startsWith(QStringLiteral("Invalid"))) << qPrintable(r.text);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomUndoAtTheWindows, ::testing::Range(1u, 13u),
                         [](const auto& test) { return "Seed" + std::to_string(test.param); });

// Killed mid-animation: the figure kept is the one the last whole command left.
int KilledMidAnimation()
{
    QTimer::singleShot(0, [] {
        TControl_Panel* p = Control_Panel;
        p->Timer1()->setInterval(20);
        QTest::mouseClick(p->StaticText12(), Qt::LeftButton);
        p->EditR0()->setText(QStringLiteral("8"));
        p->EditN()->setText(QStringLiteral("2"));
        p->Button2()->click();
        int ticks = 0;
        QObject::connect(p->Timer1(), &QTimer::timeout, p, [p, &ticks] {
            ++ticks;
            // A toggle during the animation belongs to its Start, which never ends.
            if (ticks == 5) QTest::mouseClick(p->StaticText19(), Qt::LeftButton);
            if (ticks == 20) {
                std::printf("killing\n");
                std::fflush(stdout);
                ::kill(::getpid(), SIGKILL);
            }
        });
        p->Start_Button()->click();
    });
    rollograph::app::Services services;
    apptest::CollectReports(services);
    return rollograph::app::RunProgram(services);
}

// Started again: as designed, then "Reopen Last Figure".
int Reopened()
{
    QTimer::singleShot(0, [] {
        TControl_Panel* p = Control_Panel;
        const rollograph::Session fresh;
        std::printf("start-up as designed: %d, dialog: %d\n", int(p->Model().State() == fresh.panel().State()),
                    int(QApplication::activeModalWidget() != nullptr));
        QMenu* menu = PlaneMenu();
        QAction* reopen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Reopen Last Figure")) reopen = action;
        menu->hide();
        reopen->trigger();
        if (!QTest::qWaitFor([p] { return p->OpeningFigure() == nullptr; }, 30000)) std::printf("still opening\n");
        rollograph::Session twin;
        std::string why;
        twin.Run(rollograph::ReadRecipe("rollograph-recipe 1\nSetUvnitrR1\nEditR0=8\nEditN=2\nSetting\n", why)->commands);
        std::printf("the last whole command's figure: %d\n", int(p->Model().State() == twin.panel().State()));
        Draw2D->close();
    });
    rollograph::app::Services services;
    apptest::CollectReports(services);
    return rollograph::app::RunProgram(services);
}

// Started and closed again without a command: the figure kept stays the one before.
int Idle()
{
    QTimer::singleShot(0, [] { Draw2D->close(); });
    rollograph::app::Services services;
    apptest::CollectReports(services);
    return rollograph::app::RunProgram(services);
}

// Leaves the program the way ROLLOGRAPH_WAY_OUT names: "button" (Exit), "ctrl-q" (on the panel,
// whose field keeps the focus), "menu" (the plane's Exit) or "close" (closing the plane).
void LeaveProgram()
{
    const QByteArray way = qgetenv("ROLLOGRAPH_WAY_OUT");
    TControl_Panel* p = Control_Panel;
    if (way == "button") {
        p->Button1()->click();
    } else if (way == "ctrl-q") {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : p, Qt::Key_Q, Qt::ControlModifier);
    } else if (way == "menu") {
        QMenu* menu = PlaneMenu();
        QAction* exit = menu ? apptest::MenuAction(menu, QStringLiteral("Exit")) : nullptr;
        if (menu) menu->hide();
        if (exit) exit->trigger();
    } else {
        Draw2D->close();
        return;
    }
    std::printf("still running after %s\n", way.constData());
    std::fflush(stdout);
}

// A set-up, then "12" typed into "Course R" without leaving it, then the way out.
int TypedThenLeft()
{
    QTimer::singleShot(0, [] {
        TControl_Panel* p = Control_Panel;
        p->Button2()->click();
        p->activateWindow();
        if (!QTest::qWaitForWindowActive(p)) std::printf("the panel is not active\n");
        p->EditR0()->setFocus();
        p->EditR0()->selectAll();
        QTest::keyClicks(p->EditR0(), QStringLiteral("12"));
        LeaveProgram();
    });
    rollograph::app::Services services;
    apptest::CollectReports(services);
    return rollograph::app::RunProgram(services);
}

// A set-up and a Start of one turn, left by the way out ten ticks in.
int LeftMidAnimation()
{
    QTimer::singleShot(0, [] {
        TControl_Panel* p = Control_Panel;
        p->Timer1()->setInterval(20);
        p->EditN()->setText(QStringLiteral("1"));
        p->Button2()->click();
        int ticks = 0;
        QObject::connect(p->Timer1(), &QTimer::timeout, p, [&ticks] {
            if (++ticks == 10) LeaveProgram();
        });
        p->activateWindow();
        if (!QTest::qWaitForWindowActive(p)) std::printf("the panel is not active\n");
        p->Start_Button()->setFocus();
        p->Start_Button()->click();
        std::printf("animation ended\n");
        std::fflush(stdout);
    });
    rollograph::app::Services services;
    apptest::CollectReports(services);
    return rollograph::app::RunProgram(services);
}

// A set-up, then toggles after texts of 60,000 characters, until the recipe is well beyond its
// 1 MiB; then the plane closed.
int BeyondTheLimits()
{
    QTimer::singleShot(0, [] {
        TControl_Panel* p = Control_Panel;
        p->Button2()->click();
        for (int i = 0; i < 20; ++i) {
            p->EditP()->setText(QString(60000, QChar(u'a' + i)));
            QTest::mouseClick(p->StaticText12(), Qt::LeftButton);
        }
        Draw2D->close();
    });
    rollograph::app::Services services;
    apptest::CollectReports(services);
    return rollograph::app::RunProgram(services);
}

// One set-up, then the plane closed.
int SetUpAndClose()
{
    QTimer::singleShot(0, [] {
        Control_Panel->Button2()->click();
        Draw2D->close();
    });
    rollograph::app::Services services;
    apptest::CollectReports(services);
    return rollograph::app::RunProgram(services);
}

const bool registered = apptest::RegisterScenario("killed-mid-animation", KilledMidAnimation) &&
                        apptest::RegisterScenario("idle", Idle) && apptest::RegisterScenario("reopened", Reopened) &&
                        apptest::RegisterScenario("typed-then-left", TypedThenLeft) &&
                        apptest::RegisterScenario("left-mid-animation", LeftMidAnimation) &&
                        apptest::RegisterScenario("beyond-the-limits", BeyondTheLimits) &&
                        apptest::RegisterScenario("set-up-and-close", SetUpAndClose);

// The program's own lines on standard error, without what Qt says of the test's surroundings.
QString ProgramErrors(const QString& errors)
{
    QString own;
    for (const QString& line : errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.startsWith(QStringLiteral("rollograph: "))) own += line + QLatin1Char('\n');
    return own;
}

QString QuotedPath(const QString& path)
{
    return QString::fromStdString(rollograph::QuotePath(QFile::encodeName(path).toStdString()));
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(LastFigure, KilledMidAnimationTheRestartReopensTheLastWholeCommand)
{
    ASSERT_TRUE(registered);
    QTemporaryDir data;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    const apptest::ChildRun killed = apptest::RunChild("killed-mid-animation", 20000, environment);
    ASSERT_TRUE(killed.finished);
    EXPECT_EQ(killed.status, QProcess::CrashExit);
    EXPECT_EQ(killed.output.toStdString(), "killing\n");
    const QString kept = QDir(data.path()).filePath(QStringLiteral("rollograph/last-figure.rollograph"));
    const QByteArray figure = Contents(kept);
    EXPECT_EQ(figure, QByteArray("rollograph-recipe 1\nSetUvnitrR1\nEditR0=8\nEditN=2\nSetting\n"));

    const apptest::ChildRun idle = apptest::RunChild("idle", 20000, environment);
    ASSERT_TRUE(idle.finished);
    EXPECT_EQ(idle.exitCode, 0);
    EXPECT_EQ(Contents(kept), figure);

    const apptest::ChildRun again = apptest::RunChild("reopened", 20000, environment);
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.output.toStdString(), "start-up as designed: 1, dialog: 0\nthe last whole command's figure: 1\n");
}

// Every way out keeps the figure as it stands: a text typed and not yet left, and an animation
// that Exit stops where it is (its Start and the picture in its wait).
TEST(LastFigure, EveryWayOutKeepsTheFigureAsItStands)
{
    struct Row {
        const char* scenario;
        const char* way;
        std::vector<const char*> lines;  // lines the kept recipe holds
    };
    const Row rows[] = {
        { "typed-then-left", "button", { "EditR0=12" } },
        { "typed-then-left", "ctrl-q", { "EditR0=12" } },
        { "typed-then-left", "menu", { "EditR0=12" } },
        { "typed-then-left", "close", { "EditR0=12" } },
        { "left-mid-animation", "button", { "Setting", "Start" } },
        { "left-mid-animation", "ctrl-q", { "Setting", "Start" } },
        { "left-mid-animation", "menu", { "Setting", "Start" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.scenario) + " by " + row.way);
        QTemporaryDir data;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        environment.insert(QStringLiteral("ROLLOGRAPH_WAY_OUT"), QString::fromLatin1(row.way));
        const apptest::ChildRun run = apptest::RunChild(row.scenario, 20000, environment);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output.toStdString(), "");
        EXPECT_EQ(ProgramErrors(run.errors).toStdString(), "");
        const QByteArray kept = Contents(QDir(data.path()).filePath(QStringLiteral("rollograph/last-figure.rollograph")));
        const QStringList lines = QString::fromUtf8(kept).split(QLatin1Char('\n'));
        for (const char* line : row.lines) EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << " in\n" << kept.toStdString();
        std::string why;
        const std::optional<rollograph::Recipe> recipe = rollograph::ReadRecipe(kept.toStdString(), why);
        ASSERT_TRUE(recipe) << why;
        // Stopped by Exit: the recipe ends with the picture in the Start's wait, and replays.
        if (std::string(row.scenario) == "left-mid-animation") {
            EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^@[0-9]+:Picture$"))).size() == 1) << kept.toStdString();
            rollograph::Session twin;
            EXPECT_FALSE(twin.Run(recipe->commands));
        }
    }
}

// Beyond the recipe's limits the file keeps the last figure that had a recipe, and standard
// error says so once, naming the file and the reason.
TEST(LastFigure, BeyondTheLimitsTheFigureBeforeStays)
{
    QTemporaryDir data;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    const apptest::ChildRun run = apptest::RunChild("beyond-the-limits", 60000, environment);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    const QString path = QDir(data.path()).filePath(QStringLiteral("rollograph/last-figure.rollograph"));
    const QByteArray kept = Contents(path);
    std::string why;
    const std::optional<rollograph::Recipe> recipe = rollograph::ReadRecipe(kept.toStdString(), why);
    ASSERT_TRUE(recipe) << why;
    // The 17 toggles whose recipe still fits.
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 1 + 1 + 2 * 17);
    EXPECT_EQ(ProgramErrors(run.errors).toStdString(),
              QStringLiteral("rollograph: the last figure in '%1' stays the one before: the recipe breaks its limits "
                             "(the recipe is larger than 1 MiB)\n")
                  .arg(QuotedPath(path))
                  .toStdString());
}

// A data folder that is a file: the message names the file and what is wrong.
TEST(LastFigure, ADataFolderThatIsAFileIsNamed)
{
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("data"));
    {
        QFile make(file);
        ASSERT_TRUE(make.open(QIODevice::WriteOnly));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), file);
    const apptest::ChildRun run = apptest::RunChild("set-up-and-close", 20000, environment);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(ProgramErrors(run.errors)
                    .startsWith(QStringLiteral("rollograph: the last figure was not kept in '%1': '%2' is a file, not a folder\n")
                                    .arg(QuotedPath(file + QStringLiteral("/rollograph/last-figure.rollograph")), QuotedPath(file))))
        << run.errors.toStdString();
    EXPECT_EQ(QFileInfo(file).size(), 0);
}

} // namespace
