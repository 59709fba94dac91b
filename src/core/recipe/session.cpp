// The panel without windows: running words, nested ones in the waits of the frames they name.

#include "core/recipe/session.h"

#include "core/numbers/fp.h"
#include "core/recipe/recipe_recorder.h"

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
    // As the program starts: the panel's flags and captions, then the plane's 500 x 500 picture.
    SetStartFlags(mechanism_);
    mechanism_.Draw2D.SetPlaneSize(kPlaneSize, kPlaneSize);
    for (int i = 0; i < kToggleCount; ++i) captions_[i] = Info(static_cast<Toggle>(i)).startCaption;
    waiting_.reserve(kMaxCommandDepth + 1);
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
    progressDue_ = frames_ + progressEvery_;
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
    switch (word.kind) {
    case Command::Kind::SetText:
    case Command::Kind::TrackBar:
        break;
    default:
        if (recorder_) recorder_->Record(word, fields_);
    }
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
    case Command::Kind::SetText:
        fields_[word.field] = word.text;
        return;
    case Command::Kind::TrackBar:
        slider_ = word.slider;
        return;
    case Command::Kind::SetY2: {
        std::string y2 = SetY2(mechanism_.Draw2D, fields_, word.clientWidth, word.clientHeight);
        fields_[Field::EditY2] = y2;
        if (out_) out_->Line("EditY2 " + y2);
        return;
    }
    case Command::Kind::Toggle: {
        const std::string_view caption = RunToggle(mechanism_, word.toggle);
        captions_[static_cast<int>(word.toggle)] = caption;
        if (out_) out_->Line(std::string(Info(word.toggle).label) + ' ' + std::string(caption));
        return;
    }
    case Command::Kind::Setting:
        mechanism_.CircleDraw(fields_);
        if (recorder_) recorder_->SetupSucceeded(fields_);
        return;
    case Command::Kind::Start:
        Roll();
        return;
    case Command::Kind::Picture:
        throw PictureTaken {};
    }
}

int64_t Session::WordsUntilFrame() const
{
    // The words that run in this animation's waits come next, in order of their frames.
    const std::size_t depth = waiting_.size();
    int64_t last = 0;
    for (std::size_t i = next_; i < words_.size(); ++i) {
        const std::vector<int64_t>& path = words_[i].path;
        if (path.size() <= depth || !std::equal(waiting_.begin(), waiting_.end(), path.begin())) break;
        last = std::max(last, path[depth]);
    }
    return last;
}

void Session::Roll()
{
    if (progress_) progress_->AnimationStarts(mechanism_, frames_, WordsUntilFrame());
    // The waits of this animation are on the stack while it runs, however it ends.
    struct Frames {
        Session& s;
        explicit Frames(Session& session) : s(session)
        {
            s.waiting_.push_back(0);
            if (s.recorder_) s.recorder_->AnimationStarted();
        }
        ~Frames()
        {
            s.lastEnded_ = s.waiting_;
            s.waiting_.pop_back();
            if (s.recorder_) s.recorder_->AnimationEnded();
        }
    } frames(*this);

    const int64_t drawn = mechanism_.Roll(host_);
    if (!out_) return;
    char line[96];
    const int n = std::snprintf(line, sizeof line, "frames %lld travel %.17g", static_cast<long long>(drawn),
                                mechanism_.Travel);
    out_->Line(std::string_view(line, static_cast<std::size_t>(n)));
}

void Session::Host::FrameDrawn(Mechanism& mechanism, int64_t frame)
{
    Session& s = session_;
    s.waiting_.back() = frame;
    if (s.recorder_) s.recorder_->FrameDrawn(frame);
    ++s.frames_;
    if (s.out_ && !s.quiet_) {
        char line[96];
        const int n = std::snprintf(line, sizeof line, "frame %lld %.17g %.17g", static_cast<long long>(frame),
                                    mechanism.PenCur.x, mechanism.PenCur.y);
        s.out_->Line(std::string_view(line, static_cast<std::size_t>(n)));
    }
    if (s.progress_ && s.frames_ >= s.progressDue_) {
        s.progressDue_ = s.frames_ + s.progressEvery_;
        s.progress_->Frames(s.frames_);
    }
}

void Session::Host::ProcessEvents(Mechanism& mechanism)
{
    Session& s = session_;
    while (s.next_ < s.words_.size() && s.words_[s.next_].path == s.waiting_) s.Execute(s.words_[s.next_++]);
    if (s.next_ < s.words_.size()) s.CheckStillAhead();
    mechanism.Timer1Timer();
}

void Session::CheckStillAhead() const
{
    const std::vector<int64_t>& path = words_[next_].path;
    const auto [p, w] = std::mismatch(path.begin(), path.end(), waiting_.begin(), waiting_.end());
    if (p == path.end()) return;  // the wait of an enclosing animation: this one ends first
    if (w == waiting_.end()) throw WordStranded { NeverComes(path) };
    if (*p < *w) {
        throw WordStranded { "frame " + std::to_string(*p) + " has passed: that animation is at frame " +
                             std::to_string(*w) + " (words run in the order they stand)" };
    }
}

std::string Session::NeverComes(const std::vector<int64_t>& path) const
{
    const std::size_t depth = waiting_.size();
    const int64_t frame = path[depth];
    const bool endedHere = lastEnded_.size() == depth + 1 &&
                           std::equal(waiting_.begin(), waiting_.end(), lastEnded_.begin());
    if (endedHere && lastEnded_.back() == 0) {
        return "frame " + std::to_string(frame) + " never comes: that animation failed before its first frame";
    }
    if (endedHere) {
        return "frame " + std::to_string(frame) + " never comes: that animation ended at frame " +
               std::to_string(lastEnded_.back());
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
