// The sheet file: every sheet comes back from its text exactly, hand-written files read with
// their keys in any order and their defaults, and every hostile text is refused with the line
// and the reason a user can act on.

#include "core/sheet/sheet_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace rollograph {
namespace {

using namespace std::string_literals;

// Four lines and 45 bytes. The line numbers and byte counts in the expected reasons below rest on
// this text, so a change here changes them too.
constexpr std::string_view kRecipe = "rollograph-recipe 1\nEditN=0.25\nSetting\nStart\n";

// Recipes as editors and scripts leave them: line breaks of either kind, comments, blank lines,
// no last line break, and lines that look like the sheet's own keys.
const std::string kRecipes[] = {
    std::string(kRecipe),
    "rollograph-recipe 1\r\nEditN=0.5\r\nSetting\r\n\r\nStart\r\n",
    "rollograph-recipe 1\n# a comment\n\nSetting\nend\nitem\nrecipe 3\n",
    "rollograph-recipe 1\nSetting\nStart",
    "rollograph-recipe 1\nSetting\r",
};

// A name runs to the end of its line without quotes or escapes, so blanks at either end, a leading
// '#' and words that are keys elsewhere must all come back as they were. The last one has the
// greatest length allowed; none holds a line break.
const std::string kNames[] = {
    "", "Rosette", " leading and trailing blanks ", "# not a comment", "end", "recipe 12", "it's \"quoted\"",
    "tab\there", "Ünïcødé ✿ 花", std::string(kMaxItemNameBytes, 'n'),
};

// Draws a sheet that keeps within the limits, with the bounds and special values drawn on purpose,
// since a uniform draw would hardly ever hit them.
Sheet RandomSheet(std::mt19937& random)
{
    const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    // Gives an index from 0 to n - 1. n must be at least 1, as n - 1 would wrap around at 0.
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    Sheet sheet;
    const Paper papers[] = { Paper::A5, Paper::A4, Paper::A3, Paper::Letter, Paper::Legal, Paper::Custom };
    sheet.page.paper = papers[pick(std::size(papers))];
    // A preset is written by its name alone, so a size set beside it would not come back from the
    // text. Sizes are drawn for custom paper only.
    if (sheet.page.paper == Paper::Custom) {
        sheet.page.paperWidthMm = uniform(100, 10000);
        sheet.page.paperHeightMm = uniform(100, 10000);
    }
    sheet.page.landscape = pick(2) == 1;
    // Two margins of up to 40 mm take less than 80 of the 100 mm a custom side has at least, so
    // some room is left on the paper.
    sheet.page.marginMm = pick(3) == 0 ? 0 : uniform(0, 40);
    // From 0 to 5 items, so sheets without any are tried as well.
    const std::size_t items = pick(6);
    for (std::size_t i = 0; i < items; ++i) {
        SheetItem item;
        item.name = kNames[pick(std::size(kNames))];
        item.recipe = kRecipes[pick(std::size(kRecipes))];
        // Three times in four the inner pick is of 1, which gives 0 and so a single colour.
        // Otherwise the pen gets 1 to kMaxPenColours of them. It never has none.
        item.pen.colours.resize(1 + pick(pick(4) == 0 ? kMaxPenColours : 1));
        for (Colour& colour : item.pen.colours) {
            // Half the colours come from the palette, which the writer spells by name; the rest
            // are nearly all written as #rrggbb. Both spellings get read back.
            const auto palette = PenPalette();
            colour = pick(2) == 0 ? palette[pick(palette.size())].colour
                                  : Colour { static_cast<uint8_t>(pick(256)), static_cast<uint8_t>(pick(256)),
                                             static_cast<uint8_t>(pick(256)) };
        }
        item.pen.widthMm = uniform(kMinPenWidthMm, kMaxPenWidthMm);
        item.pen.opacity = pick(2) == 0 ? 1 : uniform(0, 1);
        // 1 to 7: three parts make seven combinations once the empty one is left out.
        item.parts = static_cast<uint8_t>(1 + pick(7));
        // The place may lie up to 100 m from the page, which is 100000 mm.
        item.xMm = uniform(-100000, 100000);
        // 1e-300 would turn into 0 if numbers were written with a fixed count of decimals. It
        // comes back equal only if the writer keeps the full value.
        item.yMm = pick(4) == 0 ? 1e-300 : uniform(-500, 500);
        // -360 is the lowest rotation allowed and has to be accepted itself.
        item.rotationDeg = pick(3) == 0 ? -360 : uniform(-360, 360);
        item.widthMm = uniform(kMinItemWidthMm, kMaxItemWidthMm);
        item.visible = pick(3) != 0;
        sheet.items.push_back(std::move(item));
    }
    return sheet;
}

TEST(SheetFile, EverySheetComesBackFromItsText)
{
    // A fixed seed repeats the same sheets on each run with one standard library, so a failure can
    // be had again. The distributions may draw differently in another library.
    std::mt19937 random(20261218);
    for (int round = 0; round < 300; ++round) {
        const Sheet sheet = RandomSheet(random);
        std::string why;
        // Shows that the drawn sheet is valid before it is written. A draw outside the limits
        // stops the test here with its reason and does not pass for a fault of the reader.
        ASSERT_TRUE(CheckSheet(sheet, why)) << why;
        const std::string text = WriteSheet(sheet);
        ASSERT_TRUE(LooksLikeSheet(text));
        const std::optional<Sheet> back = ReadSheet(text, why);
        ASSERT_TRUE(back) << why << "\n" << text;
        // Numbers are compared exactly, without tolerance: the text has to hold enough digits to
        // give back the same double.
        EXPECT_EQ(*back, sheet) << text;
        // Writing what was read gives the same bytes, so opening and saving a written file does
        // not alter it.
        EXPECT_EQ(WriteSheet(*back), text);
    }
}

TEST(SheetFile, WritesTheFormatAsDocumented)
{
    Sheet sheet;
    SheetItem item;
    item.name = "Rosette";
    // 20 bytes for the first line and its break, 7 for "Setting": the 27 of the recipe line. The
    // break that the writer puts before 'end' is not in the recipe and not in the count.
    item.recipe = "rollograph-recipe 1\nSetting";
    // Palette colours come out by name and the one between them as lower-case hex, all joined by
    // '-'.
    item.pen.colours = { *ReadColour("red"), Colour { 0x00, 0xaa, 0x00 }, *ReadColour("blue") };
    item.parts = kItemTrace | kItemCircles;
    item.widthMm = 120;
    item.visible = false;
    sheet.items.push_back(item);
    EXPECT_EQ(WriteSheet(sheet), "rollograph-sheet 1\n"
                                 "page A4 portrait margin 10\n"
                                 "\n"
                                 "item\n"
                                 "name Rosette\n"
                                 "pen red-#00aa00-blue 0.3 opacity 1\n"
                                 "parts trace circles\n"
                                 "place 105 148.5 rotate 0 width 120\n"
                                 "visible no\n"
                                 "recipe 27\n"
                                 "rollograph-recipe 1\nSetting\n"
                                 "end\n");
}

// Puts a recipe with its true size in bytes between `head` and `tail`, so the texts below need no
// counting by hand. `tail` must bring the 'end' line; a recipe without a last line break needs one
// at the start of `tail`. Another `tail` makes a missing or misplaced 'end'.
std::string WithRecipe(std::string_view head, std::string_view recipe = kRecipe, std::string_view tail = "end\n")
{
    return std::string(head) + "recipe " + std::to_string(recipe.size()) + "\n" + std::string(recipe) + std::string(tail);
}

TEST(SheetFile, ReadsHandWrittenFilesWithKeysInAnyOrderAndDefaults)
{
    std::string why;
    // Only the recipe given: the defaults of sheet.h.
    const std::optional<Sheet> bare = ReadSheet(WithRecipe("rollograph-sheet 1\nitem\n"), why);
    ASSERT_TRUE(bare) << why;
    ASSERT_EQ(bare->items.size(), 1u);
    EXPECT_EQ(bare->page, SheetPage());
    SheetItem expected;
    expected.recipe = kRecipe;
    EXPECT_EQ(bare->items[0], expected);

    // A byte order mark, keys after the recipe, in another order, indented, with comments, blank
    // lines, CR LF, millimetres spelt out, a pen without its width and a place without its rotation.
    const std::string text = "\xEF\xBB\xBFrollograph-sheet 1\r\n# made by a script\r\n\r\npage 300x400mm landscape margin 5mm\r\n"
                             "item\r\n  visible no\r\n\tparts circles trace\r\n"
                             + WithRecipe("", kRecipe, "end\r\n")
                             + "# the pen next\r\npen RED-Navy opacity 0.5\r\nplace 10mm -20 width 50\r\nname  two blanks\r\n"
                             + "item\r\nplace 1 2 rotate -45\r\n" + WithRecipe("", "rollograph-recipe 1", "\r\nend");
    // The text also ends right after 'end', without a line break, which has to do for the last
    // line.
    const std::optional<Sheet> sheet = ReadSheet(text, why);
    ASSERT_TRUE(sheet) << why;
    EXPECT_EQ(sheet->page.paper, Paper::Custom);
    // The sides stay as the file gives them: landscape is kept as a flag of its own and does not
    // swap 300 and 400 here.
    EXPECT_EQ(sheet->page.paperWidthMm, 300);
    EXPECT_EQ(sheet->page.paperHeightMm, 400);
    EXPECT_TRUE(sheet->page.landscape);
    EXPECT_EQ(sheet->page.marginMm, 5);
    ASSERT_EQ(sheet->items.size(), 2u);
    const SheetItem& first = sheet->items[0];
    EXPECT_FALSE(first.visible);
    // The parts are flags, so the order in which the line names them is lost and does not matter.
    EXPECT_EQ(first.parts, kItemCircles | kItemTrace);
    // The recipe is taken by its byte count, so its plain LF breaks survive inside a file whose
    // own lines end in CR LF.
    EXPECT_EQ(first.recipe, kRecipe);
    // Colour names are read without regard to case.
    EXPECT_EQ(first.pen.colours, (std::vector { *ReadColour("red"), *ReadColour("navy") }));
    EXPECT_EQ(first.pen.widthMm, Pen().widthMm);
    EXPECT_EQ(first.pen.opacity, 0.5);
    EXPECT_EQ(first.xMm, 10);
    EXPECT_EQ(first.yMm, -20);
    EXPECT_EQ(first.rotationDeg, 0);
    EXPECT_EQ(first.widthMm, 50);
    // One blank parts the key from the name. The second belongs to the name.
    EXPECT_EQ(first.name, " two blanks");
    const SheetItem& second = sheet->items[1];
    // The size of 19 stops before the CR LF, so the break that puts 'end' on its own line does not
    // become part of the recipe.
    EXPECT_EQ(second.recipe, "rollograph-recipe 1");
    EXPECT_EQ(second.rotationDeg, -45);
    EXPECT_EQ(second.widthMm, SheetItem().widthMm);

    // A page line alone makes a valid sheet without items, and the paper's name may be in lower
    // case.
    const std::optional<Sheet> empty = ReadSheet("rollograph-sheet 1\npage letter\n", why);
    ASSERT_TRUE(empty) << why;
    EXPECT_EQ(empty->page.paper, Paper::Letter);
    EXPECT_TRUE(empty->items.empty());
}

TEST(SheetFile, RefusesHostileTextsWithTheLineAndTheReason)
{
    const std::string head = "rollograph-sheet 1\nitem\n";
    // Sixteen more colours after the "red" of its case make 17, one past the limit.
    std::string seventeen;
    for (int i = 1; i < 17; ++i) seventeen += "-red";
    // A file and the whole reason expected for it. Both are std::string, so a text with a NUL byte
    // keeps what follows the NUL.
    struct Case {
        std::string text, why;
    };
    const Case cases[] = {
        { "", "not a sheet file: it does not start with 'rollograph-sheet'" },
        { "rollograph-recipe 1\nSetting\n", "not a sheet file: it does not start with 'rollograph-sheet'" },
        { "rollograph-sheets 1\n", "not a sheet file: it does not start with 'rollograph-sheet'" },
        { "rollograph-sheet 2\n", "line 1: sheet version '2' is not one this program reads (1)" },
        { "rollograph-sheet\n", "line 1: sheet version '' is not one this program reads (1)" },
        { "rollograph-sheet 1 2\n", "line 1: the first line ends with the version, not '2'" },
        { "rollograph-sheet 1\nbogus\n", "line 2: unknown key 'bogus' (known: page, item, name, pen, parts, place, visible, recipe)" },
        { "rollograph-sheet 1\nname x\n", "line 2: 'name' before the first 'item' line" },
        { "rollograph-sheet 1\nitem 3\n", "line 2: the item line stands alone; its values follow on lines of their own" },
        { "rollograph-sheet 1\npage A4\npage A3\n", "line 3: a second page line" },
        { WithRecipe(head) + "page A4\n", "line 9: the page line comes before the first item" },
        { "rollograph-sheet 1\npage\n", "line 2: the page line names its paper: A4, Letter, 300x400, ..." },
        { "rollograph-sheet 1\npage B5\n", "line 2: the paper is one of figure, A5, A4, A3, Letter, Legal, or a size WxHmm" },
        { "rollograph-sheet 1\npage figure\n", "line 2: a sheet's paper is a preset or a size of its own" },
        { "rollograph-sheet 1\npage A4 margin 200\n", "line 2: the margin leaves no room on the paper" },
        { "rollograph-sheet 1\npage A4 margin 1 margin 2\n", "line 2: the page line takes its paper, portrait or landscape, and margin N; not 'margin'" },
        { "rollograph-sheet 1\npage A4 margin\n", "line 2: the page line takes its paper, portrait or landscape, and margin N; not 'margin'" },
        { "rollograph-sheet 1\npage A4 sideways\n", "line 2: the page line takes its paper, portrait or landscape, and margin N; not 'sideways'" },
        { WithRecipe(head + "pen red\npen blue\n"), "line 4: a second 'pen' line in item 1" },
        { WithRecipe(head) + "recipe 3\n", "line 9: a second 'recipe' line in item 1" },
        { WithRecipe(head + "colour red\n"), "line 3: unknown key 'colour' (known: page, item, name, pen, parts, place, visible, recipe)" },
        { WithRecipe(head + "pen\n"), "line 3: the pen line names its colours: black, red-blue, #12ab34, ..." },
        { WithRecipe(head + "pen red-\n"), "line 3: '' is not a colour (a palette name or #rrggbb)" },
        { WithRecipe(head + "pen crimson 0.3\n"), "line 3: 'crimson' is not a colour (a palette name or #rrggbb)" },
        { WithRecipe(head + "pen #12345g\n"), "line 3: '#12345g' is not a colour (a palette name or #rrggbb)" },
        { WithRecipe(head + "pen red" + seventeen + "\n"),
          "line 3: a pen has at most 16 colours" },
        { WithRecipe(head + "pen red 0,3\n"), "line 3: '0,3' is not a number" },
        { WithRecipe(head + "pen red nan\n"), "line 3: 'nan' is not a number" },
        { WithRecipe(head + "pen red 1e999\n"), "line 3: '1e999' is not a number" },
        { WithRecipe(head + "pen red 0x1p3\n"), "line 3: '0x1p3' is not a number" },
        { WithRecipe(head + "pen red +1\n"), "line 3: '+1' is not a number" },
        { WithRecipe(head + "pen red 0.3 0.4\n"), "line 3: the pen line takes its colours, its width and opacity N; not '0.4'" },
        { WithRecipe(head + "pen red 30\n"), "line 2: item 1: the pen's width is 0.01 to 20 mm" },
        { WithRecipe(head + "pen red 1 opacity 2\n"), "line 2: item 1: the pen's opacity is 0 to 1" },
        { WithRecipe(head + "parts\n"), "line 3: the parts line names one or more of trace, course and circles" },
        { WithRecipe(head + "parts trace trace\n"), "line 3: the parts are trace, course and circles, each once; not 'trace'" },
        { WithRecipe(head + "parts wheels\n"), "line 3: the parts are trace, course and circles, each once; not 'wheels'" },
        { WithRecipe(head + "place 1\n"), "line 3: the place line gives the centre's x and y in millimetres" },
        { WithRecipe(head + "place 1 2 rotate\n"), "line 3: the place line takes x, y, rotate N and width N; not 'rotate'" },
        { WithRecipe(head + "place 1 2 scale 3\n"), "line 3: the place line takes x, y, rotate N and width N; not 'scale'" },
        { WithRecipe(head + "place 1 2 rotate 400\n"), "line 2: item 1: its rotation is -360 to 360 degrees" },
        { WithRecipe(head + "place 1 2 width 0.5\n"), "line 2: item 1: its width is 1 to 5000 mm" },
        { WithRecipe(head + "place 1e6 2\n"), "line 2: item 1: its place is beyond 100 m from the page" },
        { WithRecipe(head + "visible maybe\n"), "line 3: the visible line says yes or no" },
        { WithRecipe(head + "name " + std::string(201, 'n') + "\n"), "line 2: item 1: the name is longer than a line of 200 bytes" },
        { head + "name x\n", "line 2: item 1 has no recipe" },
        { WithRecipe(head) + "item\nname x\n", "line 9: item 2 has no recipe" },
        { head + "recipe\n", "line 3: the recipe line gives the recipe's size in bytes" },
        { head + "recipe -1\n", "line 3: '-1' is not a number of bytes" },
        { head + "recipe 99999999999999999999999\n", "line 3: '99999999999999999999999' is not a number of bytes" },
        { head + "recipe 100\nrollograph-recipe 1\n", "line 3: the recipe's 100 bytes run past the file's end" },
        { WithRecipe(head, "rollograph-recipe 1\n", ""), "line 5: 'end' expected on a line of its own after the recipe's 20 bytes, not the file's end" },
        { WithRecipe(head, "rollograph-recipe 1\nSetting\n", "Start\nend\n"),
          "line 6: 'end' expected on a line of its own after the recipe's 28 bytes, not 'Start'" },
        { WithRecipe(head, "rollograph-recipe 1\nSet", "ting\nend\n"),
          "line 5: 'end' expected on a line of its own after the recipe's 23 bytes, not 'ting'" },
        { WithRecipe(head, "Setting\n"), "line 4: the recipe does not start with 'rollograph-recipe'" },
        { WithRecipe(head, ""), "line 4: the recipe does not start with 'rollograph-recipe'" },
        { WithRecipe(head + "name a\xff" "b\n"), "line 3: the line is not UTF-8 text" },
        { WithRecipe(head + "# \xc0\xaf\n"), "line 3: the line is not UTF-8 text" },
        { WithRecipe(head + "name \xed\xa0\x80\n"), "line 3: the line is not UTF-8 text" },
        { WithRecipe(head + "name a\0b\n"s), "line 3: a NUL byte: this is not a text file" },
        { WithRecipe(head, "rollograph-recipe 1\nEditN=\0\n"s), "line 5: a NUL byte: this is not a text file" },
        { WithRecipe(head + "name <b>\x1b]0;owned\x07</b>\n", kRecipe, "stop\n"),
          "line 9: 'end' expected on a line of its own after the recipe's 45 bytes, not 'stop'" },
        { WithRecipe(head, kRecipe, "end \x1b[2J" + std::string(100, 'x') + "\n"),
          "line 8: 'end' expected on a line of its own after the recipe's 45 bytes, not 'end \\x1B[2J"
              + std::string(49, 'x') + "…'" },
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(ReadSheet(c.text, why)) << c.text;
        // The reason is compared in full, so a text refused for another cause, or at another line,
        // fails too.
        EXPECT_EQ(why, c.why) << c.text;
    }
}

TEST(SheetFile, RefusesWhatPassesTheLimits)
{
    std::string why;
    // One byte over the limit. The first line replaces exactly its own 19 characters, which keeps
    // the size, and the '#' left after it make one long comment. Nothing but the size is there to
    // refuse.
    std::string huge(kMaxSheetFileBytes + 1, '#');
    huge.replace(0, 19, "rollograph-sheet 1\n");
    EXPECT_FALSE(ReadSheet(huge, why));
    EXPECT_EQ(why, "the file is larger than 24 MB");

    std::string many = "rollograph-sheet 1\n";
    // `<=` makes one item more than the limit. Their recipes have 20 bytes each, far from the
    // limit on recipe bytes, so the count is what gets refused.
    for (std::size_t i = 0; i <= kMaxSheetItems; ++i) many += WithRecipe("item\n", "rollograph-recipe 1\n");
    EXPECT_FALSE(ReadSheet(many, why));
    EXPECT_EQ(why, "more than 1000 items");
    // The items are all spelt alike, so cutting the length of one takes off exactly the last. The
    // sheet then holds the full number allowed and must be read.
    many.resize(many.size() - WithRecipe("item\n", "rollograph-recipe 1\n").size());
    const std::optional<Sheet> most = ReadSheet(many, why);
    ASSERT_TRUE(most) << why;
    EXPECT_EQ(most->items.size(), kMaxSheetItems);

    // Each recipe is 21 bytes over half the limit: one alone fits, two pass it by 42. The file
    // stays at about 16 MB, below the 24 MB for the whole, so it is the sum of the recipes that is
    // refused.
    const std::string half = "rollograph-recipe 1\n" + std::string(kMaxSheetRecipeBytes / 2, '#') + "\n";
    EXPECT_FALSE(ReadSheet("rollograph-sheet 1\n" + WithRecipe("item\n", half) + WithRecipe("item\n", half), why));
    EXPECT_EQ(why, "the recipes hold more than 16 MB in all");
}

TEST(SheetFile, TellsASheetByItsFirstWord)
{
    // The first word decides, after a byte order mark if there is one. It must end at a blank, a
    // line break or the end of the text, so "rollograph-sheets" is no match, and a blank before it
    // is not skipped. Version 7 still counts as a sheet, which leaves ReadSheet to refuse it with
    // a reason about the version.
    const std::pair<std::string_view, bool> cases[] = {
        { "rollograph-sheet 1\n", true }, { "rollograph-sheet 7", true }, { "rollograph-sheet\r\n", true },
        { "rollograph-sheet", true }, { "\xEF\xBB\xBFrollograph-sheet 1", true }, { "rollograph-sheets 1", false }, { "rollograph-recipe 1\n", false },
        { " rollograph-sheet 1", false }, { "", false },
    };
    for (const auto& [bytes, sheet] : cases) EXPECT_EQ(LooksLikeSheet(bytes), sheet) << bytes;
}

} // namespace
} // namespace rollograph
