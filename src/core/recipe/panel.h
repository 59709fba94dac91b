#pragma once
// The control panel's logic, whole and without a window: the mechanism on its 500 x 500 plane,
// the eleven field texts, the four toggle captions, the slider, the recorder of the recipe and
// the undo history. Every user action is a command, a word of core/recipe/command.h; the
// desktop program's panel turns its events into these calls and shows the state that comes
// back, and the twin and the replays run the same calls from words.
//
// Commands may run nested: a Start's animation waits between its frames in its host's
// ProcessEvents, where the host may run any command (another Start included) on the same
// panel. Every command throws FpError as its handler fails, the state keeping what was done
// before the error.
//
// Undo works on steps. A step is one whole command run when none is under way, with all that
// runs nested inside it: a Setting, a Start with everything pressed during its animation, a
// toggle, a field's new text, a slider position, a derived top (which joins the step of the
// x or y field whose leaving derived it), a figure opened. Undoing a step takes over the state
// from before it, kept when the step began (core/recipe/kept_state.h), or replays the recipe as
// it stood then when the memory budget has dropped that state; undo during an animation ends
// the animation where it stands first, so that redo brings back exactly that picture.

#include "core/mechanism/mechanism.h"
#include "core/mechanism/panel_logic.h"
#include "core/recipe/command.h"
#include "core/recipe/recipe_recorder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph {

class KeptState;
class Panel;
class ReplayProgress;

// What the panel needs of its surroundings.
class PanelHost {
public:
    virtual ~PanelHost() = default;
    // Inside an animation's wait: processes pending events once. Commands may run here; a
    // timer tick among them calls Panel::Tick, which ends the wait.
    virtual void ProcessEvents(Panel& panel) = 0;
    // After the draw pass of each frame; `frame` counts from 1 within its animation.
    virtual void FrameDrawn(Panel& panel, int64_t frame)
    {
        (void)panel;
        (void)frame;
    }
    // A step has ended, or undo, redo or an opened figure has replaced the state: the figure
    // stands as a whole command left it.
    virtual void StepEnded(Panel& panel) { (void)panel; }
};

// Everything the panel shows and every later command depends on, copied and compared whole.
struct PanelState {
    Mechanism mechanism;  // compared and copied by its MechanismState
    FieldTexts fields;
    std::array<std::string_view, kToggleCount> captions;
    int slider = kMinSlider;

    bool operator==(const PanelState&) const = default;
};

class Panel {
public:
    // As the program starts: start flags and captions, a white 500 x 500 plane, the start
    // texts, the slider at 1, nothing recorded, no history.
    Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    const PanelState& State() const { return state_; }
    Mechanism& mechanism() { return state_.mechanism; }
    const Mechanism& mechanism() const { return state_.mechanism; }
    const FieldTexts& fields() const { return state_.fields; }
    std::string_view Caption(Toggle toggle) const { return state_.captions[static_cast<std::size_t>(toggle)]; }
    int Slider() const { return state_.slider; }
    const RecipeRecorder& Recorder() const { return recorder_; }
    // The frames whose waits are on the stack now, outermost first, and the waits of the last
    // animation that ended, with its last frame (0: it failed before its first).
    const std::vector<int64_t>& Waits() const { return waits_; }
    const std::vector<int64_t>& LastEnded() const { return lastEnded_; }
    // Frames drawn so far by all animations.
    int64_t Frames() const { return frames_; }
    // Frames drawn since the recipe's starting point (the last set-up that ran whole, or the
    // figure opened): each put a point of the trace on the plane, so they tell the size of a
    // vector picture of it, and the frames its replay draws.
    int64_t RecipeFrames() const { return recipeFrames_; }

    // Not owned; null ends every wait at once.
    void SetHost(PanelHost* host) { host_ = host; }

    // The commands.
    void SetText(Field field, std::string_view text);
    void SetSlider(int position);
    // Derives the top for a plane window whose client area is W x H; returns EditY2's new text.
    const std::string& SetY2(int clientWidth, int clientHeight);
    // Clicks the toggle's label; returns its new caption.
    std::string_view Click(Toggle toggle);
    void Setting();
    // Returns the frames the animation drew: up to the frame it stood at when Stop ended it, 0
    // when another command (a set-up, a Start, a figure taken over) ended it in a wait.
    int64_t Start();
    // Ends every running animation where it stands, its circles left on the plane, as a
    // picture taken in that wait leaves them; recorded in the waits it ran in, so a replay
    // ends there too. Outside any animation it does nothing and records nothing.
    void Stop();
    // Whether an animation is running: a Stop would end it.
    bool Animating() const { return !waits_.empty(); }
    // Undoes or redoes one step at once, from its kept state or else by a replay; false when
    // there is none. A replay tells `progress` (null for none) every `everyFrames` frames, and
    // stops with what it throws.
    bool Undo(ReplayProgress* progress = nullptr, int64_t everyFrames = 4096);
    bool Redo(ReplayProgress* progress = nullptr, int64_t everyFrames = 4096);
    // Any word but Picture, which is no command of the panel.
    void Run(const Command& word);
    // Runs the words (neither Undo nor Redo among them) as one step named `stepName`, so that
    // one Undo takes all of them back: "Variation R2 2.5, P 1.2" for its texts, Setting and
    // Start. Run in an animation's wait, they join the step under way, as any command there.
    // Throws FpError as its words do, the step keeping what ran before the error.
    void RunStep(std::span<const Command> words, std::string_view stepName);
    // A tick of the pacing timer.
    void Tick() { state_.mechanism.Timer1Timer(); }
    // A picture taken in the wait of a running animation (the twin's @K:Picture): recorded,
    // with the waiting frame's circles put on the bitmap. Ending the animations there is the
    // caller's.
    void TakePicture();

    // "Start", "Circle 1 Inside", "Course R = 8": the step Undo or Redo would undo or redo now.
    std::optional<std::string> UndoName() const;
    std::optional<std::string> RedoName() const;

    // Undo and redo in two halves, for a caller that replays on another thread: the plan says
    // which words to replay; Apply takes the replayed state over. A plan goes stale when
    // another step ends in between; Apply then does nothing and returns false.
    struct Plan {
        std::vector<Command> words;
        uint64_t step = 0;
        bool undo = true;
    };
    std::optional<Plan> PlanUndo() const;
    std::optional<Plan> PlanRedo() const;
    bool Apply(const Plan& plan, const Panel& replayed);
    // Undoes or redoes the plan's step from its kept state, without a replay; false, with
    // nothing done, when the plan is stale or its state is no longer kept: then replay it.
    bool ApplyKept(const Plan& plan);

    // The memory that kept states may take, in bytes; beyond it the oldest are dropped, and
    // their steps are undone by replaying. 0 keeps none.
    static constexpr std::size_t kDefaultKeptBudget = std::size_t { 64 } << 20;
    void SetKeptBudget(std::size_t bytes);
    std::size_t KeptBytes() const;

    // A figure opened: the state of `replayed`, which ran `words`, is taken over as one step
    // named `stepName`, and recording goes on from those words. Ends any animation waiting.
    void Open(const Panel& replayed, std::span<const Command> words, std::string_view stepName);
    // The recording starts again from `words`, which have just run on this panel.
    void RecordFrom(std::span<const Command> words);

    // The recipe of the picture as it stands now (core/recipe/recipe_recorder.h).
    std::optional<std::string> RecipeText(std::string& why) const;

    // Every command from now on, as it runs, with the @-path of the waits it runs in: a run
    // that the twin can repeat. Undo and redo are noted when they take effect. Null for none.
    void SetJournal(std::vector<Command>* journal) { journal_ = journal; }

    // Nothing looks at the plane during the waits (Mechanism::SetUnseen).
    void SetUnseen(bool unseen) { state_.mechanism.SetUnseen(unseen); }

private:
    class Waiting;
    class StepScope;
    struct Step {
        uint64_t serial = 0;
        std::string name;
        RecipeSnapshot recipe;  // in the undo list: before the step; in the redo list: after it
        std::shared_ptr<const KeptState> kept;  // the same state; null when not kept
    };
    struct OpenStep {
        uint64_t serial = 0;
        std::string name;
        RecipeSnapshot before;
        std::shared_ptr<const KeptState> kept;
    };

    RecipeSnapshot Snapshot() const { return recorder_.Snapshot(state_.fields, state_.slider); }
    void Note(const Command& word);
    bool Restore(const std::optional<Plan>& plan, ReplayProgress* progress, int64_t everyFrames);
    void CloseStep(uint64_t serial, bool changed);
    void EndOpenStep();
    // The state as it stands, kept within the budget; null when none is kept.
    std::shared_ptr<const KeptState> Keep();
    // Drops the oldest kept states until the rest fit the budget.
    void TrimKept();
    const KeptState* KeptFor(const Plan& plan) const;
    // Moves the plan's step to the other list, with the state as it stands now; false when the
    // plan is stale.
    bool Switch(const Plan& plan);
    void TakeOver(const PanelState& state, int64_t recipeFrames, std::span<const Command> words);
    void StepEnded();

    PanelState state_;
    RecipeRecorder recorder_;
    PanelHost* host_ = nullptr;
    std::vector<int64_t> waits_;
    std::vector<int64_t> lastEnded_;
    int64_t frames_ = 0;
    int64_t recipeFrames_ = 0;
    // A Stop has ended the animations on the stack; each Start returns its own frame.
    bool stopped_ = false;
    std::vector<Command>* journal_ = nullptr;

    std::vector<Step> undo_, redo_;
    std::optional<OpenStep> open_;
    uint64_t serials_ = 0;
    std::size_t keptBudget_ = kDefaultKeptBudget;
    uint64_t keptOrder_ = 0;
    // The last step was a new text of an x or y field, and nothing has run since: a derived
    // top joins it.
    bool topJoins_ = false;
};

} // namespace rollograph
