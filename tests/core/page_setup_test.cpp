// The page: papers by name and size, the figure laid out on them, and every value that is
// refused with the reason a user reads.

#include "core/figures/page_setup.h"
#include "core/picture_testing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace rollograph {
namespace {

using testing_picture::PaperSetup;

// Checks the way from a user's words to a page: ReadPaper and ReadMillimetres turn text into
// settings, LayOutPage places the figure or gives a reason for refusing, and DescribePage puts the
// result into a line. The layout depends on the plane's size in pixels as well as on the setup,
// since the figure's height follows from its width and the plane's proportions. Refusals are
// compared word for word, because the user reads them.
TEST(PageSetup, TheFigureIsCentredOnItsPaper)
{
    struct Case {
        const char* name;
        PageSetup setup;
        int planeWidth, planeHeight;
        double pageWidth, pageHeight, left, top, mmPerPixel;
    };
    // The scale is the figure's width over the plane's: 180 / 500 = 0.36 mm per pixel on A4. The
    // margins left over are halved, so left is (210 - 180) / 2 = 15 and top is (297 - 180) / 2 =
    // 58.5. On A5 the plane of 600 x 400 gives a scale of 0.2 and a height of 80, hence a top of
    // (210 - 80) / 2 = 65. A page of the figure's own size only adds the margins: 100 + 2 * 5 =
    // 110.
    const Case cases[] = {
        { "default: the plane at 96 per inch", PageSetup(), 500, 500, 132.291666666666, 132.291666666666, 0, 0, 0.264583333333 },
        { "A4", PaperSetup(Paper::A4, 180), 500, 500, 210, 297, 15, 58.5, 0.36 },
        { "A4 landscape", PaperSetup(Paper::A4, 180, 10, true), 500, 500, 297, 210, 58.5, 15, 0.36 },
        { "Letter", PaperSetup(Paper::Letter, 200), 500, 500, 215.9, 279.4, 7.95, 39.7, 0.4 },
        { "A3 landscape", PaperSetup(Paper::A3, 250, 0, true), 500, 500, 420, 297, 85, 23.5, 0.5 },
        { "figure with margins", PaperSetup(Paper::Figure, 100, 5), 500, 500, 110, 110, 5, 5, 0.2 },
        { "figure ignores landscape", PaperSetup(Paper::Figure, 100, 0, true), 500, 250, 100, 50, 0, 0, 0.2 },
        { "a wide plane on A5", PaperSetup(Paper::A5, 120), 600, 400, 148, 210, 14, 65, 0.2 },
    };
    for (const Case& c : cases) {
        std::string why;
        const std::optional<PageLayout> layout = LayOutPage(c.setup, c.planeWidth, c.planeHeight, why);
        // Must stop the test on a refusal, as the lines below dereference the layout.
        ASSERT_TRUE(layout) << c.name << ": " << why;
        EXPECT_NEAR(layout->pageWidthMm, c.pageWidth, 1e-9) << c.name;
        EXPECT_NEAR(layout->pageHeightMm, c.pageHeight, 1e-9) << c.name;
        EXPECT_NEAR(layout->figureLeftMm, c.left, 1e-9) << c.name;
        EXPECT_NEAR(layout->figureTopMm, c.top, 1e-9) << c.name;
        EXPECT_NEAR(layout->mmPerPixel, c.mmPerPixel, 1e-12) << c.name;
        EXPECT_EQ(layout->planeWidth, c.planeWidth);
    }
    // Landscape swaps the sides of a custom paper as well: 120 x 300 becomes 300 x 120.
    PageSetup custom = PaperSetup(Paper::Custom, 100, 0, true);
    custom.paperWidthMm = 120;
    custom.paperHeightMm = 300;
    std::string why;
    const std::optional<PageLayout> turned = LayOutPage(custom, 500, 500, why);
    ASSERT_TRUE(turned) << why;
    EXPECT_EQ(turned->pageWidthMm, 300);
    EXPECT_EQ(turned->pageHeightMm, 120);
}

TEST(PageSetup, RefusesWhatCannotBeLaidOut)
{
    struct Case {
        const char* name;
        PageSetup setup;
        const char* why;
    };
    // Changes a default setup, which by itself can be laid out, so the refusal comes from what the
    // case changed.
    const auto with = [](auto change) {
        PageSetup s;
        change(s);
        return s;
    };
    // Each limit is tried just outside its range or at a plainly impossible value. NAN needs its
    // own case because every ordered comparison with it is false, so a check that only asked "too
    // small or too large?" would let it through.
    const Case cases[] = {
        { "no figure", with([](PageSetup& s) { s.figureWidthMm = 0; }), "the figure's width must be from 1 to 5000 mm" },
        { "a figure wider than 5 m", with([](PageSetup& s) { s.figureWidthMm = 5001; }), "the figure's width must be from 1 to 5000 mm" },
        { "not a number", with([](PageSetup& s) { s.figureWidthMm = NAN; }), "the figure's width must be from 1 to 5000 mm" },
        { "a negative margin", with([](PageSetup& s) { s.marginMm = -1; }), "the margin must be from 0 to 1000 mm" },
        { "no pen", with([](PageSetup& s) { s.penMm = 0; }), "the pen's width must be from 0.01 to 20 mm" },
        { "a negative tolerance", with([](PageSetup& s) { s.toleranceMm = -0.1; }), "the tolerance must be from 0 to 10 mm" },
        { "standing still", with([](PageSetup& s) { s.speedMmPerS = 0; }), "the plotting speed must be from 0.1 to 10000 mm/s" },
        { "a tiny custom paper", with([](PageSetup& s) { s.paper = Paper::Custom; s.paperWidthMm = 5; }),
          "the paper's width must be from 10 to 10000 mm" },
        { "too big for A4", PaperSetup(Paper::A4, 211),
          "the figure, 211 x 211 mm, does not fit on A4 (210 x 297 mm) inside margins of 0 mm" },
        { "too big for its margins", PaperSetup(Paper::A4, 200, 10, true),
          "the figure, 200 x 200 mm, does not fit on A4 landscape (297 x 210 mm) inside margins of 10 mm" },
        // Printed to the decimals that show it larger than the room.
        { "a hair too wide", with([](PageSetup& s) {
              s.paper = Paper::Custom;
              s.paperWidthMm = 300;
              s.paperHeightMm = 200;
              // On a square plane the height is 200.0000001 too, and it is the height that exceeds
              // the 200 mm side. Rounded to 200 x 200, the message would claim that a figure which
              // plainly fits does not.
              s.figureWidthMm = 200.0000001;
          }),
          "the figure, 200.0000001 x 200.0000001 mm, does not fit on custom (300 x 200 mm) inside margins of 0 mm" },
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(LayOutPage(c.setup, 500, 500, why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
    std::string why;
    // The scale divides by the plane's width, so a plane without pixels has no layout even with a
    // valid setup.
    EXPECT_FALSE(LayOutPage(PageSetup(), 0, 500, why));
    EXPECT_EQ(why, "the plane has no pixels to make a page of");
    // A preset's own size is not checked against the custom fields.
    PageSetup preset = PaperSetup(Paper::A4, 180);
    preset.paperWidthMm = 0;
    EXPECT_TRUE(LayOutPage(preset, 500, 500, why)) << why;
    // Exactly filling the space inside the margins fits.
    EXPECT_TRUE(LayOutPage(PaperSetup(Paper::A4, 190, 10), 500, 500, why)) << why;
}

TEST(PageSetup, PapersByNameOrSize)
{
    struct Case {
        const char* text;
        bool accepted;
        Paper paper;
        // Left at 0 for named papers and refused texts; the sizes are compared only for custom
        // papers.
        double width = 0, height = 0;
    };
    // "0x297" is a width of zero and not a hexadecimal number, and like "20000x100" it fails on
    // the range of a side. Names match in any case, but "custom" is not a name a user can give: a
    // custom paper is asked for by its size.
    const Case cases[] = {
        { "A4", true, Paper::A4 }, { "a3", true, Paper::A3 }, { "LETTER", true, Paper::Letter },
        { "legal", true, Paper::Legal }, { "A5", true, Paper::A5 }, { "figure", true, Paper::Figure },
        { "210x297mm", true, Paper::Custom, 210, 297 }, { "300x100", true, Paper::Custom, 300, 100 },
        { "100.5x50.25mm", true, Paper::Custom, 100.5, 50.25 },
        { "A6", false, Paper::Figure }, { "custom", false, Paper::Figure }, { "210x", false, Paper::Figure },
        { "x297", false, Paper::Figure }, { "210x297cm", false, Paper::Figure }, { "0x297", false, Paper::Figure },
        { "-210x297", false, Paper::Figure }, { "210 x 297", false, Paper::Figure }, { "", false, Paper::Figure },
        { "20000x100", false, Paper::Figure },
    };
    for (const Case& c : cases) {
        PageSetup setup;
        std::string why;
        EXPECT_EQ(ReadPaper(c.text, setup, why), c.accepted) << c.text;
        if (!c.accepted) {
            // A refused text must leave the setup as it was, so a caller can report the reason and
            // go on with the old paper.
            EXPECT_TRUE(setup == PageSetup()) << c.text;
            EXPECT_FALSE(why.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(setup.paper, c.paper) << c.text;
        if (c.paper == Paper::Custom) {
            EXPECT_EQ(setup.paperWidthMm, c.width) << c.text;
            EXPECT_EQ(setup.paperHeightMm, c.height) << c.text;
        }
    }
    PageSetup setup;
    std::string why;
    EXPECT_FALSE(ReadPaper("A6", setup, why));
    EXPECT_EQ(why, "the paper is one of figure, A5, A4, A3, Letter, Legal, or a size WxHmm");
    // A well-formed size with a side out of range gets the message about the range, while a text
    // that is neither a name nor a size gets the list of papers.
    EXPECT_FALSE(ReadPaper("5x100mm", setup, why));
    EXPECT_EQ(why, "each side of the paper must be from 10 to 10000 mm");
}

TEST(PageSetup, MillimetresArePlainNumbers)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // The whole text has to be a number with an optional "mm" right after it; a valid start is not
    // enough, so "0x10" and "1,5" give nothing. "-2" is accepted because only the form is judged
    // here, and the ranges are checked when the page is laid out.
    const Case cases[] = {
        { "180", 180 }, { "180mm", 180 }, { "0.3mm", 0.3 }, { ".5", 0.5 }, { "1e2", 100 }, { "-2", -2 },
        { "", std::nullopt }, { "mm", std::nullopt }, { "180 mm", std::nullopt }, { " 180", std::nullopt },
        { "+1", std::nullopt }, { "inf", std::nullopt }, { "nan", std::nullopt }, { "0x10", std::nullopt },
        { "1,5", std::nullopt }, { "1e999", std::nullopt }, { "180cm", std::nullopt },
    };
    // An empty optional equals only another empty one, so a refused text that came back as 0 would
    // fail.
    for (const Case& c : cases) EXPECT_EQ(ReadMillimetres(c.text), c.value) << c.text;
}

TEST(PageSetup, DescribedInALine)
{
    const auto describe = [](const PageSetup& s) {
        std::string why;
        // Dereferences the layout unchecked, so it may be given only setups that fit a plane of
        // 500 x 500.
        return DescribePage(s, *LayOutPage(s, 500, 500, why));
    };
    EXPECT_EQ(describe(PaperSetup(Paper::A4, 180)), "A4 portrait, figure 180 x 180 mm");
    EXPECT_EQ(describe(PaperSetup(Paper::Letter, 100, 0, true)), "Letter landscape, figure 100 x 100 mm");
    // A page of the figure's own size has neither a paper name nor an orientation to show, and
    // 132.2916... mm is printed to two decimals.
    EXPECT_EQ(describe(PageSetup()), "page 132.29 x 132.29 mm, figure 132.29 x 132.29 mm");
    PageSetup custom = PaperSetup(Paper::Custom, 100);
    custom.paperWidthMm = 150.5;
    custom.paperHeightMm = 120;
    EXPECT_EQ(describe(custom), "150.5 x 120 mm portrait, figure 100 x 100 mm");
}

} // namespace
} // namespace rollograph
