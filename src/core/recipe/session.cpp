// The panel without windows: running words, nested ones in the waits of the frames they name.

#include "core/recipe/session.h"

#include "core/numbers/fp.h"

#include <algorithm>
#include <cstdio>

namespace rollograph {

namespace {

// Thrown out of a wait by @K:Picture: unwinds every running animation to the top level.
struct PictureTaken { };

// Thrown out of a wait when the next word's frame can no longer come.
struct WordStranded {
    std::string reason;
};

} // namespace

Session::Session()
{
    panel_.SetHost(this);
    panel_.SetUnseen(true);
    // A replay seldom undoes; packing the picture before every word would cost it more.
    panel_.SetKeptBudget(0);
}

Session::Session(SessionOutput& out, bool quiet) : Session()
{
    out_ = &out;
    quiet_ = quiet;
}

void Session::SetProgress(ReplayProgress* progress, int64_t everyFrames)
{
    progress_ = progress;
    progressEvery_ = std::max<int64_t>(everyFrames, 1);
    progressDue_ = Frames() + progressEvery_;
}

std::optional<RunError> Session::Run(std::span<const Command> words)
{
    words_ = words;
    next_ = 0;
    while (next_ < words_.size()) {
        try {
            if (!words_[next_].path.empty()) throw WordStranded { NeverComes(words_[next_].path) };
            Execute(words_[next_++]);
        } catch (const PictureTaken&) {
            // The animations are abandoned in that wait; what follows runs at the top level.
        } catch (const WordStranded& e) {
            words_ = {};
            return RunError { next_, e.reason };
        }
    }
    words_ = {};
    return std::nullopt;
}

void Session::Execute(const Command& word)
{
    if (progress_) progress_->Word();
    try {
        RunHandler(word);
    } catch (const FpError& e) {
        // The error box's text: the message with a full stop added.
        std::string line = "error: ";
        line += e.what();
        if (!line.ends_with('.')) line += '.';
        if (out_) out_->Line(line);
    }
}

void Session::RunHandler(const Command& word)
{
    switch (word.kind) {
    case Command::Kind::SetY2: {
        const std::string& y2 = panel_.SetY2(word.clientWidth, word.clientHeight);
        if (out_) out_->Line("EditY2 " + y2);
        return;
    }
    case Command::Kind::Toggle: {
        const std::string_view caption = panel_.Click(word.toggle);
        if (out_) out_->Line(std::string(Info(word.toggle).label) + ' ' + std::string(caption));
        return;
    }
    case Command::Kind::Start: {
        if (progress_) progress_->AnimationStarts(mechanism(), Frames(), WordsUntilFrame());
        if (frameObserver_ && panel_.Waits().empty()) frameObserver_->AnimationStarting(*this);
        const int64_t drawn = panel_.Start();
        if (!out_) return;
        char line[96];
        const int n = std::snprintf(line, sizeof line, "frames %lld travel %.17g", static_cast<long long>(drawn),
                                    mechanism().Travel);
        out_->Line(std::string_view(line, static_cast<std::size_t>(n)));
        return;
    }
    case Command::Kind::Picture:
        panel_.TakePicture();
        throw PictureTaken {};
    case Command::Kind::Undo:
        // The replay inside is told of as this session's own, so that it can be stopped too.
        panel_.Undo(progress_, progressEvery_);
        return;
    case Command::Kind::Redo:
        panel_.Redo(progress_, progressEvery_);
        return;
    default:
        panel_.Run(word);
        return;
    }
}

int64_t Session::WordsUntilFrame() const
{
    // The words that run in this animation's waits come next, in order of their frames.
    const std::vector<int64_t>& waiting = panel_.Waits();
    const std::size_t depth = waiting.size();
    int64_t last = 0;
    for (std::size_t i = next_; i < words_.size(); ++i) {
        const std::vector<int64_t>& path = words_[i].path;
        if (path.size() <= depth || !std::equal(waiting.begin(), waiting.end(), path.begin())) break;
        last = std::max(last, path[depth]);
    }
    return last;
}

void Session::FrameDrawn(Panel& panel, int64_t frame)
{
    if (out_ && !quiet_) {
        char line[96];
        const TPoint3 pen = panel.mechanism().PenCur;
        const int n = std::snprintf(line, sizeof line, "frame %lld %.17g %.17g", static_cast<long long>(frame), pen.x,
                                    pen.y);
        out_->Line(std::string_view(line, static_cast<std::size_t>(n)));
    }
    if (frameObserver_) {
        // The observer looks at the plane: the frame's wheels, left pending by an unseen
        // replay, go on it now, and its erase pass takes them off again.
        panel.mechanism().Materialise();
        frameObserver_->FrameDrawn(*this, frame);
    }
    if (progress_ && Frames() >= progressDue_) {
        progressDue_ = Frames() + progressEvery_;
        progress_->Frames(Frames());
    }
}

void Session::ProcessEvents(Panel& panel)
{
    while (next_ < words_.size() && words_[next_].path == panel.Waits()) Execute(words_[next_++]);
    if (next_ < words_.size()) CheckStillAhead();
    panel.Tick();
}

void Session::CheckStillAhead() const
{
    const std::vector<int64_t>& path = words_[next_].path;
    const std::vector<int64_t>& waiting = panel_.Waits();
    const auto [p, w] = std::mismatch(path.begin(), path.end(), waiting.begin(), waiting.end());
    if (p == path.end()) return;  // the wait of an enclosing animation: this one ends first
    if (w == waiting.end()) throw WordStranded { NeverComes(path) };
    if (*p < *w) {
        throw WordStranded { "frame " + std::to_string(*p) + " has passed: that animation is at frame " +
                             std::to_string(*w) + " (words run in the order they stand)" };
    }
}

std::string Session::NeverComes(const std::vector<int64_t>& path) const
{
    const std::vector<int64_t>& waiting = panel_.Waits();
    const std::vector<int64_t>& lastEnded = panel_.LastEnded();
    const std::size_t depth = waiting.size();
    const int64_t frame = path[depth];
    const bool endedHere = lastEnded.size() == depth + 1 &&
                           std::equal(waiting.begin(), waiting.end(), lastEnded.begin());
    if (endedHere && lastEnded.back() == 0) {
        return "frame " + std::to_string(frame) + " never comes: that animation failed before its first frame";
    }
    if (endedHere) {
        return "frame " + std::to_string(frame) + " never comes: that animation ended at frame " +
               std::to_string(lastEnded.back());
    }
    return "frame " + std::to_string(frame) + " never comes: no animation was started there";
}

bool RunRecipe(Session& session, const Recipe& recipe, std::string& why)
{
    const std::optional<RunError> error = session.Run(recipe.commands);
    if (!error) return true;
    why = "line " + std::to_string(recipe.lines[error->index]) + ": " + error->reason;
    return false;
}

} // namespace rollograph
