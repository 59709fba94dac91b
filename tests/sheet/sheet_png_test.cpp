// The sheet's PNG read back by the tests' own decoder: the raster's pixels exactly, the density,
// and the sheet file in its text chunk, which opens as the sheet again.

#include "core/sheet/sheet_file.h"
#include "core/sheet/sheet_picture_file.h"
#include "core/sheet/sheet_png.h"
#include "core/sheet/sheet_raster.h"
#include "sheet/png_reading.h"
#include "sheet/raster_testing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace rollograph {
namespace {

using namespace testing_raster;
using testing_png::BigEndian32;
using testing_png::ReadPng;

// Two items, the second turned, translucent and of three colours, with recipes whose every
// byte counts.
SmallSheet TwoItems()
{
    SmallSheet s(200, 120);
    SheetItem& first = s.Add(PenOf({ Colour { 200, 30, 10 } }, 0.4), { { { 20, 20 }, { 180, 100 }, { 20, 100 } } });
    first.name = "Rosette caf\xC3\xA9";
    // Mixed line ends, a blank line, leading spaces, a tab and a three-byte UTF-8 character:
    // trimming or normalising the recipe anywhere on the way would make the reopened sheet differ.
    first.recipe = "rollograph-recipe 1\r\nEditN=3\n\n  Setting\tStart \xE2\x82\xAC\n";
    SheetItem& second = s.Add(PenOf({ Colour { 255, 0, 0 }, Colour { 0, 160, 0 }, Colour { 0, 0, 255 } }, 0.8, 0.6),
                              { { { 30, 60 }, { 170, 60 }, { 100, 10 }, { 30, 60 } } });
    second.recipe = "rollograph-recipe 1\nSetting\nStart\n";
    second.rotationDeg = 30;
    second.widthMm = 15;
    return s;
}

std::string Png(const SmallSheet& s, int dpi)
{
    std::ostringstream out;
    WriteSheetPng(out, s.sheet, s.figures, dpi);
    return out.str();
}

TEST(SheetPng, HoldsTheRastersPixelsAndReopensAsTheSheet)
{
    const SmallSheet s = TwoItems();
    const std::string file = Png(s, kDpi);
    const ReadPng png(file);
    RasterSize size;
    // The raster is drawn again on its own at the same density. PNG loses nothing, so all 200 x
    // 120 x 3 = 72000 bytes must agree.
    const std::vector<uint8_t> rgb = RasteriseSheet(s.sheet, s.figures, kDpi, size);
    ASSERT_EQ(png.width, 200);
    ASSERT_EQ(png.height, 120);
    EXPECT_TRUE(png.rgb == rgb);

    std::string why;
    const std::optional<std::string> text = FindSheetText(file, why);
    ASSERT_TRUE(text) << why;
    // The embedded text is first compared with what WriteSheet gives, then parsed back, so a fault
    // in the chunk can be told from one in the reader.
    EXPECT_EQ(*text, WriteSheet(s.sheet));
    const std::optional<Sheet> back = ReadSheetBytes(file, why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, s.sheet);
    EXPECT_EQ(why, "");
}

// At 72 dpi, 20 mm is 20 / 25.4 x 72 = 56.7, so 57 pixels, and 12 mm is 34.02, so 34. The density
// is 72 / 0.0254 = 2834.6, stated as 2835 because pHYs holds whole numbers.
struct DensityCase {
    int dpi;
    int width, height;
    uint32_t perMetre;
};

class SheetPngDensity : public ::testing::TestWithParam<DensityCase> { };

// A page of 20 x 12 mm: its pixels and the density in pixels per metre, rounded.
TEST_P(SheetPngDensity, StatesThePhysicalDensity)
{
    const ReadPng png(Png(TwoItems(), GetParam().dpi));
    EXPECT_EQ(png.width, GetParam().width);
    EXPECT_EQ(png.height, GetParam().height);
    const std::string* density = png.Chunk("pHYs");
    ASSERT_TRUE(density);
    // Four bytes for each axis and one for the unit. The length is asserted first because the
    // reads below index into the data.
    ASSERT_EQ(density->size(), 9u);
    EXPECT_EQ(BigEndian32(*density, 0), GetParam().perMetre);
    EXPECT_EQ(BigEndian32(*density, 4), GetParam().perMetre);
    EXPECT_EQ((*density)[8], 1);  // the metre
    // front() and back() need a list that is not empty. PNG requires IHDR as the first chunk and
    // IEND as the last.
    ASSERT_GE(png.chunks.size(), 4u);
    EXPECT_EQ(png.chunks.front().first, "IHDR");
    EXPECT_EQ(png.chunks.back().first, "IEND");
}

INSTANTIATE_TEST_SUITE_P(Densities, SheetPngDensity,
                         ::testing::Values(DensityCase { 72, 57, 34, 2835 }, DensityCase { 254, 200, 120, 10000 },
                                           DensityCase { 300, 236, 142, 11811 },
                                           DensityCase { 1200, 945, 567, 47244 }),
                         [](const auto& info) { return std::to_string(info.param.dpi) + "_dpi"; });

TEST(SheetPng, RefusesADensityOutOfRangeWritingNothing)
{
    const SmallSheet s = TwoItems();
    // 71 and 1201 lie just outside the range whose ends, 72 and 1200, are written in the density
    // cases above.
    for (const int dpi : { 0, 71, 1201 }) {
        std::ostringstream out;
        EXPECT_THROW(WriteSheetPng(out, s.sheet, s.figures, dpi), std::invalid_argument) << dpi;
        EXPECT_EQ(out.str(), "") << dpi;
    }
}

} // namespace
} // namespace rollograph
