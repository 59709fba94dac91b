// The sheet's values: colours by name or number, a gradient pen's colour along the trace, and
// the check that every reader and edit relies on.

#include "core/sheet/sheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace rollograph {
namespace {

// Checks the plain values a sheet is made of, with tables of inputs and expected results. Colours
// are read from text and named again, a gradient pen is sampled along its length, and CheckSheet
// is run on sheets that each differ from a sound one by a single change. The tests share no state,
// and each table row stands on its own.
TEST(Sheet, ReadsColoursByPaletteNameOrNumber)
{
    // Names match in any case but only as a whole, and a number needs "#" and exactly six hex
    // digits. "#-1ab3f" has the right length and would pass a general number parser that accepts a
    // sign.
    const std::pair<std::string_view, std::optional<Colour>> cases[] = {
        { "black", Colour { 0, 0, 0 } },
        { "RED", Colour { 0xd6, 0x27, 0x28 } },
        { "Navy", Colour { 0x1a, 0x23, 0x7e } },
        { "#12AB3f", Colour { 0x12, 0xab, 0x3f } },
        { "#ffffff", Colour { 0xff, 0xff, 0xff } },
        { "", std::nullopt },
        { "#12ab3", std::nullopt },
        { "#12ab3f0", std::nullopt },
        { "12ab3f", std::nullopt },
        { "#12ab3g", std::nullopt },
        { "#-1ab3f", std::nullopt },
        { "blackk", std::nullopt },
        { "blac", std::nullopt },
        { "dark blue", std::nullopt },
    };
    for (const auto& [text, colour] : cases) EXPECT_EQ(ReadColour(text), colour) << text;
    // Each palette entry must survive the trip both ways, which also requires its colours to be
    // distinct: two names for one colour could not both come back.
    for (const NamedColour& named : PenPalette()) {
        EXPECT_EQ(ReadColour(named.name), named.colour);
        EXPECT_EQ(ColourName(named.colour), named.name);
    }
    EXPECT_EQ(ColourName(Colour { 1, 2, 3 }), "#010203");
}

TEST(Sheet, AGradientRunsThroughItsColoursByTheTracesLength)
{
    Pen pen;
    pen.colours = { Colour { 0, 0, 0 }, Colour { 200, 100, 255 }, Colour { 0, 0, 0 } };
    // Three colours split the length into two equal spans, so 0.25 is halfway from the first to
    // the second: 200, 100 and 255 become 100, 50 and 127.5. Fractions outside 0 to 1 take the
    // nearer end's colour, and NaN, which no comparison would clamp, takes the first.
    const std::pair<double, Colour> cases[] = {
        { -1, pen.colours[0] },
        { 0, pen.colours[0] },
        { 0.25, Colour { 100, 50, 128 } },  // 127.5 rounds away from zero
        { 0.5, pen.colours[1] },
        { 0.75, Colour { 100, 50, 128 } },
        { 1, pen.colours[2] },
        { 2, pen.colours[2] },
        { std::numeric_limits<double>::quiet_NaN(), pen.colours[0] },
    };
    for (const auto& [fraction, colour] : cases) EXPECT_EQ(PenColourAt(pen, fraction), colour) << fraction;
    Pen plain;
    // A pen of one colour has no second one to blend towards, so any fraction must give that
    // colour.
    plain.colours = { Colour { 9, 8, 7 } };
    EXPECT_EQ(PenColourAt(plain, 0.5), plain.colours[0]);
}

TEST(Sheet, CheckNamesTheItemAndTheFault)
{
    struct Case {
        const char* name;
        void (*change)(Sheet&);
        const char* why;  // empty when the sheet passes
    };
    // Limits are tried close to the edge: A4's narrow side is 210 mm, so a margin of 105 leaves
    // nothing and 104.9 leaves 0.2 mm. The two recipes exceed the limit by one byte together,
    // though neither does alone. The NaN side matters because a test for "too small or too large"
    // is false for NaN on both counts and would let it pass.
    const Case cases[] = {
        { "the defaults", [](Sheet&) { }, "" },
        { "figure paper", [](Sheet& s) { s.page.paper = Paper::Figure; }, "a sheet's paper is a preset or a size of its own" },
        { "a custom side too small", [](Sheet& s) { s.page.paper = Paper::Custom; s.page.paperWidthMm = 9; },
          "the paper's sides are 10 to 10000 mm" },
        { "a custom side not a number", [](Sheet& s) { s.page.paper = Paper::Custom; s.page.paperHeightMm = NAN; },
          "the paper's sides are 10 to 10000 mm" },
        { "a preset's own sides are not looked at", [](Sheet& s) { s.page.paperWidthMm = -1; }, "" },
        { "the margin fills the narrow side", [](Sheet& s) { s.page.landscape = true; s.page.marginMm = 105; },
          "the margin leaves no room on the paper" },
        { "the margin just fits", [](Sheet& s) { s.page.marginMm = 104.9; }, "" },
        { "the second item's pen", [](Sheet& s) { s.items[1].pen.widthMm = 30; }, "item 2: the pen's width is 0.01 to 20 mm" },
        { "no colour", [](Sheet& s) { s.items[0].pen.colours.clear(); }, "item 1: a pen has 1 to 16 colours" },
        { "17 colours", [](Sheet& s) { s.items[0].pen.colours.resize(17); }, "item 1: a pen has 1 to 16 colours" },
        { "opacity", [](Sheet& s) { s.items[0].pen.opacity = -0.1; }, "item 1: the pen's opacity is 0 to 1" },
        { "no parts", [](Sheet& s) { s.items[0].parts = 0; }, "item 1: it draws none of its parts" },
        { "an unknown part", [](Sheet& s) { s.items[0].parts = 8; }, "item 1: it draws none of its parts" },
        { "far away", [](Sheet& s) { s.items[0].yMm = -100001; }, "item 1: its place is beyond 100 m from the page" },
        { "rotation", [](Sheet& s) { s.items[0].rotationDeg = INFINITY; }, "item 1: its rotation is -360 to 360 degrees" },
        { "width", [](Sheet& s) { s.items[0].widthMm = 5001; }, "item 1: its width is 1 to 5000 mm" },
        { "a name of two lines", [](Sheet& s) { s.items[0].name = "a\rb"; }, "item 1: the name is longer than a line of 200 bytes" },
        { "a name not UTF-8", [](Sheet& s) { s.items[0].name = "\xc3"; }, "item 1: the name is not UTF-8 text" },
        { "a name with NUL", [](Sheet& s) { s.items[0].name = std::string(1, '\0'); }, "item 1: the name is not UTF-8 text" },
        { "too many items", [](Sheet& s) { s.items.resize(kMaxSheetItems + 1); }, "more than 1000 items" },
        { "the recipes' bytes", [](Sheet& s) { s.items[0].recipe.resize(kMaxSheetRecipeBytes / 2 + 1); s.items[1].recipe.resize(kMaxSheetRecipeBytes / 2); },
          "the recipes hold more than 16 MB in all" },
    };
    for (const Case& c : cases) {
        Sheet sheet;
        // Two items let the messages prove which one is at fault; they count from 1, so items[1]
        // is reported as "item 2".
        sheet.items.resize(2);
        c.change(sheet);
        std::string why;
        EXPECT_EQ(CheckSheet(sheet, why), *c.why == '\0') << c.name;
        // The message is compared for passing sheets too, where it must still be empty.
        EXPECT_EQ(why, c.why) << c.name;
    }
}

} // namespace
} // namespace rollograph
