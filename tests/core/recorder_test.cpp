// The recorder driven as the control panel drives it (the core's Panel, with handlers nested in
// the animations' waits): the recipe of the picture at any point replays, in a fresh session,
// to the same bitmap, field texts, captions, slider and mechanism, and a further Start
// continues alike. Undo and redo at random points, in nested waits too, end where the twin's
// run of the same words ends.

#include "core/numbers/fp.h"
#include "core/mechanism/mechanism.h"
#include "core/mechanism/panel_logic.h"
#include "core/recipe/panel.h"
#include "core/recipe/recipe.h"
#include "core/recipe/recipe_recorder.h"
#include "core/recipe/session.h"
#include "panel_testing.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace rollograph {
namespace {

using testing_panel::SameState;

Command Word(Command::Kind kind)
{
    Command c;
    c.kind = kind;
    return c;
}

// Ends every wait at once.
class Ticking : public RollHost {
public:
    void ProcessEvents(Mechanism& m) override { m.Timer1Timer(); }
};

// The control panel's window without a window: a Panel whose host runs random commands inside
// the waits when `random` is set, as a user clicking during animations does. Every command
// goes through the panel; errors end the command, as the window's error box does.
class Rig : public PanelHost {
public:
    Rig()
    {
        panel.SetHost(this);
        panel.SetJournal(&journal);
    }

    template <class Command>
    void Try(Command&& command)
    {
        try {
            command();
        } catch (const FpError&) {
        }
    }
    void Edit(Field f, std::string text) { panel.SetText(f, text); }
    void Click(Toggle t) { Try([&] { panel.Click(t); }); }
    void LeaveField(int w, int h) { Try([&] { panel.SetY2(w, h); }); }
    void Setting() { Try([&] { panel.Setting(); }); }
    void Start()
    {
        ++depth;
        Try([&] { panel.Start(); });
        --depth;
    }
    // Opening a figure: its recipe replayed apart, then taken over whole.
    void Open(const std::string& text)
    {
        std::string why;
        const std::optional<Recipe> recipe = ReadRecipe(text, why);
        ASSERT_TRUE(recipe) << why;
        Session replay;
        ASSERT_FALSE(replay.Run(recipe->commands));
        panel.Open(replay.panel(), recipe->commands, "Open Figure");
        opened = true;
    }

    std::string RecipeText()
    {
        std::string why;
        const std::optional<std::string> text = panel.RecipeText(why);
        EXPECT_TRUE(text) << why;
        return text.value_or("");
    }

    // The recipe of the picture as it stands replays to this state, and a Start continues alike.
    void CheckPicture()
    {
        const std::string text = RecipeText();
        std::string why;
        const std::optional<Recipe> recipe = ReadRecipe(text, why);
        ASSERT_TRUE(recipe) << why << "\n" << text;
        Session replay;
        const std::optional<RunError> error = replay.Run(recipe->commands);
        ASSERT_FALSE(error) << "line " << recipe->lines[error->index] << ": " << error->reason << "\n" << text;
        EXPECT_TRUE(SameState(panel.State(), replay.panel().State())) << text;
        // The replay is unseen and leaves out the circles that cancel; drawn in full, every
        // circle of every frame, it gives the same.
        Session full;
        full.panel().SetUnseen(false);
        ASSERT_FALSE(full.Run(recipe->commands));
        EXPECT_TRUE(SameState(full.panel().State(), replay.panel().State())) << "drawn in full:\n" << text;
        if (::testing::Test::HasFailure()) return;

        // A Start now, in this wait: the animations waiting here have nothing more to draw.
        Mechanism further(panel.mechanism());
        Ticking ticking;
        try {
            further.Roll(ticking);
        } catch (const FpError&) {
        }
        ASSERT_FALSE(replay.Run(Word(Command::Kind::Start)));
        EXPECT_TRUE(further == replay.mechanism()) << "a further Start after\n" << text;
        ++pictures;
        lastRecipe = text;
    }

    // A random handler, or a field edit, or a picture.
    void Act()
    {
        static const std::array<std::vector<std::string>, kFieldCount> kTexts = { {
            { "-25", "-30", "0", "-1e400" },              // EditX1
            { "25", "40", "0" },                          // EditX2
            { "-25", "-20", "x" },                        // EditY1
            { "25", "30.5" },                             // EditY2 (disabled in the panel)
            { "10", "8", "5", "1e999" },                  // EditR0: the last fails the set-up
            { "6", "4", "3\t", "0" },                     // EditR1
            { "2.5", "2", "1\\2" },                       // EditR2
            { "1.5", "1.8", "-1" },                       // EditP
            { "0.1", "0.05", "0.2", "0.3", "-1" },        // EditN: short animations
            { "1", "2", "0" },                            // EditV1: 0 fails the Start
            { "3", "-2", "\xC3\xA9" },                    // EditV2
        } };
        switch (std::uniform_int_distribution<int>(0, undoing ? 14 : 11)(rng)) {
        case 0:
        case 1: {
            int f = std::uniform_int_distribution<int>(0, kFieldCount - 1)(rng);
            if (static_cast<Field>(f) == Field::EditY2) f = static_cast<int>(Field::EditN);
            const auto& texts = kTexts[static_cast<std::size_t>(f)];
            Edit(static_cast<Field>(f), texts[std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(rng)]);
            return;
        }
        case 2:
        case 3: Click(static_cast<Toggle>(std::uniform_int_distribution<int>(0, 3)(rng))); return;
        case 4: {
            static constexpr int kSizes[][2] = { { 500, 500 }, { 600, 400 }, { 333, 517 }, { 0, 500 } };
            const auto& s = kSizes[std::uniform_int_distribution<int>(0, 3)(rng)];
            LeaveField(s[0], s[1]);
            return;
        }
        case 5: Setting(); return;
        case 6:
        case 7:
            if (depth < 3) Start();
            return;
        case 8: panel.SetSlider(std::uniform_int_distribution<int>(1, 10)(rng)); return;
        case 9:
            if (!undoing && !lastRecipe.empty() && std::bernoulli_distribution(0.3)(rng)) Open(lastRecipe);
            return;
        case 12:
        case 13: UndoOrRedo(true); return;
        case 14: UndoOrRedo(false); return;
        default: CheckPicture(); return;
        }
    }

    // Undo or redo from the kept state when there is one, else by replaying: either way the
    // state comes out as the plan's words replay to, the picture and the recipe's frames alike.
    void UndoOrRedo(bool undo)
    {
        const std::optional<Panel::Plan> plan = undo ? panel.PlanUndo() : panel.PlanRedo();
        if (!plan) {
            EXPECT_FALSE(undo ? panel.Undo() : panel.Redo());
            return;
        }
        Session replay;
        ASSERT_FALSE(replay.Run(plan->words));
        const bool kept = panel.ApplyKept(*plan);
        if (keepsAll) {
            EXPECT_TRUE(kept);
        }
        if (keepsNone) {
            EXPECT_FALSE(kept);
        }
        if (!kept) {
            EXPECT_TRUE(undo ? panel.Undo() : panel.Redo());
        }
        EXPECT_TRUE(SameState(panel.State(), replay.panel().State())) << (undo ? "undo" : "redo");
        EXPECT_EQ(panel.RecipeFrames(), replay.panel().RecipeFrames());
    }

    void ProcessEvents(Panel& p) override
    {
        while (random && !::testing::Test::HasFailure() && std::bernoulli_distribution(0.04)(rng)) Act();
        p.Tick();
    }

    Panel panel;
    std::vector<Command> journal;
    std::mt19937_64 rng;
    bool random = false;
    bool undoing = false;  // Undo and Redo among the random acts; no figures opened
    bool opened = false;
    bool keepsAll = false;   // the budget holds every state: undo never replays
    bool keepsNone = false;  // the budget holds none: undo always replays
    int depth = 0;
    int pictures = 0;
    std::string lastRecipe;
};

class RandomSession : public testing::TestWithParam<uint64_t> { };

TEST_P(RandomSession, EveryPictureReplaysAndContinuesAlike)
{
    Rig rig;
    rig.rng.seed(GetParam());
    rig.random = true;
    rig.Edit(Field::EditN, "0.1");
    for (int step = 0; step < 60 && !HasFailure(); ++step) rig.Act();
    if (!HasFailure()) rig.CheckPicture();
    EXPECT_GT(rig.pictures, 3);
}

// Undo and redo among the random commands, at the top level and in nested waits: the pictures
// still replay from their recipes, and the twin, running the words the panel ran (undo and redo
// where they took effect), ends in the same state. The twin replays unseen, the rig draws every
// circle: the fast replay is held to the full one as well. The rig undoes from kept states
// within a memory budget: one that holds them all, one so small that every undo replays, and
// one in between that drops the oldest as it goes; each undo is held to the replay of its plan.
enum class Budget { All, None, Some };

class RandomUndoSession : public testing::TestWithParam<std::tuple<uint64_t, Budget>> { };

TEST_P(RandomUndoSession, TheTwinRunOfTheSameWordsEndsAlike)
{
    const auto [seed, budget] = GetParam();
    // A 500 x 500 picture with a few figures packs into a few KB.
    const std::size_t bytes = budget == Budget::All ? Panel::kDefaultKeptBudget : budget == Budget::None ? 1 : 24 << 10;
    Rig rig;
    rig.rng.seed(seed);
    rig.random = true;
    rig.undoing = true;
    rig.keepsAll = budget == Budget::All;
    rig.keepsNone = budget == Budget::None;
    rig.panel.SetKeptBudget(bytes);
    rig.Edit(Field::EditN, "0.1");
    for (int step = 0; step < 60 && !HasFailure(); ++step) rig.Act();
    if (!HasFailure()) rig.CheckPicture();
    EXPECT_LE(rig.panel.KeptBytes(), budget == Budget::None ? 0 : bytes);

    Session twin;
    const std::optional<RunError> error = twin.Run(rig.journal);
    ASSERT_FALSE(error) << FormatCommand(rig.journal[error->index]) << ": " << error->reason;
    EXPECT_TRUE(SameState(twin.panel().State(), rig.panel.State()));
    EXPECT_EQ(twin.panel().UndoName(), rig.panel.UndoName());
    EXPECT_EQ(twin.panel().RedoName(), rig.panel.RedoName());
    // And drawn in full, every circle of every frame: the same again.
    Session full;
    full.panel().SetUnseen(false);
    ASSERT_FALSE(full.Run(rig.journal));
    EXPECT_TRUE(SameState(full.panel().State(), rig.panel.State()));
}

std::string UndoCaseName(const testing::TestParamInfo<RandomUndoSession::ParamType>& info)
{
    static constexpr const char* kBudgets[] = { "KeepsAll", "KeepsNone", "KeepsSome" };
    return "Seed" + std::to_string(std::get<0>(info.param)) + kBudgets[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomUndoSession,
                         testing::Combine(testing::Range<uint64_t>(1, 31), testing::Values(Budget::All)),
                         UndoCaseName);
INSTANTIATE_TEST_SUITE_P(SmallBudgets, RandomUndoSession,
                         testing::Combine(testing::Range<uint64_t>(1, 11), testing::Values(Budget::None, Budget::Some)),
                         UndoCaseName);

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSession, testing::Range<uint64_t>(1, 41),
                         [](const auto& test) { return "Seed" + std::to_string(test.param); });

struct Gallery {
    const char* name;
    std::vector<std::string> words;
    const char* recipe;  // the recipe the panel records, after its header
};

class GalleryFigure : public testing::TestWithParam<Gallery> { };

TEST_P(GalleryFigure, RecordsTheSetUpAndTheStart)
{
    Rig rig;
    for (const std::string& w : GetParam().words) {
        std::string why;
        const std::optional<Command> c = ParseCommand(w, TextForm::Raw, why);
        ASSERT_TRUE(c) << why;
        rig.panel.Run(*c);
    }
    EXPECT_EQ(rig.RecipeText(), std::string("rollograph-recipe 1\n") + GetParam().recipe);
    rig.CheckPicture();
}

INSTANTIATE_TEST_SUITE_P(
    Readme, GalleryFigure,
    testing::Values(
        Gallery { "OutsideOutside",
                  { "SetUvnitrR2", "EditR0=8", "EditR1=4", "EditR2=2", "EditP=1.8", "EditV2=2", "Setting", "Start" },
                  "SetUvnitrR2\nEditR0=8\nEditR1=4\nEditR2=2\nEditP=1.8\nEditV2=2\nSetting\nStart\n" },
        Gallery { "OutsideInside", { "Setting", "Start" }, "Setting\nStart\n" },
        Gallery { "InsideOutside",
                  { "SetUvnitrR1", "SetUvnitrR2", "EditR0=15", "EditR1=5", "EditR2=2", "EditP=2", "EditV2=4",
                    "Setting", "Start" },
                  "SetUvnitrR1\nSetUvnitrR2\nEditR0=15\nEditR1=5\nEditR2=2\nEditP=2\nEditV2=4\nSetting\nStart\n" },
        Gallery { "InsideInside",
                  { "SetUvnitrR1", "EditR0=20", "EditR1=7.5", "EditR2=2.5", "EditP=1.4", "EditV2=3", "EditN=3",
                    "Setting", "Start" },
                  "SetUvnitrR1\nEditR0=20\nEditR1=7.5\nEditP=1.4\nEditN=3\nSetting\nStart\n" }),
    [](const auto& test) { return std::string(test.param.name); });

// The restart after a set-up that ran whole: toggles clicked twice keep their own caption.
TEST(Recorder, RestartKeepsTwiceClickedCaptionsAndChangedTexts)
{
    Rig panel;
    panel.Click(Toggle::SetUvnitrR1);
    panel.Click(Toggle::SetUvnitrR1);
    panel.Click(Toggle::SetSmysl1);
    panel.Click(Toggle::SetSmysl1);
    panel.Edit(Field::EditX1, "0");
    panel.LeaveField(600, 400);
    panel.Edit(Field::EditN, "0.05");
    panel.Setting();
    EXPECT_EQ(panel.RecipeText(), "rollograph-recipe 1\nSetUvnitrR1\nSetUvnitrR1\nEditX1=0\nEditY2=-8.33\nEditN=0.05\nSetting\n");
    panel.CheckPicture();
}

// A failing set-up stays a word, with the texts it read; the texts after the last word end the
// recipe, and the slider last.
TEST(Recorder, FailingSetUpIsAWordAndLateTextsEndTheRecipe)
{
    Rig panel;
    panel.Edit(Field::EditR0, "1e999");
    panel.Setting();
    panel.Edit(Field::EditR0, "8");
    panel.Edit(Field::EditP, "a\\b\tc");
    panel.panel.SetSlider(4);
    EXPECT_EQ(panel.RecipeText(), "rollograph-recipe 1\nEditR0=1e999\nSetting\nEditR0=8\nEditP=a\\\\b\\tc\nTrackBar1=4\n");
    panel.CheckPicture();
}

// Inside a wait: the picture word stands there; a set-up nested in the wait restarts the recipe
// and strips the waits of the animations it ended from later words.
class Scripted : public Rig {
public:
    void ProcessEvents(Panel& p) override
    {
        if (script) script(p.Waits().back(), depth);
        p.Tick();
    }
    std::function<void(int64_t, int)> script;
};

TEST(Recorder, NestedSetUpStripsTheEndedWaits)
{
    Scripted panel;
    panel.Edit(Field::EditN, "0.1");
    std::string atPicture;
    panel.script = [&](int64_t frame, int depth) {
        if (depth == 1 && frame == 5) {
            panel.Click(Toggle::SetUvnitrR2);
            panel.Edit(Field::EditN, "0.05");
            panel.Setting();  // restarts here: the outer animation has ended
            panel.Start();
        } else if (depth == 2 && frame == 3) {
            atPicture = panel.RecipeText();
            panel.CheckPicture();
        }
    };
    panel.Setting();
    panel.Start();
    EXPECT_EQ(atPicture, "rollograph-recipe 1\nSetUvnitrR2\nEditN=0.05\nSetting\nStart\n@3:Picture\n");
    EXPECT_EQ(panel.RecipeText(), "rollograph-recipe 1\nSetUvnitrR2\nEditN=0.05\nSetting\nStart\n");
    panel.CheckPicture();
}

// The slider is recorded where it is let go: at the top level before a Start, in the wait of
// the frame it moved in, not again at the same position; a set-up restarting the recipe keeps
// the pace, as does a figure opened; and the picture replays alike (it changes no pixel).
TEST(Recorder, SliderMovesAreRecordedWhereTheyHappen)
{
    Scripted panel;
    panel.Edit(Field::EditN, "0.05");
    panel.panel.SetSlider(3);
    panel.script = [&](int64_t frame, int depth) {
        if (depth == 1 && frame == 5) panel.panel.SetSlider(7);
        if (depth == 1 && frame == 9) panel.panel.SetSlider(7);
    };
    panel.Setting();
    panel.Start();
    const std::string drawn = "rollograph-recipe 1\nEditN=0.05\nTrackBar1=3\nSetting\nStart\n@5:TrackBar1=7\n";
    EXPECT_EQ(panel.RecipeText(), drawn);
    panel.CheckPicture();

    panel.script = nullptr;
    panel.Setting();
    EXPECT_EQ(panel.RecipeText(), "rollograph-recipe 1\nEditN=0.05\nTrackBar1=7\nSetting\n");
    panel.Open(drawn);
    EXPECT_EQ(panel.RecipeText(), drawn);
    panel.panel.SetSlider(1);
    EXPECT_EQ(panel.RecipeText(), drawn + "TrackBar1=1\n");
    panel.CheckPicture();
}

TEST(Recorder, WordsDeeperThanARecipeHoldsGiveNoRecipe)
{
    RecipeRecorder recorder;
    const FieldTexts fields;
    for (std::size_t i = 0; i <= kMaxCommandDepth; ++i) {
        recorder.Record(Word(Command::Kind::Start), fields);
        recorder.AnimationStarted();
        recorder.FrameDrawn(1);
    }
    std::string why;
    EXPECT_FALSE(recorder.Recipe(fields, 1, why));
    EXPECT_NE(why.find("deeper than 32"), std::string::npos) << why;
}

} // namespace
} // namespace rollograph
