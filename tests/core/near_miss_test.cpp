// "Did you mean": the nearest known name, or none when nothing is near or two are as near.

#include "core/recipe/near_miss.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace rollograph {
namespace {

// Looks up mistyped names in one small fixed list, through NearestName for the bare match and
// DidYouMean for the ending of a message. Commands and options share the list, so it holds both
// near neighbours and names that have nothing in common.
constexpr std::array<std::string_view, 8> kNames = { "Setting", "Start", "Undo", "Redo",
                                                     "SetSmysl1", "SetSmysl2", "--png", "--pdf" };

struct NearCase {
    const char* name;
    std::string_view typed;
    std::string_view nearest;  // empty for none
};

class Nearest : public testing::TestWithParam<NearCase> { };

TEST_P(Nearest, IsTheOneKnownNameWithinReach)
{
    // The result is a view, not a copy; here it can only point into kNames, which is constant and
    // outlives the test.
    const std::optional<std::string_view> found = NearestName(GetParam().typed, kNames);
    EXPECT_EQ(found.value_or(std::string_view()), GetParam().nearest);
}

// "SetSmysl" is one character short of both SetSmysl1 and SetSmysl2, so neither is offered.
// "Stting1" needs two edits, an added e and a dropped 1, which a name as long as Setting allows.
INSTANTIATE_TEST_SUITE_P(
    NearMiss, Nearest,
    testing::Values(NearCase { "CaseOnly", "SETTING", "Setting" },
                    NearCase { "Swapped", "Strat", "Start" },
                    NearCase { "Dropped", "Settng", "Setting" },
                    NearCase { "TwoOffInALongName", "Stting1", "Setting" },
                    NearCase { "TooFarForAShortName", "Ndo2x", "" },
                    NearCase { "TwoAsNear", "SetSmysl", "" },
                    NearCase { "OptionTypo", "--pgn", "--png" },
                    NearCase { "Nothing", "", "" },
                    NearCase { "Unrelated", "Exit", "" }),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DidYouMean, EndsAMessageOrAddsNothing)
{
    EXPECT_EQ(DidYouMean("redo", kNames), "; did you mean 'Redo'?");
    EXPECT_EQ(DidYouMean("Teleport", kNames), "");
}

} // namespace
} // namespace rollograph
