/*
 * Takes figures into the panel's model by replaying their recipes in a Session and handing that
 * session's panel to model_. Typed texts are committed before the model changes, and ShowState
 * follows the change. opening_ holds the latest replay of whatever origin; restoring_ holds the
 * latest one started by undo or redo, which lets further presses queue in queued_ while it runs.
 */
#include "app/ControlPanel.h"

#include "app/open_figure.h"
#include "app/paste_figure.h"
#include "app/picture.h"
#include "app/replay_task.h"
#include "app/replay_words.h"
#include "app/services.h"

#include <QFileInfo>

// Figures taken over from elsewhere: opened from a file or a drop, pasted, or replayed by undo
// and redo, whose presses queue while one replays.

using rollograph::app::RunHandler;

void TControl_Panel::OpenFigure(QWidget* owner)
{
    RunHandler(services_, [&] {
        // The answer may come after the panel or the asking window is gone; both pointers then
        // read null. Without the panel nothing is opened, and without the asker OpenFigureStep
        // falls back to the panel.
        const QPointer<TControl_Panel> self(this);
        QWidget* over = owner ? owner : this;
        const QPointer<QWidget> asker(over);
        rollograph::app::AskForFigure(services_, over, [self, asker](const QString& path) {
            if (self && !path.isEmpty()) self->OpenFigureFile(path, asker);
        });
    });
}

void TControl_Panel::OpenFigureFile(const QString& path, QWidget* owner)
{
    OpenFigureStep(path, owner, tr("Open Figure"), true);
}

void TControl_Panel::ReopenLastFigure(QWidget* owner)
{
    // The path is the program's own kept file and not one the user chose, so its folder and name
    // are not remembered.
    OpenFigureStep(lastFigure_->Path(), owner, tr("Reopen Last Figure"), false);
}

void TControl_Panel::OpenFigureStep(const QString& path, QWidget* owner, const QString& stepName, bool remember)
{
    RunHandler(services_, [&] {
        namespace app = rollograph::app;
        // Guarded because the warning below may be due after this window has closed.
        const QPointer<QWidget> over(owner ? owner : this);
        if (services_.RefusedWhileRunning(app::WorkKind::OpenFigure, over)) return;
        const auto warn = [this, over, path](const QString& why) {
            services_.Warn(over, app::OpenFigureTitle(), app::OpenFailure(path, why));
        };
        opening_ = app::ReplayFigure(
            services_, path, services_.DialogParent(over),
            [this, path, stepName, remember](rollograph::Session& session, const rollograph::Recipe& replayed) {
                // The replay can report after the outer handler has returned, so the callback's
                // work gets a handler of its own.
                RunHandler(services_, [&] {
                    // A text typed during the replay goes into the model as a change before the
                    // opening, not mixed into it.
                    CommitEdits();
                    model_.Open(session.panel(), replayed.commands, stepName.toStdString());
                    ShowState();
                });
                if (remember) {
                    app::RememberPictureFolder(path);
                    // A picture of it is proposed under the file's own name.
                    openedName_ = QFileInfo(path).completeBaseName();
                    // Taken after model_.Open, so that it is the recipe of the opened figure and
                    // not of the one before.
                    openedRecipe_ = KeptRecipe();
                }
            },
            warn);
    });
}

void TControl_Panel::PasteFigure(QWidget* owner)
{
    RunHandler(services_, [&] {
        // A paste during another opening is dropped, not queued as undo and redo are.
        if (OpeningFigure()) return;
        namespace app = rollograph::app;
        opening_ = app::PasteFigure(
            services_, services_.DialogParent(owner ? owner : this),
            [this](rollograph::Session& session, const rollograph::Recipe& replayed) {
                RunHandler(services_, [&] {
                    CommitEdits();
                    model_.Open(session.panel(), replayed.commands, "Paste Figure");
                    ShowState();
                });
            });
    });
}

void TControl_Panel::OpenRecipe(const std::string& recipe, const QString& title, const QString& stepName,
                                QWidget* owner)
{
    RunHandler(services_, [&] {
        namespace app = rollograph::app;
        // As a paste: one figure taken over at a time.
        if (OpeningFigure()) return;
        const QPointer<QWidget> over(owner ? owner : this);
        // The recipe's text is captured by value, since the caller's string need not last until it
        // is read.
        opening_ = app::ReplayRecipe(
            [recipe](std::string& why) { return rollograph::ReadRecipe(recipe, why); }, title,
            tr("Replaying the figure…"), services_.DialogParent(over),
            [this, stepName](rollograph::Session& session, const rollograph::Recipe& replayed) {
                RunHandler(services_, [&] {
                    CommitEdits();
                    model_.Open(session.panel(), replayed.commands, stepName.toStdString());
                    ShowState();
                });
            },
            [this, over, title](const QString& why) { services_.Warn(over, title, why); });
    });
}

void TControl_Panel::Undo(QWidget* owner) { UndoOrRedo(true, owner); }

void TControl_Panel::Redo(QWidget* owner) { UndoOrRedo(false, owner); }

void TControl_Panel::UndoOrRedo(bool undo, QWidget* owner)
{
    // A text typed and not yet left is the latest change: it is what undo takes back first.
    RunHandler(services_, [this] { CommitEdits(); });
    // Pressed again while one replays (a key held down): each is taken in turn.
    if (restoring_ && restoring_->Running()) {
        // True stands for undo and false for redo, kept in the order pressed: undo, undo, redo
        // gives true, true, false.
        queued_.push_back(undo);
        return;
    }
    // Presses left over from an earlier replay are dropped, so that they cannot run after this
    // one.
    queued_.clear();
    // Planned only after the commit above, since a text just committed changes what undo takes
    // back.
    Restore(undo ? model_.PlanUndo() : model_.PlanRedo(), owner);
}

void TControl_Panel::Restore(const std::optional<rollograph::Panel::Plan>& plan, QWidget* owner)
{
    RunHandler(services_, [&] {
        // No plan means there is no step to undo or redo.
        if (!plan || OpeningFigure()) return;
        // A kept state is taken over at once; only a step whose state the budget dropped replays.
        if (model_.ApplyKept(*plan)) {
            ShowState();
            return;
        }
        namespace app = rollograph::app;
        const QPointer<QWidget> over(owner ? owner : this);
        // One task in both members: opening_ marks a figure as being taken over, while restoring_
        // tells UndoOrRedo that the replay is its own. During an ordinary opening a press is not
        // queued but ends at the check above.
        opening_ = restoring_ = app::ReplayWords(
            plan->words, plan->undo ? tr("Undo") : tr("Redo"),
            plan->undo ? tr("Undoing…") : tr("Redoing…"),
            services_.DialogParent(over),
            [this, over, plan = *plan](rollograph::Session& session) {
                // A step that ended meanwhile makes the plan stale: nothing happens then.
                RunHandler(services_, [&] {
                    if (model_.Apply(plan, session.panel())) ShowState();
                });
                if (queued_.empty()) return;
                const bool undo = queued_.front();
                queued_.pop_front();
                // The plan is made only now, from the state that the finished replay left; one
                // made when the key was pressed would be out of date.
                Restore(undo ? model_.PlanUndo() : model_.PlanRedo(), over);
            });
    });
}

void TControl_Panel::dragEnterEvent(QDragEnterEvent* event) { rollograph::app::AcceptFigureDrag(event); }

void TControl_Panel::dropEvent(QDropEvent* event)
{
    const QString path = rollograph::app::TakeFigureDrop(event);
    // An empty path means the drop gave no file to open. With no owner passed, messages come over
    // the panel.
    if (!path.isEmpty()) OpenFigureFile(path);
}
