// Messages about a limit name the limit's constant, through SizeText, so that a changed
// constant changes what its message says.
#include "core/animation/figure_file.h"
#include "core/numbers/size_text.h"
#include "core/recipe/command.h"
#include "core/recipe/recipe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace rollograph {
namespace {

// Sizes and the text SizeText must give, chosen around the points where the unit changes.
struct SizeCase {
    std::size_t bytes;
    const char* text;
};

class SizeTextTest : public testing::TestWithParam<SizeCase> { };

TEST_P(SizeTextTest, GivesWholeUnitsOrBytes)
{
    EXPECT_EQ(SizeText(GetParam().bytes), GetParam().text);
}

// The largest unit that divides the size exactly is used, up to MiB: 1024 gives "1 KiB" but 1025
// stays in bytes, and 1 MiB + 1024 is 1025 * 1024, so "1025 KiB". 5 GiB gives 5 * 1024 = "5120
// MiB"; its shift is done in std::size_t because a 32-bit unsigned would wrap.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeTextTest,
    testing::Values(SizeCase { 0, "0 bytes" }, SizeCase { 1, "1 byte" }, SizeCase { 100, "100 bytes" },
                    SizeCase { 1023, "1023 bytes" }, SizeCase { 1024, "1 KiB" }, SizeCase { 1025, "1025 bytes" },
                    SizeCase { 512u << 10, "512 KiB" }, SizeCase { (1u << 20) + 1024, "1025 KiB" },
                    SizeCase { 1u << 20, "1 MiB" }, SizeCase { 64u << 20, "64 MiB" },
                    SizeCase { std::size_t { 5 } << 30, "5120 MiB" }));

struct LimitCase {
    // Becomes the end of the test's name, so it must be unique here and hold only characters
    // GoogleTest allows in names.
    const char* name;
    std::string value;                   // the constant as its message must give it
    // Called in the test body, so a failed expectation inside it counts against that case.
    std::function<std::string()> refuse; // the message of the first input past it
};

class LimitMessage : public testing::TestWithParam<LimitCase> { };

TEST_P(LimitMessage, NamesTheConstantsValue)
{
    const std::string why = GetParam().refuse();
    // A substring is enough: the words around the limit may change, the limit's own text may not.
    EXPECT_NE(why.find(GetParam().value), std::string::npos) << why;
}

std::string RecipeWhy(const std::string& text)
{
    std::string why;
    // An accepted text is a failure, yet the test goes on and returns `why` as it stands.
    EXPECT_FALSE(ReadRecipe(text, why).has_value());
    return why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LimitMessage,
    testing::Values(
        LimitCase { "RecipeText", "larger than " + SizeText(kMaxRecipeTextBytes),
                    [] { return RecipeWhy(std::string(kMaxRecipeTextBytes + 1, '#')); } },
        LimitCase { "RecipeWords", "more than " + std::to_string(kMaxRecipeWords) + " words",
                    [] {
                        std::string text = "rollograph-recipe 1\n";
                        // `<=` writes kMaxRecipeWords + 1 of these lines, past the limit even
                        // without counting the header's words.
                        for (std::size_t i = 0; i <= kMaxRecipeWords; ++i) text += "Setting\n";
                        return RecipeWhy(text);
                    } },
        LimitCase { "FieldText", "longer than " + SizeText(kMaxFieldTextBytes),
                    [] {
                        std::string why;
                        // The digits alone are one byte over, whether or not "EditN=" counts.
                        EXPECT_FALSE(ParseCommand("EditN=" + std::string(kMaxFieldTextBytes + 1, '1'), TextForm::Raw, why));
                        return why;
                    } },
        LimitCase { "FigureFile", "more than " + SizeText(kMaxFigureFileBytes),
                    [] {
                        std::string why;
                        EXPECT_FALSE(FindRecipeText(std::string(kMaxFigureFileBytes + 1, ' '), why));
                        return why;
                    } }),
    [](const testing::TestParamInfo<LimitCase>& test) { return std::string(test.param.name); });

} // namespace
} // namespace rollograph
