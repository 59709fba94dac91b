#pragma once
// The control panel: the window that drives the mechanism. Its fields are its controls, named
// and placed as designed; its methods are the event handlers. The logic is the core's Panel:
// each handler turns its event into a command of the panel and shows the state that comes
// back. The window also starts the drawing plane, opens figures (from files, the clipboard and
// the last figure kept), runs undo and redo, and keeps the last figure. Its parts: the design's
// controls and the state shown on them (ControlPanel.cpp), the commands' wiring
// (control_panel_commands.cpp), the figures taken over and the undo queue
// (control_panel_figures.cpp), and the window's place (control_panel_place.cpp).

#include "app/click_label.h"
#include "app/last_figure.h"
#include "app/open_figure.h"
#include "core/mechanism/closing.h"
#include "core/mechanism/mechanism.h"
#include "core/recipe/panel.h"

#include <deque>
#include <functional>
#include <memory>

#include <array>
#include <string>
#include <vector>

#include <QKeySequence>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QAction;
class QContextMenuEvent;
class QDragEnterEvent;
class QDropEvent;
class QHideEvent;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;
class TDraw2D;

namespace rollograph::app {
class Services;
}


class TControl_Panel : public QWidget {
    Q_OBJECT
    // First, so that the references below it can be bound to it.
    rollograph::Panel model_;

public:
    // Builds the panel, runs its creation handler Setting (which creates and shows the
    // drawing plane) and shows the panel. Both windows use `services`, which must outlive them.
    explicit TControl_Panel(rollograph::app::Services& services, QWidget* parent = nullptr);
    ~TControl_Panel() override;

    // The panel's logic and state; it lives as long as the window, that is for the whole run.
    rollograph::Panel& Model() { return model_; }
    const rollograph::Panel& Model() const { return model_; }
    // Its mechanism and plane.
    rollograph::Mechanism& State;

    // The controls, in the order of the design, and the pacing timer.
    QPushButton* Start_Button() const { return Start_Button_; }
    QPushButton* Button1() const { return Button1_; }
    ClickLabel* StaticText5() const { return StaticText5_; }
    QLineEdit* EditX1() const { return EditX1_; }
    QLineEdit* EditX2() const { return EditX2_; }
    QLineEdit* EditY1() const { return EditY1_; }
    QLineEdit* EditY2() const { return EditY2_; }
    ClickLabel* StaticText2() const { return StaticText2_; }
    ClickLabel* StaticText7() const { return StaticText7_; }
    QLineEdit* EditR2() const { return EditR2_; }
    QPushButton* Button2() const { return Button2_; }
    ClickLabel* StaticText1() const { return StaticText1_; }
    ClickLabel* StaticText3() const { return StaticText3_; }
    ClickLabel* StaticText4() const { return StaticText4_; }
    QLineEdit* EditR0() const { return EditR0_; }
    ClickLabel* StaticText6() const { return StaticText6_; }
    ClickLabel* StaticText8() const { return StaticText8_; }
    ClickLabel* StaticText9() const { return StaticText9_; }
    QLineEdit* EditP() const { return EditP_; }
    ClickLabel* StaticText10() const { return StaticText10_; }
    ClickLabel* StaticText11() const { return StaticText11_; }
    QLineEdit* EditN() const { return EditN_; }
    ClickLabel* StaticText12() const { return StaticText12_; }
    ClickLabel* StaticText13() const { return StaticText13_; }
    QLineEdit* EditR1() const { return EditR1_; }
    ClickLabel* StaticText14() const { return StaticText14_; }
    ClickLabel* StaticText15() const { return StaticText15_; }
    QLineEdit* EditV1() const { return EditV1_; }
    QLineEdit* EditV2() const { return EditV2_; }
    ClickLabel* StaticText16() const { return StaticText16_; }
    ClickLabel* StaticText17() const { return StaticText17_; }
    ClickLabel* StaticText18() const { return StaticText18_; }
    ClickLabel* StaticText19() const { return StaticText19_; }
    ClickLabel* StaticText20() const { return StaticText20_; }
    ClickLabel* StaticText21() const { return StaticText21_; }
    QSlider* TrackBar1() const { return TrackBar1_; }
    ClickLabel* StaticText23() const { return StaticText23_; }
    ClickLabel* StaticText24() const { return StaticText24_; }
    ClickLabel* StaticText25() const { return StaticText25_; }
    QTimer* Timer1() const { return Timer1_; }

    // The texts of the eleven edit fields as they stand.
    rollograph::FieldTexts Fields() const;

    // The recipe of the picture as it stands now, slider included; empty when it would break
    // the recipe's limits. Texts typed and not yet left count: each is a step first.
    std::string RecipeText();
    // The replay of a figure being opened, or of an undo or redo, or null.
    rollograph::app::ReplayTask* OpeningFigure() const
    {
        return opening_ && opening_->Running() ? opening_.data() : nullptr;
    }
    // Where the last figure is kept.
    const rollograph::app::LastFigure& Kept() const { return *lastFigure_; }

public slots:
    // "Start": runs one whole animation, waiting for the timer between frames while the
    // program's events go on being handled.
    void Roll();
    // "Stop" (Escape on either window, the plane's menu): ends the running animation where it
    // stands, recorded in the recipe in that wait; nothing while none runs.
    void StopAnimation();
    // "Exit" (Ctrl+Q on either window): hides the plane, keeps the last figure as it stands
    // and ends the process within half a second with exit code 0.
    [[noreturn]] void Exit();
    // Derives the top of the world window (EditY2) from EditX1, EditX2, EditY1 and the
    // plane's client size.
    void SetY2();
    // "Setting": the set-up command.
    void CircleDraw();
    // The creation handler: start values of the flags; creates, places and shows the plane.
    void Setting();
    void SetUvnitrR2();
    void SetUvnitrR1();
    void SetSmysl1();
    void SetSmysl2();
    // The four switches by key and in the context menu: checkable entries ("Circle 1 Rolls
    // Inside", Ctrl+1 … "Circle 2 Turns +", Ctrl+4) that run the same commands as the clicks.
    QAction* ToggleAction(rollograph::Toggle toggle) const
    {
        return toggleActions_[static_cast<std::size_t>(toggle)];
    }
    // A tick of Timer1: the next period from the slider, then the mechanism's tick.
    void Timer1Timer();
    // Brings the panel back after it was closed (closing only hides it) or minimised, and
    // makes it the active window. A closed panel comes back with the frame it had when it was
    // closed, position and size, and maximised again if it was.
    void ShowAgain();
    // "Open Figure…" (Ctrl+O on either window): asks for a file over `owner` (by default this
    // panel), then opens it as OpenFigureFile does, over the same window.
    void OpenFigure(QWidget* owner = nullptr);
    // Reads the recipe in the file and replays it on a worker thread, its progress over
    // `owner` (by default this panel); once it has finished, takes its picture, field texts,
    // captions and slider over (ending any animation) and continues recording from its words.
    // Any fault is a warning over `owner` naming the file, and changes nothing. While one
    // figure is being opened, another is refused with a warning.
    void OpenFigureFile(const QString& path, QWidget* owner = nullptr);
    // Puts the number of turns that closes the figure into "No. of Turn", when there is one.
    void UseClosingTurns();
    // Ctrl+Z, Ctrl+Shift+Z (Ctrl+Y): undoes or redoes one step. The replay runs on a worker
    // thread, with progress over `owner` (by default this panel) should it take long; the
    // state is taken over once it has finished. Pressed again meanwhile, each press is taken
    // in turn after it; while a figure is being opened, nothing happens.
    void Undo(QWidget* owner = nullptr);
    void Redo(QWidget* owner = nullptr);
    // "Reopen Last Figure": opens the figure kept when the last whole command ended, as Open
    // Figure opens a file.
    void ReopenLastFigure(QWidget* owner = nullptr);
    // Ctrl+V: opens the figure on the clipboard, a recipe text or an image carrying one, as
    // Open Figure opens a file.
    void PasteFigure(QWidget* owner = nullptr);
    // Replays `recipe` (a Sheet item's) and takes its figure over as one step named
    // `stepName`, as Open Figure takes a file's; a fault is a warning over `owner` titled
    // `title`.
    void OpenRecipe(const std::string& recipe, const QString& title, const QString& stepName, QWidget* owner);
    // Runs `words` as one step named `stepName` (rollograph::Panel::RunStep): their texts show
    // in the fields before an animation among them starts, which then runs as Start's does.
    void RunStep(std::vector<rollograph::Command> words, const std::string& stepName);

protected:
    bool event(QEvent* event) override;
    // The plane's context menu, the same on both windows (also Shift+F10 and the Menu key).
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Takes a drop of exactly one local file, as a figure to open.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Remembers where the panel stands as it is closed or hidden, before the window system
    // forgets the place of the unmapped window.
    void hideEvent(QHideEvent* event) override;

private:
    class Host;
    // Creates the design's controls, in the order of its fields, and the pacing timer.
    void BuildControls();
    // The controls' signals to their handlers.
    void ConnectControls();
    // The window actions whose keys the panel takes too (app/window_actions.h), and the switches.
    void AddKeys();
    // The designed outer frame, on the screen.
    void PlaceAsDesigned();
    std::array<QLineEdit*, rollograph::kFieldCount> Edits() const;
    ClickLabel* Caption(rollograph::Toggle toggle) const;
    void RunToggle(rollograph::Toggle toggle);
    // Shows the toggle's caption as the panel's state has it, on its label, to a screen reader
    // (the label's description) and as its menu entry's check.
    void ShowToggle(rollograph::Toggle toggle);
    // A key of this window, running `handler`: Qt::WindowShortcut, and taken by a progress
    // window over it too (app/replay_task.h).
    QAction* AddKey(const QList<QKeySequence>& keys, const std::function<void()>& handler);
    // Hands the texts the user has changed to the panel, each a step: a command reads them.
    void CommitEdits();
    // Shows the panel's field texts, captions and slider.
    void ShowState();
    // Opens the figure at `path` as one step named `stepName`.
    void OpenFigureStep(const QString& path, QWidget* owner, const QString& stepName, bool remember);
    void UndoOrRedo(bool undo, QWidget* owner);
    void Restore(const std::optional<rollograph::Panel::Plan>& plan, QWidget* owner);
    // After a whole step: keeps the figure.
    void StepEnded();
    // Hands the figure's recipe to the last figure; over the recipe's limits the figure kept
    // before stays.
    void KeepFigure();
    // The recipe of the panel's state, without the texts being typed.
    std::string KeptRecipe() const;
    // The tooltip of "No. of Turn" and the plane's "Turns to Close the Figure", from the
    // field texts and flags as they stand.
    void UpdateClosingTurns();
    void FitOuterFrame();
    void HoldPlace();

    // The controls, in the order of the design, and the pacing timer.
    QPushButton* Start_Button_ = nullptr;
    QPushButton* Button1_ = nullptr;
    ClickLabel* StaticText5_ = nullptr;
    QLineEdit* EditX1_ = nullptr;
    QLineEdit* EditX2_ = nullptr;
    QLineEdit* EditY1_ = nullptr;
    QLineEdit* EditY2_ = nullptr;
    ClickLabel* StaticText2_ = nullptr;
    ClickLabel* StaticText7_ = nullptr;
    QLineEdit* EditR2_ = nullptr;
    QPushButton* Button2_ = nullptr;
    ClickLabel* StaticText1_ = nullptr;
    ClickLabel* StaticText3_ = nullptr;
    ClickLabel* StaticText4_ = nullptr;
    QLineEdit* EditR0_ = nullptr;
    ClickLabel* StaticText6_ = nullptr;
    ClickLabel* StaticText8_ = nullptr;
    ClickLabel* StaticText9_ = nullptr;
    QLineEdit* EditP_ = nullptr;
    ClickLabel* StaticText10_ = nullptr;
    ClickLabel* StaticText11_ = nullptr;
    QLineEdit* EditN_ = nullptr;
    ClickLabel* StaticText12_ = nullptr;
    ClickLabel* StaticText13_ = nullptr;
    QLineEdit* EditR1_ = nullptr;
    ClickLabel* StaticText14_ = nullptr;
    ClickLabel* StaticText15_ = nullptr;
    QLineEdit* EditV1_ = nullptr;
    QLineEdit* EditV2_ = nullptr;
    ClickLabel* StaticText16_ = nullptr;
    ClickLabel* StaticText17_ = nullptr;
    ClickLabel* StaticText18_ = nullptr;
    ClickLabel* StaticText19_ = nullptr;
    ClickLabel* StaticText20_ = nullptr;
    ClickLabel* StaticText21_ = nullptr;
    QSlider* TrackBar1_ = nullptr;
    ClickLabel* StaticText23_ = nullptr;
    ClickLabel* StaticText24_ = nullptr;
    ClickLabel* StaticText25_ = nullptr;
    QTimer* Timer1_ = nullptr;
    rollograph::app::Services& services_;
    std::unique_ptr<Host> host_;
    std::array<QAction*, rollograph::kToggleCount> toggleActions_ { };
    std::unique_ptr<rollograph::app::LastFigure> lastFigure_;
    TDraw2D* plane_ = nullptr;
    QPointer<rollograph::app::ReplayTask> opening_;
    // The replay of an undo or redo, and the presses that wait for it (true: undo).
    QPointer<rollograph::app::ReplayTask> restoring_;
    std::deque<bool> queued_;
    // A step has ended in this run: the figure kept is this run's.
    bool worked_ = false;
    // When the figure of the fields and flags as they stand closes; its field text for
    // "No. of Turn" is worked out only when asked for, as that runs the animation's end test.
    rollograph::ClosingTurns closing_;
    // The name of the figure file last opened and the recipe it gave: while the recipe goes on
    // from it (also once an undo has come back to it), a picture is proposed under that name.
    QString openedName_;
    std::string openedRecipe_;
    QMargins fittedMargins_;
    // The panel as it was last hidden: its normal frame (screen pixels) and client size, and
    // whether it was maximised or full screen.
    QRect hiddenFrame_;
    QSize hiddenClientSize_;
    Qt::WindowStates hiddenState_ = Qt::WindowNoState;
    // Set for a moment after the panel is shown again: it is held at hiddenFrame_.
    bool settling_ = false;
};

// The one control panel.
extern TControl_Panel* Control_Panel;
