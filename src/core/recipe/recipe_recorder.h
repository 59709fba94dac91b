#pragma once
// Records what the control panel does, so that a picture can carry its recipe: the words since
// the recipe's starting point, with the @-paths of the waits they ran in. The core's Panel
// (core/recipe/panel.h) calls it around its commands and keeps it told of the frames of its
// running animations; undo keeps snapshots of it.
//
// Calls, in the panel's order:
//   Start:      Record(Start); AnimationStarted(); Roll (whose host calls FrameDrawn after each
//               draw pass); AnimationEnded() when Roll returns or throws.
//   Setting:    Record(Setting); CircleDraw; SetupSucceeded() when it returned normally.
//   toggles, SetY2 (on leaving an x or y field): Record(word) before the handler runs.
//   the slider let go at a new position: Record(TrackBar1=N), where it happens, so that a
//   saved animation keeps the pace each frame was drawn at (at the top level before a Start,
//   @K:TrackBar1=N in an animation's wait); it changes no pixel.
//   a picture taken: Recipe().   A figure opened: Opened() once its state is in place.
// Field edits need no call: field texts are compared before each word.

#include "core/recipe/command.h"
#include "core/mechanism/panel_logic.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rollograph {

// The recipe at one moment, kept cheaply: the first `count` words of a log that only ever
// grows (later words do not change them), then the words that end it (a picture inside a wait,
// texts changed since the last word, the slider).
struct RecipeSnapshot {
    std::shared_ptr<const std::vector<Command>> log;
    std::size_t count = 0;
    std::vector<Command> tail;

    // The recipe's words, in order.
    std::vector<Command> Words() const;
};

class RecipeRecorder {
public:
    RecipeRecorder();  // as the program starts: start texts and flags, nothing recorded

    // The stack of waiting frames. FrameDrawn allocates nothing.
    void AnimationStarted() { waiting_.push_back(0); }
    void FrameDrawn(int64_t frame) { waiting_.back() = frame; }
    void AnimationEnded();

    // Before a handler runs (Toggle, SetY2 with the plane's client size, Setting, Start; the
    // twin also records Picture), with the field texts as they stand: first NAME=TEXT words for
    // the texts that changed since the last word, then the word, at the current @-path.
    void Record(const Command& word, const FieldTexts& fields);
    // After a set-up that ran whole: the state now follows from the field texts, the toggles
    // and the slider alone, so the recipe restarts here. Any animation waiting has ended.
    void SetupSucceeded(const FieldTexts& fields);
    // After a figure was opened and its state taken over (ending any animation waiting): the
    // recipe becomes the opened one's words, and `fields` the texts as they now stand.
    void Opened(std::span<const Command> words, const FieldTexts& fields);

    // The recipe text of the picture as it stands now: the words, "@...:Picture" when the
    // picture stands inside the wait of a running animation, then the texts changed since and
    // TrackBar1 when `slider` is not where the recorded words leave it. Nothing, and `why`, when the recipe would break its
    // limits (core/recipe/recipe.h).
    std::optional<std::string> Recipe(const FieldTexts& fields, int slider, std::string& why) const;
    // The words of that recipe, without the check of its limits.
    RecipeSnapshot Snapshot(const FieldTexts& fields, int slider) const;

    // The words recorded since the starting point.
    const std::vector<Command>& Words() const { return *words_; }

private:
    std::vector<int64_t> Path() const;
    void RecordTexts(const FieldTexts& fields, std::vector<Command>& into, FieldTexts& seen) const;
    // Starts a new log: snapshots keep the old one.
    std::vector<Command>& NewLog();

    // Only appended to; a restart begins a new log, since snapshots may share this one.
    std::shared_ptr<std::vector<Command>> words_;
    FieldTexts seen_;                        // the texts as the recorded words leave them
    int slider_ = kMinSlider;                // the slider as the recorded words leave it
    std::array<uint8_t, kToggleCount> clicks_ {};  // 0 never clicked, 1 odd, 2 even
    std::array<bool, kToggleCount> twiceShowsStart_ {};  // two clicks bring the start caption back
    std::vector<int64_t> waiting_;
    std::size_t dead_ = 0;  // leading waits of animations that a restart has ended
};

} // namespace rollograph
