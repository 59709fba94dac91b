#pragma once
// The control panel: the window that drives the mechanism. Its fields are its controls, named
// and placed as designed; its methods are the event handlers. Each handler gathers the texts
// of the edit fields, hands them to the mechanism or the panel logic, and shows the texts
// that come back. The panel also owns the mechanism and starts the drawing plane, records what
// the user does as the recipe that pictures carry, and opens figures saved with one.

#include "app/open_figure.h"
#include "core/mechanism/closing.h"
#include "core/mechanism/mechanism.h"
#include "core/recipe/recipe_recorder.h"

#include <array>
#include <string>

#include <QLabel>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QDragEnterEvent;
class QDropEvent;
class QHideEvent;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QSlider;
class QTimer;
class TDraw2D;


// A one-line caption that sizes itself to its text, never takes the focus, and reports a
// click of the left button (pressed and released over it).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    ClickLabel(const QString& caption, QWidget* parent);
    // Sets the caption and fits the label to it.
    void SetCaption(const QString& caption);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

class TControl_Panel : public QWidget {
    Q_OBJECT
public:
    // Builds the panel, runs its creation handler Setting (which creates and shows the
    // drawing plane) and shows the panel.
    explicit TControl_Panel(QWidget* parent = nullptr);
    ~TControl_Panel() override;

    // The mechanism and its plane; they live as long as the panel, that is for the whole run.
    rollograph::Mechanism State;

    // The controls, in the order of the design.
    QPushButton* Start_Button;
    QPushButton* Button1;
    ClickLabel* StaticText5;
    QLineEdit* EditX1;
    QLineEdit* EditX2;
    QLineEdit* EditY1;
    QLineEdit* EditY2;
    ClickLabel* StaticText2;
    ClickLabel* StaticText7;
    QLineEdit* EditR2;
    QPushButton* Button2;
    ClickLabel* StaticText1;
    ClickLabel* StaticText3;
    ClickLabel* StaticText4;
    QLineEdit* EditR0;
    ClickLabel* StaticText6;
    ClickLabel* StaticText8;
    ClickLabel* StaticText9;
    QLineEdit* EditP;
    ClickLabel* StaticText10;
    ClickLabel* StaticText11;
    QLineEdit* EditN;
    ClickLabel* StaticText12;
    ClickLabel* StaticText13;
    QLineEdit* EditR1;
    ClickLabel* StaticText14;
    ClickLabel* StaticText15;
    QLineEdit* EditV1;
    QLineEdit* EditV2;
    ClickLabel* StaticText16;
    ClickLabel* StaticText17;
    ClickLabel* StaticText18;
    ClickLabel* StaticText19;
    ClickLabel* StaticText20;
    ClickLabel* StaticText21;
    QSlider* TrackBar1;
    ClickLabel* StaticText23;
    ClickLabel* StaticText24;
    ClickLabel* StaticText25;
    QTimer* Timer1;

    // The texts of the eleven edit fields as they stand.
    rollograph::FieldTexts Fields() const;

    // What the user has done since the recipe's starting point.
    const rollograph::RecipeRecorder& Recorder() const { return recorder_; }
    // The recipe of the picture as it stands now, slider included; empty when it would break
    // the recipe's limits.
    std::string RecipeText() const;
    // The replay of a figure being opened, or null.
    rollograph::app::ReplayTask* OpeningFigure() const
    {
        return opening_ && opening_->Running() ? opening_.data() : nullptr;
    }

public slots:
    // "Start": runs one whole animation, waiting for the timer between frames while the
    // program's events go on being handled.
    void Roll();
    // "Exit": hides the plane and ends the process at once with exit code 0.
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

protected:
    bool event(QEvent* event) override;
    // Takes a drop of exactly one local file, as a figure to open.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Remembers where the panel stands as it is closed or hidden, before the window system
    // forgets the place of the unmapped window.
    void hideEvent(QHideEvent* event) override;

private:
    std::array<QLineEdit*, rollograph::kFieldCount> Edits() const;
    ClickLabel* Caption(rollograph::Toggle toggle) const;
    void RunToggle(rollograph::Toggle toggle);
    // Takes over a replayed session's state.
    void TakeOver(const rollograph::Session& session, const rollograph::Recipe& recipe);
    // The tooltip of "No. of Turn" and the plane's "Turns to Close the Figure", from the
    // field texts and flags as they stand.
    void UpdateClosingTurns();
    void FitOuterFrame();
    void HoldPlace();

    TDraw2D* plane_ = nullptr;
    rollograph::RecipeRecorder recorder_;
    QPointer<rollograph::app::ReplayTask> opening_;
    // When the figure of the fields and flags as they stand closes; its field text for
    // "No. of Turn" is worked out only when asked for, as that runs the animation's end test.
    rollograph::ClosingTurns closing_;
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
