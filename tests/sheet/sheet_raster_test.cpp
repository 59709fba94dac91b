// The sheet's raster: the page's size at a density, strokes' pixels against masks worked out by
// hand, coverage against the stroke's area, an item laid on the page once with its opacity, the
// gradient's colours, and rows drawn in any split giving the same page.

#include "core/sheet/sheet_raster.h"
#include "sheet/raster_testing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace rollograph {
namespace {

using namespace testing_raster;

constexpr Colour kBlack { 0, 0, 0 }, kRed { 255, 0, 0 }, kBlue { 0, 0, 255 };

struct Page {
    RasterSize size;
    std::vector<uint8_t> rgb;

    explicit Page(const SmallSheet& s) { rgb = RasteriseSheet(s.sheet, s.figures, kDpi, size); }
    Colour At(int x, int y) const
    {
        const uint8_t* p = rgb.data() + 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) + static_cast<std::size_t>(x));
        return { p[0], p[1], p[2] };
    }
    // Rows of '.' (white), '#' (the darkest a black pen gives) or '+' (between).
    std::string Mask() const
    {
        std::string text;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const uint8_t v = At(x, y).r;
                text += v == 255 ? '.' : v == 0 ? '#' : '+';
            }
            text += '\n';
        }
        return text;
    }
    // The ink a black pen laid: the pixels' coverage summed, in square pixels.
    double Ink() const
    {
        double sum = 0;
        for (std::size_t i = 0; i < rgb.size(); i += 3) sum += (255 - rgb[i]) / 255.0;
        return sum;
    }
};

struct SizeCase {
    const char* name;
    Paper paper;
    bool landscape;
    int dpi;
    int width, height;
};

const SizeCase kSizes[] = {
    { "a4_portrait_300", Paper::A4, false, 300, 2480, 3508 },
    { "a4_landscape_300", Paper::A4, true, 300, 3508, 2480 },
    { "a5_72", Paper::A5, false, 72, 420, 595 },
    { "letter_1200", Paper::Letter, false, 1200, 10200, 13200 },
};

class RasterSizeTest : public ::testing::TestWithParam<SizeCase> { };

TEST_P(RasterSizeTest, PageSidesAreMillimetresAtTheDensityRounded)
{
    SheetPage page;
    page.paper = GetParam().paper;
    page.landscape = GetParam().landscape;
    const RasterSize size = SheetRasterSize(page, GetParam().dpi);
    EXPECT_EQ(size.width, GetParam().width);
    EXPECT_EQ(size.height, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Pages, RasterSizeTest, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RasterSize, RefusesDensitiesOutOfRangeAndPagesBeyondTheLimit)
{
    const SheetPage a4;
    EXPECT_THROW(SheetRasterSize(a4, 71), std::invalid_argument);
    EXPECT_THROW(SheetRasterSize(a4, 1201), std::invalid_argument);
    EXPECT_NO_THROW(SheetRasterSize(a4, 1200));
    SheetPage huge;
    huge.paper = Paper::Custom;
    huge.paperWidthMm = huge.paperHeightMm = 500;  // 23622 px a side at 1200 dpi: 558 million
    EXPECT_THROW(SheetRasterSize(huge, 1200), std::invalid_argument);
    EXPECT_NO_THROW(SheetRasterSize(huge, 1000));  // 19685 px a side: 387 million
    SmallSheet s(8, 8);
    s.sheet.page = huge;
    EXPECT_THROW(SheetRaster(s.sheet, s.figures, 1200), std::invalid_argument);
}

struct MaskCase {
    const char* name;
    std::vector<PixelPoint> points;
    double widthMm;
    const char* mask;
};

const MaskCase kMasks[] = {
    // Four pixels wide from x 4 to 14 on the row boundary y 6: whole pixels along the body, the
    // round caps reaching two pixels out.
    { "short_thick_line", { { 4, 6 }, { 14, 6 } }, 0.4,
      "..................\n"
      "..................\n"
      "..................\n"
      "..................\n"
      "..++##########++..\n"
      "..+############+..\n"
      "..+############+..\n"
      "..++##########++..\n"
      "..................\n"
      "..................\n" },
    // A dot (a stroke of one point twice), 1.5 pixels in radius about a pixel's centre: the
    // middle row and column whole, the corners in part.
    { "dot", { { 10.5, 5.5 }, { 10.5, 5.5 } }, 0.3,
      "..................\n"
      "..................\n"
      "..................\n"
      "..................\n"
      ".........+#+......\n"
      ".........###......\n"
      ".........+#+......\n"
      "..................\n"
      "..................\n"
      "..................\n" },
    // Off the page on the left and the bottom: only what lies on it.
    { "clipped", { { -5, 9 }, { 3, 9 } }, 0.4,
      "..................\n"
      "..................\n"
      "..................\n"
      "..................\n"
      "..................\n"
      "..................\n"
      "..................\n"
      "###++.............\n"
      "####+.............\n"
      "####+.............\n" },
};

class RasterMaskTest : public ::testing::TestWithParam<MaskCase> { };

TEST_P(RasterMaskTest, CoversThePixelsWithinHalfTheWidth)
{
    SmallSheet s(18, 10);
    s.Add(PenOf({ kBlack }, GetParam().widthMm), { GetParam().points });
    EXPECT_EQ(Page(s).Mask(), GetParam().mask);
}

INSTANTIATE_TEST_SUITE_P(Strokes, RasterMaskTest, ::testing::ValuesIn(kMasks),
                         [](const auto& info) { return std::string(info.param.name); });

// The pixels' coverage sums to the stroke's area (a rectangle and two half discs), for
// segments at random slopes and widths, a pen thinner than a pixel included.
TEST(RasterCoverage, SumsToTheStrokesArea)
{
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> place(20, 80), widthMm(0.03, 0.8);
    for (int trial = 0; trial < 40; ++trial) {
        SmallSheet s(100, 100);
        const PixelPoint a { place(random), place(random) }, b { place(random), place(random) };
        const double w = trial < 5 ? 0.03 * (trial + 1) : widthMm(random);
        s.Add(PenOf({ kBlack }, w), { { a, b } });
        const double px = w * 10, length = std::hypot(b.x - a.x, b.y - a.y);
        // A thin pen is drawn a pixel wide, its coverage scaled by its width.
        const double drawn = std::max(px, 1.0);
        const double area = (drawn * length + std::numbers::pi * drawn * drawn / 4) * std::min(px, 1.0);
        // Sampling errs along the outline; 8-bit rounding errs per pixel touched.
        const double allowed = 0.02 * area + 0.02 * (2 * length + 2 * drawn) + 1;
        EXPECT_NEAR(Page(s).Ink(), area, allowed) << "trial " << trial << " width " << w;
    }
}

TEST(RasterCoverage, AThinPenStillShows)
{
    SmallSheet s(40, 10);
    s.Add(PenOf({ kBlack }, kMinPenWidthMm), { { { 2, 5.5 }, { 38, 5.5 } } });  // a tenth of a pixel
    const Page page(s);
    for (int x = 3; x < 37; ++x) EXPECT_NEAR(page.At(x, 5).r, 229.5, 0.5) << x;  // 255 less a tenth
}

TEST(RasterOpacity, AnItemIsLaidOnceWhereItsStrokesOverlap)
{
    SmallSheet s(20, 10);
    // There and back, and a second run across the same pixels: one layer of ink all the same.
    s.Add(PenOf({ kBlack }, 0.4, 0.5), { { { 2, 5 }, { 18, 5 }, { 2, 5 } }, { { 4, 5 }, { 16, 5 } } });
    const Page once(s);
    EXPECT_EQ(once.At(10, 4), (Colour { 128, 128, 128 }));

    // A second item over the first darkens it again.
    s.Add(PenOf({ kBlack }, 0.4, 0.5), { { { 2, 5 }, { 18, 5 } } });
    const Page twice(s);
    EXPECT_EQ(twice.At(10, 4), (Colour { 64, 64, 64 }));
}

TEST(RasterOrder, ItemsAreDrawnBottomFirstAndOnlyTheVisibleParts)
{
    SmallSheet s(20, 10);
    s.Add(PenOf({ kRed }, 0.4), { { { 2, 5 }, { 18, 5 } } });
    s.Add(PenOf({ kBlue }, 0.4), { { { 10, 1 }, { 10, 9 } } });
    EXPECT_EQ(Page(s).At(9, 4), kBlue);
    EXPECT_EQ(Page(s).At(4, 4), kRed);

    s.sheet.items[1].visible = false;
    EXPECT_EQ(Page(s).At(9, 4), kRed);
    s.sheet.items[1].visible = true;
    s.sheet.items[1].parts = kItemCourse;  // the blue item's figure is all trace
    EXPECT_EQ(Page(s).At(9, 4), kRed);
    s.figures[0] = nullptr;
    EXPECT_EQ(Page(s).At(4, 4), (Colour { 255, 255, 255 }));
}

TEST(RasterGradient, ColoursTheTraceByItsLength)
{
    SmallSheet s(20, 10);
    const Pen pen = PenOf({ kRed, Colour { 0, 200, 0 }, kBlue }, 0.4);
    // Two runs: the length carries on from the first into the second.
    s.Add(pen, { { { 2, 3 }, { 18, 3 } }, { { 18, 7 }, { 2, 7 } } });
    const Page page(s);
    for (int x = 4; x < 16; ++x) {
        EXPECT_EQ(page.At(x, 2), PenColourAt(pen, (x + 0.5 - 2) / 32)) << x;
        EXPECT_EQ(page.At(x, 7), PenColourAt(pen, (16 + 18 - (x + 0.5)) / 32)) << x;
    }
}

TEST(RasterGradient, TheCourseAndCirclesTakeTheFirstColour)
{
    SmallSheet s(20, 10);
    s.Add(PenOf({ kRed, kBlue }, 0.4), { { { 2, 5 }, { 18, 5 } } }, kItemCourse);
    const Page page(s);
    for (int x = 4; x < 16; ++x) EXPECT_EQ(page.At(x, 4), kRed) << x;
}

// Rows drawn in bands of any height, crossing the raster's own bands, make the same page.
TEST(RasterRows, AnySplitDrawsTheSamePage)
{
    SmallSheet s(50, 150);
    s.Add(PenOf({ kRed, kBlue }, 0.25, 0.7), { { { 3, 2 }, { 47, 140 }, { 5, 100 }, { 45, 63.5 } } });
    s.Add(PenOf({ Colour { 10, 20, 30 } }, 0.05), { { { 25, 0 }, { 25, 150 } } });
    const Page whole(s);
    SheetRaster raster(s.sheet, s.figures, kDpi);
    for (const int rows : { 1, 7, 64, 65 }) {
        std::vector<uint8_t> pieces(whole.rgb.size());
        for (int top = 0; top < whole.size.height; top += rows) {
            const int count = std::min(rows, whole.size.height - top);
            raster.DrawRows(top, count, std::span(pieces).subspan(static_cast<std::size_t>(top) * 150));
        }
        EXPECT_EQ(pieces, whole.rgb) << rows << " rows at a time";
    }
    std::vector<uint8_t> small(150 * 2);
    EXPECT_THROW(raster.DrawRows(149, 2, small), std::out_of_range);
    EXPECT_THROW(raster.DrawRows(0, 3, small), std::out_of_range);
    EXPECT_THROW(raster.DrawRows(-1, 1, small), std::out_of_range);
}

} // namespace
} // namespace rollograph
