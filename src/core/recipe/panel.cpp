// The control panel's logic: its commands, the recorder's protocol around them, and the undo
// history of whole steps.

#include "core/recipe/panel.h"

#include "core/numbers/fp.h"
#include "core/numbers/utf8.h"
#include "core/recipe/kept_state.h"
#include "core/recipe/session.h"

#include <algorithm>

namespace rollograph {

namespace {

// Steps kept for undo; the oldest go first.
constexpr std::size_t kMaxSteps = 1000;
// Characters of a field's text that a step's name quotes.
constexpr std::size_t kQuotedCharacters = 16;

// The text as a name shows it: control characters as spaces, cut after a few characters.
std::string Quoted(std::string_view text)
{
    std::string out;
    std::size_t i = 0, characters = 0;
    while (i < text.size()) {
        if (characters == kQuotedCharacters) return out + "\u2026";
        const std::size_t start = i;
        const int32_t cp = DecodeUtf8(text, i);
        if (cp < 0) break;  // field texts are UTF-8; nothing else is quoted
        if (cp < 0x20 || cp == 0x7F) out += ' ';
        else out.append(text.substr(start, i - start));
        ++characters;
    }
    return out;
}

std::string FieldStepName(Field field, std::string_view text)
{
    return std::string(kFieldLabels[static_cast<std::size_t>(field)]) + " = " + Quoted(text);
}

std::string ToggleStepName(Toggle toggle, std::string_view caption)
{
    switch (toggle) {
    case Toggle::SetUvnitrR1: return caption == "1.Circ In" ? "Circle 1 Inside" : "Circle 1 Outside";
    case Toggle::SetUvnitrR2: return caption == "2.Circ In" ? "Circle 2 Inside" : "Circle 2 Outside";
    case Toggle::SetSmysl1: return caption == " +" ? "Circle 1 Direction +" : "Circle 1 Direction -";
    case Toggle::SetSmysl2: break;
    }
    return caption == " +" ? "Circle 2 Direction +" : "Circle 2 Direction -";
}

bool IsWorldWindowEdge(Field field)
{
    return field == Field::EditX1 || field == Field::EditX2 || field == Field::EditY1;
}

Command Word(Command::Kind kind)
{
    Command c;
    c.kind = kind;
    return c;
}

} // namespace

// The mechanism's host while a Start's animation runs: keeps the waits, the recorder and the
// frame count told of each frame, and lets the panel's host process events in the waits.
class Panel::Waiting final : public RollHost {
public:
    explicit Waiting(Panel& panel) : panel_(panel) { }

    void ProcessEvents(Mechanism& mechanism) override
    {
        if (panel_.host_) panel_.host_->ProcessEvents(panel_);
        else mechanism.Timer1Timer();
    }
    void FrameDrawn(Mechanism&, int64_t frame) override
    {
        panel_.waits_.back() = frame;
        panel_.recorder_.FrameDrawn(frame);
        ++panel_.frames_;
        ++panel_.recipeFrames_;
        if (panel_.host_) panel_.host_->FrameDrawn(panel_, frame);
    }

private:
    Panel& panel_;
};

// One command's place in the history: it opens a step unless one is under way, and closes the
// step it opened when it ends, however it ends.
class Panel::StepScope {
public:
    // With `mayJoin`, a derived top right after a new text of an x or y field: part of that
    // step, which has ended already.
    StepScope(Panel& panel, std::string name, bool mayJoin = false) : panel_(panel)
    {
        const bool joins = mayJoin && panel.topJoins_ && !panel.open_;
        panel.topJoins_ = false;
        if (panel.open_ || joins) return;
        serial_ = ++panel.serials_;
        panel.open_ = OpenStep { serial_, std::move(name), panel.Snapshot(), panel.Keep() };
        panel.TrimKept();
    }
    ~StepScope()
    {
        if (serial_ != 0) panel_.CloseStep(serial_, changed_);
    }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

    // Whether the command changed anything; a step that did not is dropped.
    void Changed(bool changed) { changed_ = changed; }
    void Rename(std::string name)
    {
        if (serial_ != 0 && panel_.open_ && panel_.open_->serial == serial_) panel_.open_->name = std::move(name);
    }

private:
    Panel& panel_;
    uint64_t serial_ = 0;
    bool changed_ = true;
};

Panel::Panel()
{
    // As the program starts: the panel's flags and captions, then the plane's 500 x 500 picture.
    SetStartFlags(state_.mechanism);
    state_.mechanism.Draw2D.SetPlaneSize(kPlaneSide, kPlaneSide);
    for (std::size_t i = 0; i < kToggleCount; ++i) state_.captions[i] = Info(static_cast<Toggle>(i)).startCaption;
    waits_.reserve(kMaxCommandDepth + 1);
}

void Panel::Note(const Command& word)
{
    // Whatever runs in a wait may look at the plane or draw on it.
    state_.mechanism.Materialise();
    if (!journal_) return;
    Command c = word;
    c.path = waits_;
    journal_->push_back(std::move(c));
}

void Panel::SetText(Field field, std::string_view text)
{
    Command word = Word(Command::Kind::SetText);
    word.field = field;
    word.text = std::string(text);
    Note(word);
    if (state_.fields[field] == text) return;
    {
        StepScope step(*this, FieldStepName(field, text));
        state_.fields[field] = std::move(word.text);
    }
    // Leaving an x or y field derives the top next: that belongs to this step.
    topJoins_ = !open_ && IsWorldWindowEdge(field);
}

void Panel::SetSlider(int position)
{
    Command word = Word(Command::Kind::TrackBar);
    word.slider = position;
    Note(word);
    if (state_.slider == position) return;
    StepScope step(*this, "Animation Speed");
    recorder_.Record(word, state_.fields);
    state_.slider = position;
}

const std::string& Panel::SetY2(int clientWidth, int clientHeight)
{
    Command word = Word(Command::Kind::SetY2);
    word.clientWidth = clientWidth;
    word.clientHeight = clientHeight;
    Note(word);
    const Plane& plane = state_.mechanism.Draw2D;
    const std::array<double, 4> window = { plane.X1, plane.X2, plane.Y1, plane.Y2 };
    const std::string top = state_.fields[Field::EditY2];
    StepScope step(*this, "y To", /*mayJoin=*/true);
    // Nothing changed, nothing to undo: leaving a field unchanged derives the same top again.
    struct Compare {
        StepScope& step;
        const Panel& panel;
        const std::array<double, 4>& window;
        const std::string& top;
        ~Compare()
        {
            const Plane& p = panel.state_.mechanism.Draw2D;
            step.Changed(std::array<double, 4> { p.X1, p.X2, p.Y1, p.Y2 } != window
                         || panel.state_.fields[Field::EditY2] != top);
        }
    } compare { step, *this, window, top };
    recorder_.Record(word, state_.fields);
    std::string y2 = rollograph::SetY2(state_.mechanism.Draw2D, state_.fields, clientWidth, clientHeight);
    step.Rename("y To = " + Quoted(y2));
    state_.fields[Field::EditY2] = std::move(y2);
    return state_.fields[Field::EditY2];
}

std::string_view Panel::Click(Toggle toggle)
{
    Command word = Word(Command::Kind::Toggle);
    word.toggle = toggle;
    Note(word);
    StepScope step(*this, "");
    recorder_.Record(word, state_.fields);
    const std::string_view caption = RunToggle(state_.mechanism, toggle);
    state_.captions[static_cast<std::size_t>(toggle)] = caption;
    step.Rename(ToggleStepName(toggle, caption));
    return caption;
}

void Panel::Setting()
{
    const Command word = Word(Command::Kind::Setting);
    Note(word);
    StepScope step(*this, "Setting");
    recorder_.Record(word, state_.fields);
    state_.mechanism.CircleDraw(state_.fields);
    recorder_.SetupSucceeded(state_.fields);
    recipeFrames_ = 0;
}

int64_t Panel::Start()
{
    const Command word = Word(Command::Kind::Start);
    Note(word);
    StepScope step(*this, "Start");
    recorder_.Record(word, state_.fields);
    // The waits of this animation are on the stack while it runs, however it ends.
    struct Frames {
        Panel& p;
        explicit Frames(Panel& panel) : p(panel)
        {
            p.waits_.push_back(0);
            p.recorder_.AnimationStarted();
        }
        ~Frames()
        {
            p.lastEnded_ = p.waits_;
            p.waits_.pop_back();
            p.recorder_.AnimationEnded();
        }
    } frames(*this);
    Waiting waiting(*this);
    const int64_t drawn = state_.mechanism.Roll(waiting);
    if (drawn != 0 || !stopped_) return drawn;
    // Ended by Stop: the frame it stood at. The outermost clears the mark for the next.
    if (waits_.size() == 1) stopped_ = false;
    return waits_.back();
}

void Panel::Stop()
{
    if (waits_.empty()) return;
    const Command word = Word(Command::Kind::Stop);
    Note(word);
    recorder_.Record(word, state_.fields);
    stopped_ = true;
    state_.mechanism.EndAnimations();
}

void Panel::Run(const Command& word)
{
    switch (word.kind) {
    case Command::Kind::SetText: SetText(word.field, word.text); return;
    case Command::Kind::TrackBar: SetSlider(word.slider); return;
    case Command::Kind::SetY2: SetY2(word.clientWidth, word.clientHeight); return;
    case Command::Kind::Toggle: Click(word.toggle); return;
    case Command::Kind::Setting: Setting(); return;
    case Command::Kind::Start: Start(); return;
    case Command::Kind::Undo: Undo(); return;
    case Command::Kind::Redo: Redo(); return;
    case Command::Kind::Stop: Stop(); return;
    case Command::Kind::Picture: break;
    }
}

void Panel::RunStep(std::span<const Command> words, std::string_view stepName)
{
    StepScope step(*this, std::string(stepName));
    for (const Command& word : words) Run(word);
}

void Panel::CloseStep(uint64_t serial, bool changed)
{
    if (!open_ || open_->serial != serial) return;  // undo, redo or an opened figure ended it
    OpenStep step = std::move(*open_);
    open_.reset();
    if (!changed) return;
    if (undo_.size() == kMaxSteps) undo_.erase(undo_.begin());
    undo_.push_back({ step.serial, std::move(step.name), std::move(step.before), std::move(step.kept) });
    redo_.clear();
    StepEnded();
}

void Panel::EndOpenStep()
{
    if (open_) CloseStep(open_->serial, true);
}

void Panel::StepEnded()
{
    if (host_) host_->StepEnded(*this);
}

std::optional<std::string> Panel::UndoName() const
{
    if (open_) return open_->name;
    if (undo_.empty()) return std::nullopt;
    return undo_.back().name;
}

std::optional<std::string> Panel::RedoName() const
{
    if (open_ || redo_.empty()) return std::nullopt;
    return redo_.back().name;
}

std::optional<Panel::Plan> Panel::PlanUndo() const
{
    if (open_) return Plan { open_->before.Words(), open_->serial, true };
    if (undo_.empty()) return std::nullopt;
    return Plan { undo_.back().recipe.Words(), undo_.back().serial, true };
}

std::optional<Panel::Plan> Panel::PlanRedo() const
{
    if (open_ || redo_.empty()) return std::nullopt;
    return Plan { redo_.back().recipe.Words(), redo_.back().serial, false };
}

const KeptState* Panel::KeptFor(const Plan& plan) const
{
    const auto fresh = [&](const std::vector<Step>& steps) -> const KeptState* {
        return !steps.empty() && steps.back().serial == plan.step ? steps.back().kept.get() : nullptr;
    };
    if (!plan.undo) return open_ ? nullptr : fresh(redo_);
    if (open_) return open_->serial == plan.step ? open_->kept.get() : nullptr;
    return fresh(undo_);
}

bool Panel::Switch(const Plan& plan)
{
    if (plan.undo) {
        // The step under way ends here, its animations where they stand; a plan made for an
        // earlier step is stale while another is under way.
        if (open_) {
            if (open_->serial != plan.step) return false;
            EndOpenStep();
        }
        if (undo_.empty() || undo_.back().serial != plan.step) return false;
        Step step = std::move(undo_.back());
        undo_.pop_back();
        redo_.push_back({ step.serial, std::move(step.name), Snapshot(), Keep() });
        if (journal_) Note(Word(Command::Kind::Undo));
    } else {
        if (open_ || redo_.empty() || redo_.back().serial != plan.step) return false;
        Step step = std::move(redo_.back());
        redo_.pop_back();
        undo_.push_back({ step.serial, std::move(step.name), Snapshot(), Keep() });
        if (journal_) Note(Word(Command::Kind::Redo));
    }
    TrimKept();
    topJoins_ = false;
    return true;
}

bool Panel::Apply(const Plan& plan, const Panel& replayed)
{
    if (!Switch(plan)) return false;
    TakeOver(replayed.state_, replayed.recipeFrames_, plan.words);
    StepEnded();
    return true;
}

bool Panel::ApplyKept(const Plan& plan)
{
    const KeptState* kept = KeptFor(plan);
    if (!kept) return false;
    // Unpacked before the switch, which lets the kept state go.
    const std::optional<PanelState> state = kept->Unpack();
    if (!state) return false;
    const int64_t recipeFrames = kept->RecipeFrames();
    if (!Switch(plan)) return false;
    TakeOver(*state, recipeFrames, plan.words);
    StepEnded();
    return true;
}

std::shared_ptr<const KeptState> Panel::Keep()
{
    if (keptBudget_ == 0) return nullptr;
    // Circles an unseen animation left pending belong to the picture kept.
    state_.mechanism.Materialise();
    return KeptState::Keep(state_, recipeFrames_, ++keptOrder_);
}

void Panel::TrimKept()
{
    std::vector<std::shared_ptr<const KeptState>*> kept;
    std::size_t total = 0;
    const auto add = [&](std::shared_ptr<const KeptState>& k) {
        if (!k) return;
        kept.push_back(&k);
        total += k->Bytes();
    };
    for (Step& step : undo_) add(step.kept);
    for (Step& step : redo_) add(step.kept);
    if (open_) add(open_->kept);
    if (total <= keptBudget_) return;
    std::sort(kept.begin(), kept.end(), [](auto* a, auto* b) { return (*a)->Order() < (*b)->Order(); });
    for (std::shared_ptr<const KeptState>* k : kept) {
        if (total <= keptBudget_) break;
        total -= (*k)->Bytes();
        k->reset();
    }
}

void Panel::SetKeptBudget(std::size_t bytes)
{
    keptBudget_ = bytes;
    TrimKept();
}

std::size_t Panel::KeptBytes() const
{
    std::size_t total = 0;
    for (const Step& step : undo_) total += step.kept ? step.kept->Bytes() : 0;
    for (const Step& step : redo_) total += step.kept ? step.kept->Bytes() : 0;
    if (open_ && open_->kept) total += open_->kept->Bytes();
    return total;
}

bool Panel::Undo(ReplayProgress* progress, int64_t everyFrames)
{
    return Restore(PlanUndo(), progress, everyFrames);
}

bool Panel::Redo(ReplayProgress* progress, int64_t everyFrames)
{
    return Restore(PlanRedo(), progress, everyFrames);
}

bool Panel::Restore(const std::optional<Plan>& plan, ReplayProgress* progress, int64_t everyFrames)
{
    if (!plan) return false;
    if (ApplyKept(*plan)) return true;
    Session replay;
    replay.SetProgress(progress, everyFrames);
    if (replay.Run(plan->words)) return false;  // the words ran here before: this cannot be
    return Apply(*plan, replay.panel());
}

void Panel::TakePicture()
{
    const Command word = Word(Command::Kind::Picture);
    Note(word);
    recorder_.Record(word, state_.fields);
}

void Panel::Open(const Panel& replayed, std::span<const Command> words, std::string_view stepName)
{
    EndOpenStep();
    topJoins_ = false;
    StepScope step(*this, std::string(stepName));
    TakeOver(replayed.state_, replayed.recipeFrames_, words);
}

void Panel::TakeOver(const PanelState& state, int64_t recipeFrames, std::span<const Command> words)
{
    // Ends any animation waiting, as a set-up does; its wait returns into a changed plane and
    // draws nothing more.
    state_ = state;
    recipeFrames_ = recipeFrames;
    recorder_.Opened(words, state_.fields);
}

void Panel::RecordFrom(std::span<const Command> words) { recorder_.Opened(words, state_.fields); }

std::optional<std::string> Panel::RecipeText(std::string& why) const
{
    return recorder_.Recipe(state_.fields, state_.slider, why);
}

} // namespace rollograph
