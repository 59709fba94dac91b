// Undo and redo of sheet edits: sequences of steps as a script of actions against the sheet and
// names expected after each, the clean mark as saving, undoing past it and editing anew move it,
// and the bounds dropping the oldest steps.

#include "core/sheet/sheet_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rollograph {
namespace {

// A sheet told apart by its item count: sheet n holds n items.
Sheet SheetOf(std::size_t n)
{
    Sheet sheet;
    sheet.items.resize(n);
    return sheet;
}

std::size_t Count(const SheetHistory& history) { return history.Current().items.size(); }

struct Step {
    char action;  // 'e' edit to `items`, 'u' undo, 'r' redo, 's' mark clean
    std::size_t items = 0;
    // After the action:
    std::size_t current;
    const char* undoName;
    const char* redoName;
    bool clean;
};

struct Script {
    const char* name;
    std::vector<Step> steps;
};

class SheetHistoryScript : public ::testing::TestWithParam<Script> { };

TEST_P(SheetHistoryScript, RunsAsExpected)
{
    SheetHistory history(SheetOf(0));
    int index = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE(::testing::Message() << "step " << index++ << " '" << step.action << "'");
        switch (step.action) {
        case 'e': history.Push("to " + std::to_string(step.items), SheetOf(step.items)); break;
        case 'u': history.Undo(); break;
        case 'r': history.Redo(); break;
        case 's': history.MarkClean(); break;
        default: FAIL();
        }
        EXPECT_EQ(Count(history), step.current);
        EXPECT_EQ(history.UndoName(), step.undoName);
        EXPECT_EQ(history.RedoName(), step.redoName);
        EXPECT_EQ(history.CanUndo(), *step.undoName != 0);
        EXPECT_EQ(history.CanRedo(), *step.redoName != 0);
        EXPECT_EQ(history.Clean(), step.clean);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, SheetHistoryScript,
    ::testing::Values(
        Script { "UndoRedoAll",
                 { { 'e', 1, 1, "to 1", "", false },
                   { 'e', 2, 2, "to 2", "", false },
                   { 'u', 0, 1, "to 1", "to 2", false },
                   { 'u', 0, 0, "", "to 1", true },
                   { 'u', 0, 0, "", "to 1", true },  // nothing left to undo: no change
                   { 'r', 0, 1, "to 1", "to 2", false },
                   { 'r', 0, 2, "to 2", "", false },
                   { 'r', 0, 2, "to 2", "", false } } },
        Script { "EditAfterUndoDropsRedo",
                 { { 'e', 1, 1, "to 1", "", false },
                   { 'e', 2, 2, "to 2", "", false },
                   { 'u', 0, 1, "to 1", "to 2", false },
                   { 'e', 5, 5, "to 5", "", false },
                   { 'u', 0, 1, "to 1", "to 5", false } } },
        Script { "CleanAtSavedStepOnly",
                 { { 'e', 1, 1, "to 1", "", false },
                   { 's', 0, 1, "to 1", "", true },
                   { 'e', 2, 2, "to 2", "", false },
                   { 'u', 0, 1, "to 1", "to 2", true },
                   { 'u', 0, 0, "", "to 1", false },  // undone past the save
                   { 'r', 0, 1, "to 1", "to 2", true } } },
        Script { "SavedStepUndoneThenReplaced",
                 { { 'e', 1, 1, "to 1", "", false },
                   { 'e', 2, 2, "to 2", "", false },
                   { 's', 0, 2, "to 2", "", true },
                   { 'u', 0, 1, "to 1", "to 2", false },
                   { 'e', 3, 3, "to 3", "", false },  // the saved step is gone for good
                   { 'u', 0, 1, "to 1", "to 3", false },
                   { 'u', 0, 0, "", "to 1", false },
                   { 'r', 0, 1, "to 1", "to 3", false },
                   { 'r', 0, 3, "to 3", "", false } } },
        Script { "SavedAfterUndoThenEdit",
                 { { 'e', 1, 1, "to 1", "", false },
                   { 'e', 2, 2, "to 2", "", false },
                   { 'u', 0, 1, "to 1", "to 2", false },
                   { 's', 0, 1, "to 1", "to 2", true },
                   { 'e', 4, 4, "to 4", "", false },  // the mark stays on the kept step
                   { 'u', 0, 1, "to 1", "to 4", true } } }),
    [](const ::testing::TestParamInfo<Script>& tested) { return std::string(tested.param.name); });

TEST(SheetHistory, DropsOldestPastTheStepBound)
{
    SheetHistory history(SheetOf(0), 3);
    for (std::size_t n = 1; n <= 5; ++n) history.Push("to " + std::to_string(n), SheetOf(n));
    EXPECT_EQ(history.Steps(), 3u);
    history.Undo();
    history.Undo();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(Count(history), 3u);
    // The clean sheet (the first) is gone: no undo brings "unmodified" back.
    EXPECT_FALSE(history.Clean());
    history.Redo();
    history.Redo();
    EXPECT_EQ(Count(history), 5u);
}

TEST(SheetHistory, ByteBudgetKeepsTheCurrentSheet)
{
    Sheet big;
    big.items.resize(1);
    big.items[0].recipe.assign(1000, 'x');
    const std::size_t one = SheetBytes(big);
    SheetHistory history(SheetOf(0), kMaxSheetHistorySteps, 2 * one + SheetBytes(SheetOf(0)));
    history.Push("first", big);
    history.Push("second", big);
    EXPECT_TRUE(history.CanUndo());
    history.Push("third", big);
    // Three big copies pass the budget: the oldest go, down to what it holds.
    EXPECT_EQ(history.Steps(), 2u);
    EXPECT_EQ(history.UndoName(), "third");

    // A single sheet beyond the budget still stands, alone.
    SheetHistory tight(SheetOf(0), kMaxSheetHistorySteps, 1);
    tight.Push("huge", big);
    EXPECT_EQ(tight.Steps(), 1u);
    EXPECT_EQ(tight.Current(), big);
    EXPECT_FALSE(tight.CanUndo());
    EXPECT_FALSE(tight.Clean());
}

TEST(SheetHistory, ResetForgetsEverythingAndIsClean)
{
    SheetHistory history(SheetOf(0));
    history.Push("to 1", SheetOf(1));
    history.Push("to 2", SheetOf(2));
    history.Undo();
    history.Reset(SheetOf(7));
    EXPECT_EQ(Count(history), 7u);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_TRUE(history.Clean());
}

// A save that ends after more edits marks the step it wrote, not the one current by then.
TEST(SheetHistory, MarksTheStepSavedByItsId)
{
    SheetHistory history(SheetOf(0));
    history.Push("to 1", SheetOf(1));
    const uint64_t saving = history.CurrentId();
    history.Push("to 2", SheetOf(2));
    history.MarkClean(saving);
    EXPECT_FALSE(history.Clean());
    history.Undo();
    EXPECT_TRUE(history.Clean());

    // The step written was undone and replaced while the save ran: nothing is clean.
    history.Undo();
    history.Push("to 3", SheetOf(3));
    history.MarkClean(saving);
    EXPECT_FALSE(history.Clean());
    history.Undo();
    EXPECT_FALSE(history.Clean());
}

TEST(SheetHistory, ResetUncleanIsNeverClean)
{
    SheetHistory history;
    history.Reset(SheetOf(2), false);
    EXPECT_FALSE(history.Clean());
    history.Push("to 3", SheetOf(3));
    history.Undo();
    EXPECT_FALSE(history.Clean());
}

} // namespace
} // namespace rollograph
