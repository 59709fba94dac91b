#include "app/ControlPanel.h"

#include "app/Graph2d_2006.h"
#include "app/application.h"
#include "app/core_text.h"
#include "app/replay_task.h"
#include "app/services.h"
#include "app/window_actions.h"
#include "core/animation/frame_schedule.h"
#include "core/mechanism/closing.h"
#include "core/recipe/command.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

// The commands' wiring: the controls' signals and the keys turned into the panel's commands, and
// the commands themselves.

using rollograph::Toggle;
using rollograph::app::CoreText;
using rollograph::app::RunHandler;

namespace {

// How long Exit waits for the last figure's write and the work beside to stop.
constexpr int kExitWaitMs = 500;

// The pacing timer's period at the slider's first position, the slider's unit of time.
constexpr int kTickMs = 1000 / rollograph::kSliderTicksPerSecond;

} // namespace

void TControl_Panel::ConnectControls()
{
    connect(Button2_, &QPushButton::clicked, this, &TControl_Panel::CircleDraw);
    connect(Start_Button_, &QPushButton::clicked, this, &TControl_Panel::Roll);
    connect(Button1_, &QPushButton::clicked, this, &TControl_Panel::Exit);
    connect(StaticText12_, &ClickLabel::clicked, this, &TControl_Panel::SetUvnitrR1);
    connect(StaticText3_, &ClickLabel::clicked, this, &TControl_Panel::SetUvnitrR2);
    connect(StaticText18_, &ClickLabel::clicked, this, &TControl_Panel::SetSmysl1);
    connect(StaticText19_, &ClickLabel::clicked, this, &TControl_Panel::SetSmysl2);
    connect(Timer1_, &QTimer::timeout, this, &TControl_Panel::Timer1Timer);
    for (QLineEdit* e : Edits()) connect(e, &QLineEdit::textChanged, this, &TControl_Panel::UpdateClosingTurns);
    // The focus leaving an x or y field of the world window for another control of this panel,
    // by mouse or keyboard, derives the top. Leaving for another window does not; the focus
    // comes back to the field first, and the move on from it then counts.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if ((old == EditX1_ || old == EditX2_ || old == EditY1_) && now && now->window() == this) {
            SetY2();
        } else if (qobject_cast<QLineEdit*>(old) && old->window() == this && now && now->window() == this) {
            // A field's new text is one step once the focus leaves it.
            RunHandler(services_, [this] { CommitEdits(); });
        }
    });
    // One step per position the slider is let go at: a drag is one move.
    connect(TrackBar1_, &QSlider::valueChanged, this, [this](int position) {
        if (!TrackBar1_->isSliderDown()) RunHandler(services_, [&] { model_.SetSlider(position); });
    });
    connect(TrackBar1_, &QSlider::sliderReleased, this,
            [this] { RunHandler(services_, [this] { model_.SetSlider(TrackBar1_->value()); }); });
}

void TControl_Panel::AddKeys()
{
    // The plane's keys work here too, their dialogs over the panel. Undo, redo and paste are
    // taken by an edit field that has the focus: then the keys act on its text, as in any text
    // field.
    for (const rollograph::app::WindowAction& row : rollograph::app::WindowActions()) {
        if (!row.onPanel) continue;
        AddKey(row.keys, [this, run = row.run] {
            if (plane_) run(*plane_, this);
        });
    }
    // The switches, checkable, in the order of their keys.
    for (const rollograph::app::SwitchAction& row : rollograph::app::SwitchActions()) {
        QAction* action = AddKey({ row.key }, [this, toggle = row.toggle] { RunToggle(toggle); });
        action->setText(row.Text());
        action->setCheckable(true);
        toggleActions_[static_cast<std::size_t>(row.toggle)] = action;
    }
}

void TControl_Panel::Roll()
{
    rollograph::app::WorkScope running;
    RunHandler(services_, [this] {
        CommitEdits();
        model_.Start();
    });
}

void TControl_Panel::RunStep(std::vector<rollograph::Command> words, const std::string& stepName)
{
    rollograph::app::WorkScope running;
    RunHandler(services_, [&] {
        CommitEdits();
        // The fields show the texts the step sets before its animation starts: a command run
        // in the animation's waits commits the fields, and finds them agreeing.
        const auto edits = Edits();
        for (const rollograph::Command& word : words) {
            if (word.kind != rollograph::Command::Kind::SetText) continue;
            QLineEdit* edit = edits[static_cast<std::size_t>(word.field)];
            edit->setText(rollograph::app::CoreText(word.text));
            edit->setCursorPosition(0);
        }
        model_.RunStep(words, stepName);
    });
    ShowState();
}

void TControl_Panel::StopAnimation()
{
    RunHandler(services_, [this] { model_.Stop(); });
}

void TControl_Panel::Exit()
{
    // Straight out, also from inside an animation's wait: nothing may return into it. Half a
    // second in all, however long a step of the work beside.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kExitWaitMs);
    if (plane_) plane_->hide();
    // The figure as it stands (a text typed and not yet left, an animation stopped where it
    // is) is written first: stopping the work beside refuses every new file from then on.
    RunHandler(services_, [this] { CommitEdits(); });
    if (worked_ || model_.UndoName()) KeepFigure();
    lastFigure_->Flush(deadline);
    // A save or an opening running beside is stopped, so that no temporary file of it is left
    // beside the picture it was to replace.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    rollograph::app::ReplayTask::StopAllForExit(std::max(0, static_cast<int>(left.count())));
    std::fflush(nullptr);
    std::_Exit(0);
}

void TControl_Panel::SetY2()
{
    RunHandler(services_, [this] {
        CommitEdits();
        const int width = plane_ ? plane_->width() : 0;
        const int height = plane_ ? plane_->height() : 0;
        const std::string& top = model_.SetY2(std::min(width, rollograph::kMaxClientSide),
                                               std::min(height, rollograph::kMaxClientSide));
        EditY2_->setText(CoreText(top));
    });
}

void TControl_Panel::CircleDraw()
{
    RunHandler(services_, [this] {
        CommitEdits();
        model_.Setting();
    });
}

void TControl_Panel::RunToggle(Toggle toggle)
{
    RunHandler(services_, [&] {
        CommitEdits();
        model_.Click(toggle);
    });
    ShowToggle(toggle);
    UpdateClosingTurns();
}

void TControl_Panel::ShowToggle(Toggle toggle)
{
    const QString caption = CoreText(model_.Caption(toggle));
    ClickLabel* label = Caption(toggle);
    if (label->text() != caption) label->SetCaption(caption);
    label->setAccessibleDescription(caption.trimmed());
    bool on = false;
    switch (toggle) {
    case Toggle::SetUvnitrR1: on = State.Inside1; break;
    case Toggle::SetUvnitrR2: on = State.Inside2; break;
    case Toggle::SetSmysl1: on = State.Plus1; break;
    case Toggle::SetSmysl2: on = State.Plus2; break;
    }
    // A menu entry's check follows the state, whichever way it changed; triggering it checks
    // it by itself first.
    if (QAction* action = ToggleAction(toggle)) action->setChecked(on);
}

QAction* TControl_Panel::AddKey(const QList<QKeySequence>& keys, const std::function<void()>& handler)
{
    auto* action = new QAction(this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, handler);
    addAction(action);
    return action;
}

void TControl_Panel::contextMenuEvent(QContextMenuEvent* event)
{
    if (plane_) plane_->PopUpMenu(event->globalPos());
    event->accept();
}

void TControl_Panel::SetUvnitrR2() { RunToggle(Toggle::SetUvnitrR2); }
void TControl_Panel::SetUvnitrR1() { RunToggle(Toggle::SetUvnitrR1); }
void TControl_Panel::SetSmysl1() { RunToggle(Toggle::SetSmysl1); }
void TControl_Panel::SetSmysl2() { RunToggle(Toggle::SetSmysl2); }

void TControl_Panel::UpdateClosingTurns()
{
    RunHandler(services_, [this] {
        closing_ = rollograph::FindClosingTurns(Fields(), State);
        const QString tip = CoreText(rollograph::ClosingTooltip(closing_));
        // On the field and on its label "No. of Turn" alike.
        EditN_->setToolTip(tip);
        StaticText11_->setToolTip(tip);
        // A figure that closes always has a field text: its course radius is not zero.
        if (plane_) plane_->SetClosingTurnsAvailable(closing_.kind == rollograph::ClosingTurns::Kind::Closes, tip);
    });
}

void TControl_Panel::UseClosingTurns()
{
    if (const std::optional<std::string> text = rollograph::TurnsFieldText(closing_)) EditN_->setText(CoreText(*text));
}

void TControl_Panel::Timer1Timer()
{
    RunHandler(services_, [this] {
        // Setting the interval restarts the timer, so only a new value is set.
        const int interval = kTickMs * TrackBar1_->value();
        if (Timer1_->interval() != interval) services_.Clock().SetInterval(*Timer1_, interval);
        model_.Tick();
    });
}
