// The recorder driven as the control panel drives it, with handlers nested in the animations'
// waits: the recipe of the picture at any point replays, in a fresh session, to the same
// bitmap, field texts, captions, slider and mechanism, and a further Start continues alike.

#include "core/numbers/fp.h"
#include "core/mechanism/mechanism.h"
#include "core/mechanism/panel_logic.h"
#include "core/recipe/recipe.h"
#include "core/recipe/recipe_recorder.h"
#include "core/recipe/session.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <tuple>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph {
namespace {

Command Word(Command::Kind kind)
{
    Command c;
    c.kind = kind;
    return c;
}

// The mechanism state that the picture and every later command depend on.
void ExpectSameMechanism(const Mechanism& a, const Mechanism& b, const std::string& where)
{
    SCOPED_TRACE(where);
    EXPECT_TRUE(a.Draw2D.Image() == b.Draw2D.Image()) << "the bitmaps differ";
    for (const auto& [name, p, q] : std::vector<std::tuple<const char*, TPoint3, TPoint3>> {
             { "Centre0", a.Centre0, b.Centre0 }, { "Centre1", a.Centre1, b.Centre1 }, { "Mark1", a.Mark1, b.Mark1 },
             { "Centre2", a.Centre2, b.Centre2 }, { "Mark2", a.Mark2, b.Mark2 }, { "PenPrev", a.PenPrev, b.PenPrev },
             { "PenCur", a.PenCur, b.PenCur } }) {
        EXPECT_TRUE(p == q) << name;
    }
    EXPECT_EQ(std::vector<double>({ a.RCourse, a.R1, a.R2, a.PenFactor, a.V1, a.V2, a.Draw2D.Turns, a.Draw2D.X1,
                                    a.Draw2D.X2, a.Draw2D.Y1, a.Draw2D.Y2, a.Draw2D.ScaleX, a.Draw2D.ScaleY,
                                    a.Draw2D.OffsetX, a.Draw2D.OffsetY }),
              std::vector<double>({ b.RCourse, b.R1, b.R2, b.PenFactor, b.V1, b.V2, b.Draw2D.Turns, b.Draw2D.X1,
                                    b.Draw2D.X2, b.Draw2D.Y1, b.Draw2D.Y2, b.Draw2D.ScaleX, b.Draw2D.ScaleY,
                                    b.Draw2D.OffsetX, b.Draw2D.OffsetY }));
    EXPECT_EQ(std::vector<bool>({ a.Inside1, a.Inside2, a.Plus1, a.Plus2 }),
              std::vector<bool>({ b.Inside1, b.Inside2, b.Plus1, b.Plus2 }));
    EXPECT_EQ(a.Draw2D.Pen().Mode(), b.Draw2D.Pen().Mode());
}

// Ends every wait at once.
class Ticking : public RollHost {
public:
    void ProcessEvents(Mechanism& m) override { m.Timer1Timer(); }
};

// The control panel without windows, calling the recorder as the desktop program does. Its
// host runs random handlers inside the waits when `rng` is given.
class Panel : public RollHost {
public:
    Panel()
    {
        SetStartFlags(m);
        m.Draw2D.SetPlaneSize(500, 500);
        for (int t = 0; t < kToggleCount; ++t) captions[t] = Info(static_cast<Toggle>(t)).startCaption;
    }

    void Click(Toggle t)
    {
        Command c = Word(Command::Kind::Toggle);
        c.toggle = t;
        recorder.Record(c, fields);
        captions[static_cast<int>(t)] = RunToggle(m, t);
    }
    void LeaveField(int w, int h)
    {
        Command c = Word(Command::Kind::SetY2);
        c.clientWidth = w;
        c.clientHeight = h;
        recorder.Record(c, fields);
        try {
            fields[Field::EditY2] = SetY2(m.Draw2D, fields, w, h);
        } catch (const FpError&) {
        }
    }
    void Setting()
    {
        recorder.Record(Word(Command::Kind::Setting), fields);
        try {
            m.CircleDraw(fields);
            recorder.SetupSucceeded(fields);
        } catch (const FpError&) {
        }
    }
    void Start()
    {
        recorder.Record(Word(Command::Kind::Start), fields);
        recorder.AnimationStarted();
        ++depth;
        try {
            m.Roll(*this);
        } catch (const FpError&) {
        }
        --depth;
        recorder.AnimationEnded();
    }
    // Opening a figure: its recipe replayed apart, then taken over whole.
    void Open(const std::string& text)
    {
        std::string why;
        const std::optional<Recipe> recipe = ReadRecipe(text, why);
        ASSERT_TRUE(recipe) << why;
        Session replay;
        ASSERT_FALSE(replay.Run(recipe->commands));
        m.Adopt(replay.mechanism());
        fields = replay.fields();
        for (int t = 0; t < kToggleCount; ++t) captions[t] = replay.Caption(static_cast<Toggle>(t));
        slider = replay.Slider();
        recorder.Opened(recipe->commands, fields);
    }

    std::string RecipeText()
    {
        std::string why;
        const std::optional<std::string> text = recorder.Recipe(fields, slider, why);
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
        ExpectSameMechanism(m, replay.mechanism(), text);
        EXPECT_EQ(replay.fields().text, fields.text) << text;
        for (int t = 0; t < kToggleCount; ++t) EXPECT_EQ(replay.Caption(static_cast<Toggle>(t)), captions[t]) << text;
        EXPECT_EQ(replay.Slider(), slider);
        if (::testing::Test::HasFailure()) return;

        // A Start now, in this wait: the animations waiting here have nothing more to draw.
        Mechanism further;
        further.Adopt(m);
        Ticking ticking;
        try {
            further.Roll(ticking);
        } catch (const FpError&) {
        }
        ASSERT_FALSE(replay.Run(Word(Command::Kind::Start)));
        ExpectSameMechanism(further, replay.mechanism(), "a further Start after\n" + text);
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
        switch (std::uniform_int_distribution<int>(0, 11)(rng)) {
        case 0:
        case 1: {
            int f = std::uniform_int_distribution<int>(0, kFieldCount - 1)(rng);
            if (static_cast<Field>(f) == Field::EditY2) f = static_cast<int>(Field::EditN);
            const auto& texts = kTexts[f];
            fields.text[f] = texts[std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(rng)];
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
        case 8: slider = std::uniform_int_distribution<int>(1, 10)(rng); return;
        case 9:
            if (!lastRecipe.empty() && std::bernoulli_distribution(0.3)(rng)) Open(lastRecipe);
            return;
        default: CheckPicture(); return;
        }
    }

    void ProcessEvents(Mechanism& mechanism) override
    {
        while (random && !::testing::Test::HasFailure() && std::bernoulli_distribution(0.04)(rng)) Act();
        mechanism.Timer1Timer();
    }
    void FrameDrawn(Mechanism&, int64_t frame) override { recorder.FrameDrawn(frame); }

    Mechanism m;
    FieldTexts fields;
    std::array<std::string_view, kToggleCount> captions;
    int slider = 1;
    RecipeRecorder recorder;
    std::mt19937_64 rng;
    bool random = false;
    int depth = 0;
    int pictures = 0;
    std::string lastRecipe;
};

class RandomSession : public testing::TestWithParam<uint64_t> { };

TEST_P(RandomSession, EveryPictureReplaysAndContinuesAlike)
{
    Panel panel;
    panel.rng.seed(GetParam());
    panel.random = true;
    panel.fields[Field::EditN] = "0.1";
    for (int step = 0; step < 60 && !HasFailure(); ++step) panel.Act();
    if (!HasFailure()) panel.CheckPicture();
    EXPECT_GT(panel.pictures, 3);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSession, testing::Range<uint64_t>(1, 41),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

struct Gallery {
    const char* name;
    std::vector<std::string> words;
    const char* recipe;  // the recipe the panel records, after its header
};

class GalleryFigure : public testing::TestWithParam<Gallery> { };

TEST_P(GalleryFigure, RecordsTheSetUpAndTheStart)
{
    Panel panel;
    for (const std::string& w : GetParam().words) {
        std::string why;
        const std::optional<Command> c = ParseCommand(w, TextForm::Raw, why);
        ASSERT_TRUE(c) << why;
        switch (c->kind) {
        case Command::Kind::SetText: panel.fields[c->field] = c->text; break;
        case Command::Kind::Toggle: panel.Click(c->toggle); break;
        case Command::Kind::Setting: panel.Setting(); break;
        case Command::Kind::Start: panel.Start(); break;
        default: FAIL() << w;
        }
    }
    EXPECT_EQ(panel.RecipeText(), std::string("rollograph-recipe 1\n") + GetParam().recipe);
    panel.CheckPicture();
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
    [](const auto& info) { return std::string(info.param.name); });

// The restart after a set-up that ran whole: toggles clicked twice keep their own caption.
TEST(Recorder, RestartKeepsTwiceClickedCaptionsAndChangedTexts)
{
    Panel panel;
    panel.Click(Toggle::SetUvnitrR1);
    panel.Click(Toggle::SetUvnitrR1);
    panel.Click(Toggle::SetSmysl1);
    panel.Click(Toggle::SetSmysl1);
    panel.fields[Field::EditX1] = "0";
    panel.LeaveField(600, 400);
    panel.fields[Field::EditN] = "0.05";
    panel.Setting();
    EXPECT_EQ(panel.RecipeText(), "rollograph-recipe 1\nSetUvnitrR1\nSetUvnitrR1\nEditX1=0\nEditY2=-8.33\nEditN=0.05\nSetting\n");
    panel.CheckPicture();
}

// A failing set-up stays a word, with the texts it read; the texts after the last word end the
// recipe, and the slider last.
TEST(Recorder, FailingSetUpIsAWordAndLateTextsEndTheRecipe)
{
    Panel panel;
    panel.fields[Field::EditR0] = "1e999";
    panel.Setting();
    panel.fields[Field::EditR0] = "8";
    panel.fields[Field::EditP] = "a\\b\tc";
    panel.slider = 4;
    EXPECT_EQ(panel.RecipeText(), "rollograph-recipe 1\nEditR0=1e999\nSetting\nEditR0=8\nEditP=a\\\\b\\tc\nTrackBar1=4\n");
    panel.CheckPicture();
}

// Inside a wait: the picture word stands there; a set-up nested in the wait restarts the recipe
// and strips the waits of the animations it ended from later words.
class Scripted : public Panel {
public:
    void ProcessEvents(Mechanism& mechanism) override
    {
        if (script) script(frameNow, depth);
        mechanism.Timer1Timer();
    }
    void FrameDrawn(Mechanism& mechanism, int64_t frame) override
    {
        frameNow = frame;
        Panel::FrameDrawn(mechanism, frame);
    }
    std::function<void(int64_t, int)> script;
    int64_t frameNow = 0;
};

TEST(Recorder, NestedSetUpStripsTheEndedWaits)
{
    Scripted panel;
    panel.fields[Field::EditN] = "0.1";
    std::string atPicture;
    panel.script = [&](int64_t frame, int depth) {
        if (depth == 1 && frame == 5) {
            panel.Click(Toggle::SetUvnitrR2);
            panel.fields[Field::EditN] = "0.05";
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
