// Undo and redo of the panel's steps: what one step is, its name, and that undo gives back the
// whole state from before it (picture, fields, captions, slider, mechanism) and redo the state
// after it, also for steps that reach back before the recipe's last starting point.

#include "core/recipe/kept_state.h"
#include "core/recipe/panel.h"
#include "core/recipe/session.h"
#include "panel_testing.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace rollograph {
namespace {

using testing_panel::Words;

using testing_panel::SameState;

struct StepCase {
    const char* name;
    std::vector<std::string> before;  // the words that make the state before the step
    std::vector<std::string> step;    // the words of the step
    const char* undoName;             // what Undo names after the step
};

class Step : public testing::TestWithParam<StepCase> {
protected:
    void UndoAndRedo(std::size_t budget);
};

// From the states kept before and after the step, and with none kept, by replaying.
TEST_P(Step, UndoGivesBackTheStateBeforeItAndRedoTheStateAfter)
{
    for (const std::size_t budget : { Panel::kDefaultKeptBudget, std::size_t { 0 } }) {
        SCOPED_TRACE(budget == 0 ? "replayed" : "kept");
        UndoAndRedo(budget);
    }
}

void Step::UndoAndRedo(std::size_t budget)
{
    Session session;
    session.panel().SetKeptBudget(budget);
    ASSERT_FALSE(session.Run(Words(GetParam().before)));
    const PanelState before = session.panel().State();
    ASSERT_FALSE(session.Run(Words(GetParam().step)));
    const PanelState after = session.panel().State();
    EXPECT_EQ(session.panel().UndoName(), GetParam().undoName);

    ASSERT_TRUE(session.panel().Undo());
    EXPECT_TRUE(SameState(session.panel().State(), before));
    EXPECT_EQ(session.panel().RedoName(), GetParam().undoName);
    ASSERT_TRUE(session.panel().Redo());
    EXPECT_TRUE(SameState(session.panel().State(), after));
    // The recipe of the state redo gave back draws it again.
    std::string why;
    const std::optional<std::string> text = session.panel().RecipeText(why);
    ASSERT_TRUE(text) << why;
    Session replay;
    ASSERT_TRUE(RunRecipe(replay, *ReadRecipe(*text, why), why)) << why;
    EXPECT_TRUE(SameState(replay.panel().State(), after)) << *text;
}

INSTANTIATE_TEST_SUITE_P(
    Panel, Step,
    testing::Values(
        StepCase { "Setting", { "EditN=0.1" }, { "Setting" }, "Setting" },
        StepCase { "SecondSettingReachesBeforeTheRecipesStart",
                   { "EditN=0.1", "Setting", "Start", "SetSmysl1", "EditR1=3" }, { "Setting" }, "Setting" },
        StepCase { "Start", { "EditN=0.1", "Setting" }, { "Start" }, "Start" },
        StepCase { "StartWithNestedCommands", { "EditN=0.1", "Setting" },
                   { "Start", "@4:SetUvnitrR1", "@6:Start", "@6:@2:EditR0=7", "@6:@3:Setting" }, "Start" },
        StepCase { "FailingStart", { "EditV1=0", "Setting" }, { "Start" }, "Start" },
        StepCase { "FailingSetting", { "EditN=0.1", "Setting", "Start", "EditR1=1e999" }, { "Setting" }, "Setting" },
        StepCase { "Toggle", { "Setting" }, { "SetUvnitrR1" }, "Circle 1 Inside" },
        StepCase { "ToggleBack", { "SetSmysl2" }, { "SetSmysl2" }, "Circle 2 Direction +" },
        StepCase { "FieldText", { "Setting" }, { "EditR0=8" }, "Course R = 8" },
        StepCase { "LongFieldTextIsCutInTheName", { }, { "EditP=1.2345678901234567890" },
                   "Length of the Pen = 1.23456789012345\u2026" },
        StepCase { "FieldTextWithTheTopItDerives", { "Setting" }, { "EditX1=-30", "SetY2" }, "x From = -30" },
        StepCase { "DerivedTopAlone", { }, { "SetY2" }, "y To = 25.00" },
        StepCase { "Slider", { "Setting" }, { "TrackBar1=7" }, "Animation Speed" },
        StepCase { "PictureInAWaitStays", { "EditN=0.1", "Setting" }, { "Start", "@9:Picture" }, "Start" },
        StepCase { "StartStopped", { "EditN=0.1", "Setting" }, { "Start", "@9:Stop" }, "Start" },
        StepCase { "NestedStartsStopped", { "EditN=0.1", "Setting" }, { "Start", "@4:Start", "@4:@3:Stop" }, "Start" }),
    [](const auto& test) { return std::string(test.param.name); });

// The frames since the recipe's start, which size a vector picture: reset by a set-up, kept
// through undo and redo, which take a replayed state over.
TEST(Undo, RecipeFramesFollowTheStateTakenOver)
{
    Session session;
    ASSERT_FALSE(session.Run(Words({ "EditN=0.1", "Setting", "Start", "Start" })));
    EXPECT_EQ(session.panel().RecipeFrames(), 82);
    ASSERT_TRUE(session.panel().Undo());
    EXPECT_EQ(session.panel().RecipeFrames(), 41);
    ASSERT_TRUE(session.panel().Redo());
    EXPECT_EQ(session.panel().RecipeFrames(), 82);
    ASSERT_FALSE(session.Run(Words({ "Setting" })));
    EXPECT_EQ(session.panel().RecipeFrames(), 0);
}

// What changes nothing is no step, and keeps what could be redone.
TEST(Undo, CommandsThatChangeNothingAreNoSteps)
{
    Session session;
    ASSERT_FALSE(session.Run(Words({ "SetY2", "EditR0=8", "Setting", "Undo" })));
    ASSERT_EQ(session.panel().RedoName(), "Setting");
    // The same text, the same slider position, the same top derived again.
    ASSERT_FALSE(session.Run(Words({ "EditR0=8", "TrackBar1=1", "SetY2" })));
    EXPECT_EQ(session.panel().RedoName(), "Setting");
    EXPECT_EQ(session.panel().UndoName(), "Course R = 8");
    // Nothing left to undo: Undo does nothing.
    ASSERT_FALSE(session.Run(Words({ "Undo", "Undo", "Undo", "Undo" })));
    EXPECT_TRUE(SameState(session.panel().State(), Session().panel().State()));
    EXPECT_FALSE(session.panel().Undo());
}

// Undo during an animation undoes the outermost Start under way; the animation is over.
TEST(Undo, DuringNestedAnimationsTheOutermostStartGoes)
{
    Session session, setUp;
    ASSERT_FALSE(setUp.Run(Words({ "EditN=0.1", "Setting" })));
    ASSERT_FALSE(session.Run(Words({ "EditN=0.1", "Setting", "Start", "@3:Start", "@3:@5:Undo", "@3:@5:SetSmysl1" })));
    // The toggle ran after the undo, in a wait of an animation that had ended: a step of its own.
    EXPECT_EQ(session.panel().UndoName(), "Circle 1 Direction -");
    ASSERT_TRUE(session.panel().Undo());
    EXPECT_TRUE(SameState(session.panel().State(), setUp.panel().State()));
    EXPECT_EQ(session.Frames(), 3 + 5);
}

// A plan made for one step does not apply once another step has ended.
TEST(Undo, AStalePlanChangesNothing)
{
    Panel panel;
    panel.Setting();
    const std::optional<Panel::Plan> plan = panel.PlanUndo();
    ASSERT_TRUE(plan);
    panel.Click(Toggle::SetSmysl1);
    const PanelState now = panel.State();
    Session replay;
    ASSERT_FALSE(replay.Run(plan->words));
    EXPECT_FALSE(panel.Apply(*plan, replay.panel()));
    EXPECT_TRUE(SameState(panel.State(), now));
}

// Nor while another step is under way: a plan for the last step, applied in the wait of a
// Start begun after it was made, would leave that Start's step open over a state it never saw.
TEST(Undo, APlanForAnEarlierStepDoesNotApplyDuringAStart)
{
    struct Host : PanelHost {
        std::function<void(Panel&)> inWait;
        void ProcessEvents(Panel& p) override
        {
            if (inWait) std::exchange(inWait, nullptr)(p);
            p.Tick();
        }
    } host;
    Panel panel;
    panel.SetHost(&host);
    panel.SetText(Field::EditN, "0.05");
    panel.Setting();
    const std::optional<Panel::Plan> plan = panel.PlanUndo();
    ASSERT_TRUE(plan);
    Session replay;
    ASSERT_FALSE(replay.Run(plan->words));
    bool applied = true;
    host.inWait = [&](Panel& p) { applied = p.Apply(*plan, replay.panel()); };
    panel.Start();
    EXPECT_FALSE(applied);
    EXPECT_EQ(panel.UndoName(), "Start");
}

// A kept state unpacks to the state bit for bit, whatever its picture: white, noise that packs
// into no runs, runs longer than a record holds... and a size that leaves bytes after the last
// whole word.
struct PictureCase {
    const char* name;
    int width, height;
    double noise;  // the share of pixels set at random
};

class KeptPicture : public testing::TestWithParam<PictureCase> { };

TEST_P(KeptPicture, UnpacksToTheStateKept)
{
    const PictureCase& c = GetParam();
    Session session;
    ASSERT_FALSE(session.Run(Words({ "EditR0=7", "SetUvnitrR2", "Setting" })));
    PanelState state = session.panel().State();
    Bitmap& picture = state.mechanism.Draw2D.Picture;
    picture.SetSize(c.width, c.height);
    std::mt19937 rng(5);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < 3 * picture.Width(); ++x)
            if (std::bernoulli_distribution(c.noise)(rng)) picture.Row(y)[x] = static_cast<uint8_t>(rng());
    const PanelState original = state;

    const std::shared_ptr<const KeptState> kept = KeptState::Keep(state, 41, 1);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(SameState(state, original)) << "keeping changed the state";
    const std::optional<PanelState> unpacked = kept->Unpack();
    ASSERT_TRUE(unpacked);
    EXPECT_TRUE(SameState(*unpacked, original));
    EXPECT_EQ(kept->RecipeFrames(), 41);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, KeptPicture,
    testing::Values(PictureCase { "White", 500, 500, 0 }, PictureCase { "FewPixels", 500, 500, 0.001 },
                    PictureCase { "Noise", 500, 500, 1 }, PictureCase { "HalfNoise", 500, 500, 0.5 },
                    PictureCase { "BytesAfterTheLastWord", 3, 5, 0.5 }, PictureCase { "Empty", 0, 0, 0 }),
    [](const auto& test) { return std::string(test.param.name); });

// Within a budget too small for the picture of a figure, the oldest states go first: the last
// step's state stays while it fits, and the budget is never exceeded.
TEST(Undo, TheBudgetDropsTheOldestStatesFirst)
{
    Panel panel;
    panel.Setting();
    const std::size_t white = panel.KeptBytes();
    panel.SetText(Field::EditR0, "9");
    // Every later step starts from the same picture, the figure's.
    const std::size_t one = panel.KeptBytes() - white;
    ASSERT_GT(one, white);
    panel.SetKeptBudget(2 * one + one / 2);
    for (const char* text : { "8", "7", "6", "5" }) panel.SetText(Field::EditR0, text);
    EXPECT_LE(panel.KeptBytes(), 2 * one + one / 2);
    // The last step's state is kept, the first one's is not.
    EXPECT_TRUE(panel.ApplyKept(*panel.PlanUndo()));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(panel.Undo());
    const std::optional<Panel::Plan> setting = panel.PlanUndo();
    ASSERT_TRUE(setting);
    EXPECT_FALSE(panel.ApplyKept(*setting));
    ASSERT_TRUE(panel.Undo());
    EXPECT_TRUE(SameState(panel.State(), Panel().State()));
}

} // namespace
} // namespace rollograph
