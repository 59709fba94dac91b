// The grid of variations: exact decimal steps written as a user types them, the cells' fields,
// words, labels and closing, the faults refused, and adopting a cell as one undoable step.

#include "core/recipe/variations.h"

#include "core/numbers/fp.h"
#include "core/recipe/panel.h"
#include "core/recipe/recipe.h"
#include "core/recipe/session.h"
#include "panel_testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rollograph {
namespace {

using testing_panel::SameState;
using testing_panel::Words;

// The unnamed namespace keeps this type apart from the struct of the same name in undo_test.cpp,
// so both can exist in namespace rollograph with different members.
struct StepCase {
    const char* text;
    const char* step;
    // A signed count of steps, so the expected text is text + k * step: 2.5 with k = -5 and step
    // 0.5 gives 0, and one step further gives -0.5.
    int k;
    const char* expected;  // null: refused
};

class Stepped : public testing::TestWithParam<StepCase> { };

// A null expected turns the case into a refusal test and the body returns early, since the checks
// below it need a text to read.
TEST_P(Stepped, GivesTheShortestExactDecimal)
{
    const std::optional<std::string> text = SteppedText(GetParam().text, GetParam().step, GetParam().k);
    if (!GetParam().expected) {
        // The macro evaluates what is streamed just when the check fails, which is when text holds
        // a value, so the dereference never meets an empty optional.
        EXPECT_FALSE(text) << *text;
        return;
    }
    ASSERT_TRUE(text);
    // The texts are compared, not their values, so a result such as "0.30" fails where "0.3" is
    // expected.
    EXPECT_EQ(*text, GetParam().expected);
}

// No name function is passed, so the cases are numbered from 0 in this order and a case put in the
// middle renumbers those after it. The refused texts include a trailing space, a decimal comma, an
// empty text, and 1e999999, which is well formed but still refused.
INSTANTIATE_TEST_SUITE_P(Texts, Stepped,
                         testing::Values(StepCase { "0.1", "0.1", 2, "0.3" },  // not 0.30000000000000004
                                         StepCase { "2.5", "0.5", -5, "0" },
                                         StepCase { "2.5", "0.5", -6, "-0.5" },
                                         StepCase { "1.50", "0.25", 0, "1.5" },  // trailing zeros go
                                         StepCase { "1.5", "0.25", -2, "1" },  // "025" read as decimal
                                         StepCase { "0.07", "0.01", 1, "0.08" },
                                         StepCase { "10", "2", 3, "16" },
                                         StepCase { "1e2", "0.01", 1, "100.01" },
                                         StepCase { "-.5", "1", 1, "0.5" },
                                         StepCase { "+3", "-0.001", 4, "2.996" },
                                         StepCase { "2.5e-3", "1e-4", -2, "0.0023" },
                                         StepCase { "1", "1e3", 1, "1001" },
                                         StepCase { "abc", "1", 1, nullptr },
                                         StepCase { "", "1", 1, nullptr },
                                         StepCase { "10 ", "1", 1, nullptr },
                                         StepCase { "2,5", "1", 1, nullptr },
                                         StepCase { "1", "x", 1, nullptr },
                                         StepCase { "1e999999", "1", 1, nullptr }));

// The start figure: R2 2.5, P 1.5.
TEST(Variations, TwoFieldsRunAcrossAndDownAroundTheCurrentFigure)
{
    Panel panel;
    // Order matters: the first field varies along the columns, the second down the rows.
    const std::vector<VariedField> varied = { { Field::EditR2, "0.1" }, { Field::EditP, "0.25" } };
    std::string why;
    const std::optional<Variations> grid = MakeVariations(panel, panel.fields(), varied, 5, why);
    ASSERT_TRUE(grid) << why;
    ASSERT_EQ(grid->cells.size(), 25u);

    // At takes the row, then the column. In a grid of side 5 the middle index is 2, where both
    // offsets are zero, so this cell carries the panel's texts unchanged.
    const VariationCell& centre = grid->At(2, 2);
    EXPECT_EQ(centre.fields, panel.fields());
    EXPECT_EQ(centre.label, "R2 2.5, P 1.5");

    // Offsets count from the middle: column 4 is +2, so R2 is 2.5 + 2 * 0.1 = 2.7, and row 0 is
    // -2, so P is 1.5 - 2 * 0.25 = 1. Values grow to the right and downwards.
    const VariationCell& corner = grid->At(0, 4);
    EXPECT_EQ(corner.row, 0);
    EXPECT_EQ(corner.column, 4);
    EXPECT_EQ(corner.fields[Field::EditR2], "2.7");
    EXPECT_EQ(corner.fields[Field::EditP], "1");
    EXPECT_EQ(corner.label, "R2 2.7, P 1");
    EXPECT_EQ(VariationStepName(corner), "Variation R2 2.7, P 1");
    // The words edit just the varied fields, in the order given, then set up and draw; switches
    // and other fields are taken from the panel they run on.
    EXPECT_EQ(corner.words, Words({ "EditR2=2.7", "EditP=1", "Setting", "Start" }));
    // With the two varied texts put back, the copy must equal the panel's fields, which shows that
    // no other field was touched.
    FieldTexts others = corner.fields;
    others[Field::EditR2] = panel.fields()[Field::EditR2];
    others[Field::EditP] = panel.fields()[Field::EditP];
    EXPECT_EQ(others, panel.fields());

    EXPECT_EQ(grid->At(4, 0).label, "R2 2.3, P 2");
}

TEST(Variations, OneFieldRunsThroughTheCellsInReadingOrder)
{
    Panel panel;
    // The offset is 3 * row + column - 4, so the fifth cell is the centre with the current V2 of
    // 3, and the labels run from 3 - 4 = -1 to 3 + 4 = 7.
    const std::vector<VariedField> varied = { { Field::EditV2, "1" } };
    std::string why;
    const std::optional<Variations> grid = MakeVariations(panel, panel.fields(), varied, 3, why);
    ASSERT_TRUE(grid) << why;
    std::vector<std::string> labels;
    for (const VariationCell& cell : grid->cells) labels.push_back(cell.label);
    EXPECT_EQ(labels, (std::vector<std::string> { "V2 -1", "V2 0", "V2 1", "V2 2", "V2 3", "V2 4", "V2 5", "V2 6",
                                                  "V2 7" }));
}

// The closing of each cell is that of its own fields, with the panel's switches.
TEST(Variations, EachCellClosesAsItsOwnFieldsDo)
{
    Session session;
    // Flipping a switch first makes the panel differ from a new one, so closings worked out with
    // the starting switches could show up as a difference below.
    ASSERT_FALSE(session.Run(Words({ "SetUvnitrR1" })));
    const std::vector<VariedField> varied = { { Field::EditV2, "0.5" } };
    std::string why;
    const std::optional<Variations> grid = MakeVariations(session.panel(), session.fields(), varied, 3, why);
    ASSERT_TRUE(grid) << why;
    for (const VariationCell& cell : grid->cells) {
        const ClosingTurns own = FindClosingTurns(cell.fields, session.mechanism());
        EXPECT_EQ(ClosingShort(cell.closing), ClosingShort(own)) << cell.label;
    }
    // The centre cell has the panel's own fields, so its closing is also that of the current
    // figure.
    EXPECT_EQ(ClosingShort(grid->At(1, 1).closing), ClosingShort(FindClosingTurns(session.fields(), session.mechanism())));
}

TEST(Variations, ClosingIsToldShortly)
{
    ClosingTurns closes;
    closes.kind = ClosingTurns::Kind::Closes;
    // A fraction is printed as numerator over denominator with the plural; exactly 1 takes the
    // singular.
    closes.turns = mpq_class(7, 2);
    EXPECT_EQ(ClosingShort(closes), "7/2 turns");
    closes.turns = 1;
    EXPECT_EQ(ClosingShort(closes), "1 turn");
    ClosingTurns never;
    never.kind = ClosingTurns::Kind::NotWithinLimit;
    EXPECT_EQ(ClosingShort(never), "does not close");
    // A default ClosingTurns stands for an unknown result, distinct from NotWithinLimit.
    EXPECT_EQ(ClosingShort(ClosingTurns { }), "cannot tell");
}

// A cell's recipe draws, from the program's start, the figure that adopting the cell draws on
// the panel: the switches flipped and the other fields changed are in it.
TEST(Variations, ACellsRecipeDrawsWhatAdoptingItDraws)
{
    Session session;
    ASSERT_FALSE(session.Run(Words({ "SetSmysl2", "EditR0=9", "EditN=0.5", "Setting", "Start" })));
    const std::vector<VariedField> varied = { { Field::EditR1, "0.5" }, { Field::EditP, "0.5" } };
    std::string why;
    const std::optional<Variations> grid = MakeVariations(session.panel(), session.fields(), varied, 3, why);
    ASSERT_TRUE(grid) << why;
    // Top right of a 3 by 3 grid: R1 is one step up and P one step down, so both varied fields
    // differ from the panel's.
    const VariationCell& cell = grid->At(0, 2);

    // The words run on the session that already holds the flipped switch and R0 = 9, while the
    // recipe below has to bring these along itself, because it runs in a new session.
    ASSERT_FALSE(session.Run(cell.words));
    const std::optional<Recipe> recipe = ReadRecipe(cell.recipe, why);
    ASSERT_TRUE(recipe) << why;
    Session fresh;
    ASSERT_FALSE(fresh.Run(recipe->commands));
    EXPECT_TRUE(fresh.mechanism().Draw2D.Picture == session.mechanism().Draw2D.Picture);
    EXPECT_EQ(fresh.fields(), session.fields());
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores; why is compared in full.
struct FaultCase {
    const char* name;
    std::vector<VariedField> varied;
    int side;
    const char* why;
};

class Refused : public testing::TestWithParam<FaultCase> { };

TEST_P(Refused, SaysWhy)
{
    Session session;
    // R1 is not a number in any case here, but only FieldNotANumber varies it. The other cases
    // must still report their own fault, so a bad field that is not varied must not be reported
    // instead.
    ASSERT_FALSE(session.Run(Words({ "EditR1=six" })));
    std::string why;
    EXPECT_FALSE(MakeVariations(session.panel(), session.fields(), GetParam().varied, GetParam().side, why));
    EXPECT_EQ(why, GetParam().why);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Refused,
    testing::Values(FaultCase { "EvenSide", { { Field::EditP, "1" } }, 4, "the grid's side must be odd, from 3 to 9" },
                    FaultCase { "TooLarge", { { Field::EditP, "1" } }, 11, "the grid's side must be odd, from 3 to 9" },
                    FaultCase { "NoField", { }, 5, "choose one field or two different fields to vary" },
                    FaultCase { "SameFieldTwice", { { Field::EditP, "1" }, { Field::EditP, "2" } }, 5,
                                "choose one field or two different fields to vary" },
                    FaultCase { "ThreeFields",
                                { { Field::EditP, "1" }, { Field::EditR2, "1" }, { Field::EditV1, "1" } }, 5,
                                "choose one field or two different fields to vary" },
                    FaultCase { "StepNotANumber", { { Field::EditP, "0.1\n" } }, 5,
                                "the step of Length of the Pen is not a number: \"0.1\\n\"" },
                    FaultCase { "ZeroStep", { { Field::EditP, "0.00" } }, 5, "the step of Length of the Pen is zero" },
                    FaultCase { "FieldNotANumber", { { Field::EditR1, "1" } }, 5,
                                "Circle 1 r is not a number: \"six\"" }),
    [](const auto& info) { return info.param.name; });

// Adopting a cell is one step: one undo gives back the state before it, exactly, and redo the
// state after it, from kept states and by replaying alike.
TEST(Variations, AdoptingACellIsOneUndoableStep)
{
    for (const std::size_t budget : { Panel::kDefaultKeptBudget, std::size_t { 0 } }) {
        SCOPED_TRACE(budget == 0 ? "replayed" : "kept");
        Session session;
        // Set before the first step, so with a budget of zero no state is kept from the start and
        // undo and redo have to replay the words.
        session.panel().SetKeptBudget(budget);
        ASSERT_FALSE(session.Run(Words({ "EditN=0.25", "Setting", "Start" })));
        const PanelState before = session.panel().State();
        const std::vector<VariedField> varied = { { Field::EditR2, "0.1" }, { Field::EditP, "0.1" } };
        std::string why;
        const std::optional<Variations> grid = MakeVariations(session.panel(), session.fields(), varied, 3, why);
        ASSERT_TRUE(grid) << why;
        // Row 2 is one step down and column 0 one step left: R2 is 2.5 - 0.1 = 2.4 and P is 1.5 +
        // 0.1 = 1.6, as in the step's name below.
        const VariationCell& cell = grid->At(2, 0);

        session.panel().RunStep(cell.words, VariationStepName(cell));
        const PanelState after = session.panel().State();
        EXPECT_EQ(after.fields, cell.fields);
        EXPECT_EQ(session.panel().UndoName(), "Variation R2 2.4, P 1.6");

        ASSERT_TRUE(session.panel().Undo());
        EXPECT_TRUE(SameState(session.panel().State(), before));
        // The name falls back to the Start run before the grid was made, so none of the cell's
        // four words left a step of its own.
        EXPECT_EQ(session.panel().UndoName(), "Start");
        ASSERT_TRUE(session.panel().Redo());
        EXPECT_TRUE(SameState(session.panel().State(), after));
    }
}

// A word that fails ends the step with what ran before it, and one undo still takes all of it
// back.
TEST(Variations, AFailingWordEndsTheStepWithWhatRan)
{
    Session session;
    ASSERT_FALSE(session.Run(Words({ "Setting" })));
    const PanelState before = session.panel().State();
    // 1e400 is beyond the range of a double. The error leaves RunStep as an exception, yet the
    // step must be closed on the way out, or the undo below would not find it.
    EXPECT_THROW(session.panel().RunStep(Words({ "EditP=2", "EditR1=1e400", "Setting", "Start" }), "Variation"),
                 FpError);
    // The edit that ran before the failure stays in the panel: RunStep does not roll back by
    // itself, the undo does.
    EXPECT_EQ(session.fields()[Field::EditP], "2");
    EXPECT_EQ(session.panel().UndoName(), "Variation");
    ASSERT_TRUE(session.panel().Undo());
    EXPECT_TRUE(SameState(session.panel().State(), before));
}

} // namespace
} // namespace rollograph
