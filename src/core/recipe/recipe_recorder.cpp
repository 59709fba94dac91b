// The recorder of the panel's words: the log since the recipe's starting point, with the
// @-paths of the waits the words ran in.

#include "core/recipe/recipe_recorder.h"

#include "core/numbers/fp.h"
#include "core/mechanism/mechanism.h"
#include "core/raster/plane.h"
#include "core/recipe/recipe.h"

#include <algorithm>

namespace rollograph {

std::vector<Command> RecipeSnapshot::Words() const
{
    std::vector<Command> words;
    words.reserve(count + tail.size());
    if (log) words.assign(log->begin(), log->begin() + static_cast<std::ptrdiff_t>(count));
    words.insert(words.end(), tail.begin(), tail.end());
    return words;
}

std::vector<Command>& RecipeRecorder::NewLog()
{
    words_ = std::make_shared<std::vector<Command>>();
    return *words_;
}

namespace {

Command SliderWord(int slider)
{
    Command c;
    c.kind = Command::Kind::TrackBar;
    c.slider = slider;
    return c;
}

} // namespace

RecipeRecorder::RecipeRecorder()
{
    NewLog();
    // Deeper nesting than this still works; it only allocates when the animation starts.
    waiting_.reserve(2 * kMaxCommandDepth);
    Mechanism scratch;
    SetStartFlags(scratch);
    for (std::size_t t = 0; t < kToggleCount; ++t) {
        RunToggle(scratch, static_cast<Toggle>(t));
        twiceShowsStart_[t] = RunToggle(scratch, static_cast<Toggle>(t)) == Info(static_cast<Toggle>(t)).startCaption;
    }
}

void RecipeRecorder::AnimationEnded()
{
    waiting_.pop_back();
    // The restart's dead waits are gone as the stack unwinds past them.
    dead_ = std::min(dead_, waiting_.size());
}

std::vector<int64_t> RecipeRecorder::Path() const
{
    return std::vector<int64_t>(waiting_.begin() + static_cast<std::ptrdiff_t>(dead_), waiting_.end());
}

void RecipeRecorder::RecordTexts(const FieldTexts& fields, std::vector<Command>& into, FieldTexts& seen) const
{
    for (int i = 0; i < kFieldCount; ++i) {
        const Field f = static_cast<Field>(i);
        if (fields[f] == seen[f]) continue;
        Command c;
        c.kind = Command::Kind::SetText;
        c.field = f;
        c.text = fields[f];
        c.path = Path();
        into.push_back(std::move(c));
        seen[f] = fields[f];
    }
}

void RecipeRecorder::Record(const Command& word, const FieldTexts& fields)
{
    // A picture or a Stop outside any animation that is still running stands for nothing.
    const bool inWait = word.kind == Command::Kind::Picture || word.kind == Command::Kind::Stop;
    if (inWait && waiting_.size() == dead_) return;
    RecordTexts(fields, *words_, seen_);
    Command c = word;
    c.path = Path();
    words_->push_back(std::move(c));

    switch (word.kind) {
    case Command::Kind::Toggle: {
        uint8_t& clicks = clicks_[static_cast<std::size_t>(word.toggle)];
        clicks = clicks == 1 ? 2 : 1;
        break;
    }
    case Command::Kind::TrackBar:
        slider_ = word.slider;
        break;
    case Command::Kind::SetY2: {
        // The top the handler is about to derive, from the same texts: the replay derives it
        // again, so the new EditY2 text needs no word of its own. A failure leaves it.
        Plane scratch;
        try {
            seen_[Field::EditY2] = SetY2(scratch, seen_, word.clientWidth, word.clientHeight);
        } catch (const FpError&) {
        }
        break;
    }
    default:
        break;
    }
}

void RecipeRecorder::SetupSucceeded(const FieldTexts& fields)
{
    // Everything before is irrelevant now; the animations waiting below have ended.
    dead_ = waiting_.size();
    std::vector<Command>& words = NewLog();
    for (std::size_t t = 0; t < kToggleCount; ++t) {
        Command c;
        c.kind = Command::Kind::Toggle;
        c.toggle = static_cast<Toggle>(t);
        // Two clicks give the start flag with the toggle's own caption, not the start caption.
        const int clicks = clicks_[t] == 2 && twiceShowsStart_[t] ? 0 : clicks_[t];
        for (int k = 0; k < clicks; ++k) words.push_back(c);
    }
    const FieldTexts start;
    seen_ = start;
    RecordTexts(fields, words, seen_);
    // The pace of the animations to come.
    if (slider_ != kMinSlider) words.push_back(SliderWord(slider_));
    words.push_back(Command {});  // Setting
}

void RecipeRecorder::Opened(std::span<const Command> words, const FieldTexts& fields)
{
    dead_ = waiting_.size();
    std::vector<Command>& log = NewLog();
    std::array<int, kToggleCount> clicks {};
    slider_ = kMinSlider;
    for (const Command& c : words) {
        if (c.kind == Command::Kind::Toggle) ++clicks[static_cast<std::size_t>(c.toggle)];
        // The words run in their order: the last slider word leaves the slider where it is.
        if (c.kind == Command::Kind::TrackBar) slider_ = c.slider;
        log.push_back(c);
    }
    for (std::size_t t = 0; t < kToggleCount; ++t) clicks_[t] = clicks[t] == 0 ? 0 : clicks[t] % 2 == 1 ? 1 : 2;
    seen_ = fields;
}

RecipeSnapshot RecipeRecorder::Snapshot(const FieldTexts& fields, int slider) const
{
    RecipeSnapshot snapshot;
    snapshot.log = words_;
    snapshot.count = words_->size();
    std::vector<Command>& tail = snapshot.tail;
    if (waiting_.size() > dead_) {
        Command picture;
        picture.kind = Command::Kind::Picture;
        picture.path = Path();
        tail.push_back(std::move(picture));
    }
    FieldTexts seen = seen_;
    const std::size_t texts = tail.size();
    RecordTexts(fields, tail, seen);
    // After the picture the words run at the top level.
    for (std::size_t i = texts; i < tail.size(); ++i) tail[i].path.clear();
    if (slider != slider_) tail.push_back(SliderWord(slider));
    return snapshot;
}

std::optional<std::string> RecipeRecorder::Recipe(const FieldTexts& fields, int slider, std::string& why) const
{
    const std::string text = WriteRecipe(Snapshot(fields, slider).Words());
    // What cannot be read back is no recipe: check every limit by reading it.
    std::string reason;
    if (!ReadRecipe(text, reason)) {
        why = "the recipe breaks its limits (" + reason + ")";
        return std::nullopt;
    }
    return text;
}

} // namespace rollograph
