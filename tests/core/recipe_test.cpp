// The recipe text: its header, comments and line ends, the limits, and line-numbered errors.

#include "core/recipe/recipe.h"

#include <gtest/gtest.h>

#include <string>

namespace rollograph {
namespace {

// Checks ReadRecipe from both sides: texts it must refuse, each with a part of the reason it must
// give, and texts it must accept, compared by the commands read and by what WriteRecipe makes of
// them.
struct Refusal {
    const char* name;
    std::string text;
    const char* why;  // a part of the reason
};

class RecipeRefusal : public testing::TestWithParam<Refusal> { };

TEST_P(RecipeRefusal, SaysWhereAndWhy)
{
    std::string why;
    EXPECT_FALSE(ReadRecipe(GetParam().text, why));
    EXPECT_NE(why.find(GetParam().why), std::string::npos) << why;
}

std::string Lines(int n, const std::string& line)
{
    std::string text;
    for (int i = 0; i < n; ++i) text += line + "\n";
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Recipe, RecipeRefusal,
    testing::Values(
        Refusal { "Empty", "", "empty" },
        Refusal { "NotARecipe", "Setting\n", "line 1: not a recipe" },
        Refusal { "LaterVersion", "rollograph-recipe 2\nSetting\n", "version '2' is not supported" },
        Refusal { "BadWord", "rollograph-recipe 1\n# set up\n\nSetting\nStrat\n", "line 5: unknown word 'Strat'" },
        Refusal { "LeadingBlank", "rollograph-recipe 1\n Setting\n", "line 2: unknown word ' Setting'" },
        Refusal { "InvalidUtf8", "rollograph-recipe 1\nEditP=\xFF\n", "not valid UTF-8" },
        Refusal { "TooLarge", "rollograph-recipe 1\n" + std::string(kMaxRecipeTextBytes, '#'), "larger than 1 MiB" },
        Refusal { "TooManyWords", "rollograph-recipe 1\n" + Lines(100001, "Start"), "line 100002: more than 100000 words" }),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Recipe, SkipsCommentsAndBlankLinesAndTakesCrLf)
{
    std::string why;
    const std::optional<Recipe> r =
        ReadRecipe("\xEF\xBB\xBFrollograph-recipe 1\r\n  # note\r\n\t\r\nEditR0=8\r\n@37:@12:Setting\r\nStart", why);
    ASSERT_TRUE(r) << why;
    ASSERT_EQ(r->commands.size(), 3u);
    EXPECT_EQ(r->lines, (std::vector<int> { 4, 5, 6 }));
    EXPECT_EQ(r->commands[0].text, "8");
    EXPECT_EQ(r->commands[1].path, (std::vector<int64_t> { 37, 12 }));
    // Writing gives one plain form: no byte order mark or comments, and LF after each line, the
    // last too.
    EXPECT_EQ(WriteRecipe(r->commands), "rollograph-recipe 1\nEditR0=8\n@37:@12:Setting\nStart\n");
}

TEST(Recipe, HeaderAloneHoldsNoWords)
{
    std::string why;
    const std::optional<Recipe> r = ReadRecipe("rollograph-recipe 1", why);
    ASSERT_TRUE(r) << why;
    EXPECT_TRUE(r->commands.empty());
    EXPECT_EQ(WriteRecipe(r->commands), "rollograph-recipe 1\n");
}

} // namespace
} // namespace rollograph
