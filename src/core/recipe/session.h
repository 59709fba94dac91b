#pragma once
// Words run on a panel without windows (core/recipe/panel.h), as the program starts, nested ones
// included: a Start rolls its animation, and in the wait after each frame's draw pass the
// session runs the next words whose @-path names the waiting frames, then ticks at once. The
// twin, the replays of figures and undo, and the tests run words so.

#include "core/mechanism/mechanism.h"
#include "core/mechanism/panel_logic.h"
#include "core/recipe/command.h"
#include "core/recipe/panel.h"
#include "core/recipe/recipe.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph {

// Where a session's lines go, each without its line end.
class SessionOutput {
public:
    virtual ~SessionOutput() = default;
    virtual void Line(std::string_view line) = 0;
};

// Told every so many frames, counted over all animations of the session, before each word
// and as each animation starts. Any of them may throw to cancel: the exception leaves Run as
// it is, and the session is to be discarded.
class ReplayProgress {
public:
    virtual ~ReplayProgress() = default;
    virtual void Frames(int64_t framesSoFar) = 0;
    // Before each word runs, nested ones included: words can take long without a frame.
    virtual void Word() { }
    // The replay to come will draw `frames` frames in all: a count made first, for a bar.
    virtual void Total(int64_t frames) { (void)frames; }
    // As an animation starts, before its first frame, with the mechanism about to roll and the
    // highest frame of this animation in whose wait a word of the run is still to run (0 for
    // none): the animation lasts at least that long.
    virtual void AnimationStarts(const Mechanism& mechanism, int64_t framesSoFar, int64_t wordsUntilFrame)
    {
        (void)mechanism;
        (void)framesSoFar;
        (void)wordsUntilFrame;
    }
};

class Session;

// Told of the plane as the animations show it, for recording them frame by frame. Not owned.
// May throw, as ReplayProgress may: the exception leaves Run, and the session is to be discarded.
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    // An animation started at the top level, not inside another's wait, is about to draw its
    // first frame: the plane shows what stood before its Start. It may still fail before that
    // frame (a division by zero in its steps).
    virtual void AnimationStarting(const Session& session) = 0;
    // After the draw pass of every frame of every animation, nested ones included, before any
    // word runs in that frame's wait, with the frame's circles on the plane. `frame` counts
    // from 1 within its animation.
    virtual void FrameDrawn(const Session& session, int64_t frame) = 0;
};

// A word that cannot run where it stands: an @-path naming a frame that never comes.
struct RunError {
    std::size_t index = 0;  // of the word in the words given to Run
    std::string reason;
};

class Session final : private PanelHost {
public:
    static constexpr int kPlaneSize = kPlaneSide;

    // Without output lines.
    Session();
    // Lines: "EditY2 TEXT", "LABEL CAPTION", "frames N travel T", "error: MESSAGE." and, unless
    // `quiet`, "frame K X Y" after each draw pass (X Y the pen point, 17 significant digits).
    explicit Session(SessionOutput& out, bool quiet = false);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs the words in order. An arithmetic error ends its word with an error line and the
    // next words run. A word whose @-path names a frame that never comes stops the run and is
    // returned; the words before it have run. @K:Picture ends the animations in that wait with
    // their draw pass on the plane; the words after it run at the top level.
    std::optional<RunError> Run(std::span<const Command> words);
    std::optional<RunError> Run(const Command& word) { return Run(std::span(&word, 1)); }

    // Where the lines go from now on; null for none.
    void SetOutput(SessionOutput* out, bool quiet = false)
    {
        out_ = out;
        quiet_ = quiet;
    }
    // Every `everyFrames` frames (>= 1) tells `progress`; null for none. Not owned.
    void SetProgress(ReplayProgress* progress, int64_t everyFrames = 4096);
    // Told of the animations' frames; null for none. Not owned.
    void SetFrameObserver(FrameObserver* observer) { frameObserver_ = observer; }

    // The panel the words run on. Nothing shows its plane during the waits (Panel::SetUnseen),
    // unless the session is told otherwise; it keeps no states for undo, which replays
    // (Panel::SetKeptBudget), unless told otherwise.
    Panel& panel() { return panel_; }
    const Panel& panel() const { return panel_; }
    Mechanism& mechanism() { return panel_.mechanism(); }
    const Mechanism& mechanism() const { return panel_.mechanism(); }
    const FieldTexts& fields() const { return panel_.fields(); }
    std::string_view Caption(Toggle toggle) const { return panel_.Caption(toggle); }
    int Slider() const { return panel_.Slider(); }
    // Frames drawn so far by all animations.
    int64_t Frames() const { return panel_.Frames(); }

private:
    void ProcessEvents(Panel& panel) override;
    void FrameDrawn(Panel& panel, int64_t frame) override;

    void Execute(const Command& word);
    void RunHandler(const Command& word);
    // The highest frame of an animation starting now in whose wait a word is still to run.
    int64_t WordsUntilFrame() const;
    // Throws when the word at `next_` can no longer come at or after the current wait.
    void CheckStillAhead() const;
    std::string NeverComes(const std::vector<int64_t>& path) const;

    SessionOutput* out_ = nullptr;
    bool quiet_ = true;
    Panel panel_;

    std::span<const Command> words_;
    std::size_t next_ = 0;
    ReplayProgress* progress_ = nullptr;
    int64_t progressEvery_ = 4096;
    int64_t progressDue_ = 4096;
    FrameObserver* frameObserver_ = nullptr;
};

// Runs the recipe's words in `session`. A word that cannot run where it stands stops the run;
// then returns false and says why, "line N: REASON", N the word's line in the recipe text.
bool RunRecipe(Session& session, const Recipe& recipe, std::string& why);

} // namespace rollograph
