/*
 * Checks the plane that maps world coordinates to pixels and draws lines and circles into a
 * bitmap. A plane is sized first and then given a window, because the scales divide the bitmap's
 * width and height by the window's ranges. Figures map their points through those scales and
 * offsets, change the bitmap and pass a rectangle to the repaint callback. The tests pin down
 * rounding at ties, the limits of int32_t, and which state has already changed when a step raises
 * a floating-point error. Expected rectangles are half-open: right and bottom lie one past the
 * last pixel.
 */
#include "core/raster/plane.h"

#include "core/numbers/fp.h"
#include "core/fp_testing.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace rollograph {

// GoogleTest finds this printer by argument-dependent lookup, so it stands in rollograph itself
// and not in the unnamed namespace below.
void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "[" << r.left << ", " << r.right << ") x [" << r.top << ", " << r.bottom << ")";
}

namespace {

using Kind = FpError::Kind;

// Pixels of a newly sized plane have this value, so Changed() without an argument finds what has
// been drawn since.
constexpr uint32_t kWhite = 0xFFFFFF;

// The plane as the program starts it: 500 x 500, white, under the default window.
class DefaultPlane : public testing::Test {
protected:
    DefaultPlane()
    {
        // The size must come before the window: 500 pixels over a range of 50 give the scale 10,
        // while an empty bitmap would give 0.
        plane.SetPlaneSize(500, 500);
        plane.SetWindow(-25, 25, -25, 25);
        plane.SetRepaintRequest([this](const Rect& r) { repaints.push_back(r); });
    }

    // The bounding rectangle of the pixels that differ from `colour`.
    Rect Changed(uint32_t colour = kWhite) const
    {
        // Starts empty and grows by one-pixel rectangles, so an unchanged image yields Rect { },
        // which some tests compare against.
        Rect box;
        const Bitmap& image = plane.Image();
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                if (image.Pixel(x, y) != colour) box = box.United({ x, y, x + 1, y + 1 });
        return box;
    }

    Plane plane;
    // Rectangles in the order they were announced. The fixture does not clear them, so the counts
    // in a test add up over its steps.
    std::vector<Rect> repaints;
};

// --- Mapping ------------------------------------------------------------------------------

TEST_F(DefaultPlane, DefaultWindowGivesTenPixelsPerUnit)
{
    EXPECT_EQ(plane.ScaleX, 10);
    EXPECT_EQ(plane.ScaleY, 10);
    EXPECT_EQ(plane.OffsetX, 250);
    EXPECT_EQ(plane.OffsetY, 250);
    // The window as typed is the callers' business.
    EXPECT_EQ(plane.X1, 0);
    EXPECT_EQ(plane.Y2, 0);
}

enum class Axis { X, Y };

struct MapCase {
    const char* name;
    Axis axis;
    double world;
    std::optional<int32_t> pixel;  // none: "Invalid floating point operation"
};

// DefaultPlane already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class DefaultMapping : public DefaultPlane, public testing::WithParamInterface<MapCase> { };

TEST_P(DefaultMapping, MapsToNearestPixel)
{
    const MapCase& c = GetParam();
    int32_t got = 0;
    // On an error the assignment to got does not happen, so got is checked only in the branch that
    // expects a pixel.
    const auto error = ErrorOf([&] { got = c.axis == Axis::X ? plane.ScreenX(c.world) : plane.ScreenY(c.world); });
    if (c.pixel) {
        EXPECT_EQ(error, std::nullopt);
        EXPECT_EQ(got, *c.pixel);
    } else {
        EXPECT_EQ(error, Kind::Invalid);
    }
}

// With scale 10 and offset 250, x maps to 250 + 10x and y to 250 - 10y, and ties go to the even
// pixel: 0.25 gives 252.5 and so 252, 0.75 gives 257.5 and so 258. At the upper limit 214748339
// gives 2147483640, which fits int32_t, while 214748340 gives 2147483650, past 2147483647, and is
// an error instead of a wrapped or clamped pixel.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultMapping,
    testing::Values(
        MapCase { "x_origin", Axis::X, 0, 250 },
        MapCase { "y_origin", Axis::Y, 0, 250 },
        MapCase { "left_edge", Axis::X, -25, 0 },
        MapCase { "right_edge_one_beyond", Axis::X, 25, 500 },
        MapCase { "top_edge", Axis::Y, 25, 0 },
        MapCase { "bottom_edge_one_beyond", Axis::Y, -25, 500 },
        MapCase { "x_tie_up_to_even", Axis::X, 0.25, 252 },
        MapCase { "x_tie_down_to_even", Axis::X, 0.75, 258 },
        MapCase { "x_negative_tie", Axis::X, -0.25, 248 },
        MapCase { "y_tie", Axis::Y, 0.25, 248 },
        MapCase { "y_negative_tie", Axis::Y, -0.25, 252 },
        MapCase { "x_near_int_max", Axis::X, 214748339, 2147483640 },
        MapCase { "x_beyond_int_max", Axis::X, 214748340, std::nullopt },
        MapCase { "x_near_int_min", Axis::X, -214748389, -2147483640 },
        MapCase { "x_beyond_int_min", Axis::X, -214748390, std::nullopt },
        MapCase { "y_near_int_max", Axis::Y, -214748339, 2147483640 },
        MapCase { "y_beyond_int_max", Axis::Y, -214748340, std::nullopt },
        MapCase { "x_huge", Axis::X, 1e300, std::nullopt },
        MapCase { "x_infinite", Axis::X, INFINITY, std::nullopt }),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(DefaultPlane, MappingIsFormedInExtendedPrecision)
{
    // ScaleX = ScaleY = 1, OffsetX = OffsetY = 0.5: 0.5 + 2^-60 is just past the tie, which a
    // double sum would lose (and then round 0.5 to the even 0).
    plane.SetWindow(-0.5, 499.5, -499.5, 0.5);
    ASSERT_EQ(plane.ScaleX, 1);
    ASSERT_EQ(plane.OffsetX, 0.5);
    ASSERT_EQ(plane.ScaleY, 1);
    ASSERT_EQ(plane.OffsetY, 0.5);
    // Just above 0.5 a 64-bit significand has steps of 2^-64, so 2^-60 survives the addition; a
    // double has steps of 2^-53 there. World y is subtracted, so for ScreenY it is -tiny that
    // passes the tie.
    const double tiny = std::ldexp(1.0, -60);
    EXPECT_EQ(plane.ScreenX(tiny), 1);
    EXPECT_EQ(plane.ScreenX(-tiny), 0);
    EXPECT_EQ(plane.ScreenY(-tiny), 1);
    EXPECT_EQ(plane.ScreenY(tiny), 0);
}

TEST_F(DefaultPlane, ReversedWindowMirrors)
{
    // The range is -25 - 25 = -50, so the scale is 500 / -50 = -10 while the offset stays 250.
    // World 10 then lands on 250 - 100 = 150.
    plane.SetWindow(25, -25, -25, 25);
    EXPECT_EQ(plane.ScaleX, -10);
    EXPECT_EQ(plane.ScreenX(25), 0);
    EXPECT_EQ(plane.ScreenX(-25), 500);
    EXPECT_EQ(plane.ScreenX(10), 150);
}

TEST(Plane, EverythingMapsToZeroBeforeAnyWindow)
{
    Plane plane;
    plane.SetPlaneSize(500, 500);
    // Sizing alone leaves scale and offset at 0, and 0 times a finite value is 0 however large or
    // small it is. The list holds finite values only, as 0 times infinity is an invalid operation.
    for (const double v : { 0.0, -0.0, 1.0, -25.0, 1e308, -DBL_MAX, std::ldexp(1.0, -1074) }) {
        EXPECT_EQ(plane.ScreenX(v), 0) << v;
        EXPECT_EQ(plane.ScreenY(v), 0) << v;
    }
}

TEST(Plane, StartsWithAllFieldsZero)
{
    const Plane plane;
    EXPECT_EQ(plane.ScaleX, 0);
    EXPECT_EQ(plane.OffsetY, 0);
    EXPECT_EQ(plane.Turns, 0);
    EXPECT_EQ(plane.CurColor, TColor { });
    EXPECT_EQ(plane.Motion, TMatrix3 { });
    EXPECT_EQ(plane.Image().Width(), 0);
}

// --- SetWindow failures -------------------------------------------------------------------

struct WindowFailure {
    const char* name;
    int width, height;
    double x1, x2, y1, y2;
    Kind kind;
    // The mapping afterwards: ScaleX, ScaleY, OffsetX, OffsetY (before: 10, 10, 250, 250).
    double scaleX, scaleY, offsetX, offsetY;
};

// Each case starts from a valid mapping, so that a field left alone can be told from one
// overwritten before the error.
class SetWindowFailure : public testing::TestWithParam<WindowFailure> { };

TEST_P(SetWindowFailure, KeepsWhatWasStoredBeforeTheFailingStep)
{
    const WindowFailure& c = GetParam();
    Plane plane;
    plane.SetPlaneSize(500, 500);
    plane.SetWindow(-25, 25, -25, 25);
    // Resizing does not recompute the mapping: the old scales and offsets stay until SetWindow
    // succeeds in replacing them.
    plane.SetPlaneSize(c.width, c.height);
    EXPECT_EQ(ErrorOf([&] { plane.SetWindow(c.x1, c.x2, c.y1, c.y2); }), c.kind);
    EXPECT_EQ(plane.ScaleX, c.scaleX);
    EXPECT_EQ(plane.ScaleY, c.scaleY);
    EXPECT_EQ(plane.OffsetX, c.offsetX);
    EXPECT_EQ(plane.OffsetY, c.offsetY);
}

// The expected values show the order of storing: ScaleX, then ScaleY, then the offsets. When the y
// range is empty, ScaleX has already become 500 / 100 = 5 but both offsets are still 250. A
// nonzero size over an empty range is a division by zero, whereas 0 / 0 is invalid. 500 / 1e-320
// is about 5e322, beyond the largest double, hence the overflow.
INSTANTIATE_TEST_SUITE_P(Cases, SetWindowFailure,
    testing::Values(
        WindowFailure { "x_range_empty", 500, 500, 3, 3, 0, 1, Kind::DivisionByZero, 10, 10, 250, 250 },
        WindowFailure { "x_range_empty_zero_width", 0, 500, 3, 3, 0, 1, Kind::Invalid, 10, 10, 250, 250 },
        WindowFailure { "y_range_empty", 500, 500, 0, 100, 7, 7, Kind::DivisionByZero, 5, 10, 250, 250 },
        // A height of 0 empties the bitmap, so the width reads 0 as well.
        WindowFailure { "y_range_empty_zero_height", 500, 0, 0, 100, 7, 7, Kind::Invalid, 0, 10, 250, 250 },
        WindowFailure { "x_scale_too_large", 500, 500, 0, 1e-320, 0, 1, Kind::Overflow, 10, 10, 250, 250 },
        WindowFailure { "y_scale_too_large", 500, 500, 0, 100, 0, 1e-320, Kind::Overflow, 5, 10, 250, 250 }),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Plane, SetWindowDividesByTheUnroundedDifference)
{
    // x2 - x1 = 1 + 2^-53. Rounded to double first it would be 1 and the scale exactly 3;
    // kept at 64 bits, 3 / (1 + 2^-53) lies nearer to the double below 3.
    Plane plane;
    plane.SetPlaneSize(3, 1);
    plane.SetWindow(-std::ldexp(1.0, -53), 1, 0, 1);
    // Doubles just below 3 are 4 * 2^-53 apart and the quotient lies about 3 * 2^-53 below 3, so
    // the lower neighbour is the nearer one.
    EXPECT_EQ(plane.ScaleX, std::nextafter(3.0, 0.0));
}

// --- FillPlane ----------------------------------------------------------------------------

struct FillCase {
    int width, height;
    uint8_t R, G, B;
};

class FillPlaneTest : public testing::TestWithParam<FillCase> { };

TEST_P(FillPlaneTest, WritesEveryPixelAndNoPadding)
{
    const FillCase& c = GetParam();
    Plane plane;
    plane.SetPlaneSize(c.width, c.height);
    Bitmap& image = plane.Image();
    const std::size_t pixelBytes = static_cast<std::size_t>(std::max(c.width, 0)) * 3;
    // Marks the bytes after the last pixel of each row, so that a fill running over the whole
    // stride would show up below.
    for (int y = 0; y < image.Height(); ++y)
        std::memset(image.Row(y) + pixelBytes, 0xAB, static_cast<std::size_t>(image.Stride()) - pixelBytes);

    plane.FillPlane(c.R, c.G, c.B);
    for (int y = 0; y < image.Height(); ++y) {
        const uint8_t* row = image.Row(y);
        // A pixel is stored as blue, green, red, the reverse of the argument order.
        for (std::size_t i = 0; i < pixelBytes; i += 3) {
            ASSERT_EQ(row[i], c.B) << "row " << y << " byte " << i;
            ASSERT_EQ(row[i + 1], c.G) << "row " << y << " byte " << i + 1;
            ASSERT_EQ(row[i + 2], c.R) << "row " << y << " byte " << i + 2;
        }
        for (std::size_t i = pixelBytes; i < static_cast<std::size_t>(image.Stride()); ++i)
            ASSERT_EQ(row[i], 0xAB) << "padding of row " << y;
    }
}

// The widths vary the padding: 500 pixels take 1500 bytes, already a multiple of 4, while 5 take
// 15. The cases with a 0 check that filling an empty bitmap is harmless.
INSTANTIATE_TEST_SUITE_P(Sizes, FillPlaneTest,
    testing::Values(FillCase { 500, 500, 1, 2, 3 }, FillCase { 500, 500, 255, 255, 255 },
                    FillCase { 5, 3, 1, 2, 3 }, FillCase { 7, 2, 9, 9, 9 }, FillCase { 1, 1, 200, 0, 100 },
                    FillCase { 333, 17, 0, 128, 255 }, FillCase { 0, 5, 1, 2, 3 }, FillCase { 5, 0, 1, 2, 3 }),
    [](const auto& test) {
        const FillCase& c = test.param;
        // Test names must be unique, and two cases share the size 500 x 500, so the colour is part
        // of the name.
        return std::to_string(c.width) + "x" + std::to_string(c.height) + "_Rgb" + std::to_string(c.R) + "_" +
               std::to_string(c.G) + "_" + std::to_string(c.B);
    });

TEST_F(DefaultPlane, FillIsAnnouncedWithTheNextFigure)
{
    // A fill does not call the callback itself; its rectangle waits for the next figure.
    plane.FillPlane(1, 2, 3);
    EXPECT_TRUE(repaints.empty());
    // A line whose ends coincide draws nothing, yet hands out the fill.
    plane.Line({ 1, 1, 1 }, { 1, 1, 1 }, 0, 0, 0);
    ASSERT_EQ(repaints.size(), 1u);
    EXPECT_EQ(repaints[0], (Rect { 0, 0, 500, 500 }));
    // Announced once only.
    plane.Line({ 1, 1, 1 }, { 1, 1, 1 }, 0, 0, 0);
    EXPECT_EQ(repaints.size(), 1u);
    plane.Line({ 0, 0, 1 }, { 1, 0, 1 }, 0, 0, 0);
    ASSERT_EQ(repaints.size(), 2u);
    // The line runs from pixel 250 up to but not including 260 on row 250, so the rectangle is ten
    // pixels wide and one high, with nothing left over from the fill.
    EXPECT_EQ(repaints[1], (Rect { 250, 250, 260, 251 }));
}

// --- Line ---------------------------------------------------------------------------------

TEST_F(DefaultPlane, LineSetsThePenColourFromTheTriple)
{
    // Red goes into the low byte: 1 + 256 * 2 + 65536 * 3 = 0x030201.
    plane.Line({ 0, 0, 1 }, { 1, 0, 1 }, 1, 2, 3);
    EXPECT_EQ(plane.Pen().PenColor(), 0x030201u);
    EXPECT_EQ(plane.Image().Pixel(250, 250), 0x030201u);
    EXPECT_EQ(plane.Image().Pixel(260, 250), kWhite);  // the last pixel is not covered
}

TEST_F(DefaultPlane, FailedLineHasSetThePenColourButDrawnNothing)
{
    plane.Pen().SetPenColor(0x123456);
    const Bitmap before = plane.Image();
    // The far end would be pixel 2147483650, outside int32_t. The pen colour is set before the
    // ends are mapped, so it stays changed after the error.
    EXPECT_EQ(ErrorOf([&] { plane.Line({ 0, 0, 1 }, { 214748340, 0, 1 }, 200, 0, 0); }), Kind::Invalid);
    EXPECT_EQ(plane.Pen().PenColor(), 200u);
    EXPECT_TRUE(plane.Image() == before);
    EXPECT_TRUE(repaints.empty());
}

TEST_F(DefaultPlane, LineOnOnePixelChangesNothing)
{
    for (const PenMode mode : { PenMode::Copy, PenMode::NotXor }) {
        plane.Pen().SetPenMode(mode);
        plane.Line({ 1, 1, 1 }, { 1.04, 0.96, 1 }, 0, 0, 0);  // both ends on pixel (260, 240)
        EXPECT_EQ(Changed(), Rect { });
    }
}

// NotXor with a black pen inverts a pixel: white becomes 0, and a second pass makes it white
// again. Since a line leaves out its last pixel, the joint belongs to the second line alone and
// stays black.
TEST_F(DefaultPlane, SharedEndIsCoveredOnce)
{
    plane.Pen().SetPenMode(PenMode::NotXor);
    plane.Line({ 0, 0, 1 }, { 1, 0, 1 }, 0, 0, 0);  // (250, 250) to (260, 250)
    plane.Line({ 1, 0, 1 }, { 1, 1, 1 }, 0, 0, 0);  // (260, 250) to (260, 240)
    EXPECT_EQ(plane.Image().Pixel(260, 250), 0u);   // inverted once, not restored
    EXPECT_EQ(plane.Image().Pixel(250, 250), 0u);
    EXPECT_EQ(plane.Image().Pixel(260, 240), kWhite);
}

// --- Circle -------------------------------------------------------------------------------

TEST_F(DefaultPlane, UnitCircleAboutOriginFillsItsRectangle)
{
    // Corners (260, 240) and (240, 260): the half-open rectangle 240 <= x, y < 260.
    plane.Circle({ 0, 0, 1 }, 1, 0, 0, 0);
    EXPECT_EQ(Changed(), (Rect { 240, 240, 260, 260 }));
    ASSERT_EQ(repaints.size(), 1u);
    EXPECT_EQ(repaints[0], (Rect { 240, 240, 260, 260 }));
}

TEST_F(DefaultPlane, CopyCircleHidesItsInsideWhite)
{
    plane.FillPlane(10, 20, 30);
    // Same layout as the bitmap's pixel values, with red in the low byte.
    const uint32_t fill = 10 + 256 * 20 + 65536 * 30;
    plane.Circle({ 0, 0, 1 }, 5, 255, 0, 0);  // rectangle 200 <= x, y < 300
    EXPECT_EQ(plane.Pen().PenColor(), 255u);
    EXPECT_EQ(plane.Image().Pixel(250, 250), kWhite);
    EXPECT_EQ(Changed(fill), (Rect { 200, 200, 300, 300 }));
    int outline = 0;
    // Each comparison adds 0 or 1, which counts the red pixels on the top row of the rectangle,
    // where the outline must touch.
    for (int x = 200; x < 300; ++x) outline += plane.Image().Pixel(x, 200) == 255u;
    EXPECT_GT(outline, 0);
}

// Applying NotXor twice with the same pen gives back the old pixel. This also needs the inside to
// be left alone, unlike in Copy mode, where it is painted white and the line underneath would be
// lost.
TEST_F(DefaultPlane, NotXorCircleTwiceRestoresTheBitmap)
{
    plane.FillPlane(10, 20, 30);
    plane.Line({ -20, -20, 1 }, { 20, 20, 1 }, 0, 0, 255);
    plane.Pen().SetPenMode(PenMode::NotXor);
    for (const int width : { 1, 2 }) {
        plane.Pen().SetPenWidth(width);
        // A copy, since a reference would follow the drawing and the comparisons would mean
        // nothing.
        const Bitmap before = plane.Image();
        plane.Circle({ 1.3, -0.7, 1 }, 6.25, 0, 200, 0);
        EXPECT_FALSE(plane.Image() == before);
        plane.Circle({ 1.3, -0.7, 1 }, 6.25, 0, 200, 0);
        EXPECT_TRUE(plane.Image() == before) << "width " << width;
    }
}

TEST_F(DefaultPlane, CircleCornersAreRoundedToDoubleBeforeMapping)
{
    // ScaleX = ScaleY = 1, OffsetX = OffsetY = 0.5. About (2, -2) with r = 2^-60 every corner
    // coordinate rounds back to 2 or -2, all four land on the tie 2.5, and the rectangle is
    // empty; mapped unrounded they would span one pixel.
    plane.SetWindow(-0.5, 499.5, -499.5, 0.5);
    plane.Circle({ 2, -2, 1 }, std::ldexp(1.0, -60), 0, 0, 0);
    EXPECT_EQ(Changed(), Rect { });
}

struct CircleFailure {
    const char* name;
    bool mapped;  // under the default window, or before any SetWindow
    TPoint3 centre;
    double r;
    Kind kind;
};

class CircleFailureTest : public testing::TestWithParam<CircleFailure> { };

// Unlike Line, Circle maps its corners before it sets the pen colour, so after an error the pen,
// bitmap and callback are all as before.
TEST_P(CircleFailureTest, LeavesTheCanvasUntouched)
{
    const CircleFailure& c = GetParam();
    Plane plane;
    plane.SetPlaneSize(500, 500);
    if (c.mapped) plane.SetWindow(-25, 25, -25, 25);
    int repaints = 0;
    plane.SetRepaintRequest([&](const Rect&) { ++repaints; });
    plane.Pen().SetPenColor(0x123456);
    const Bitmap before = plane.Image();
    EXPECT_EQ(ErrorOf([&] { plane.Circle(c.centre, c.r, 1, 2, 3); }), c.kind);
    EXPECT_EQ(plane.Pen().PenColor(), 0x123456u);
    EXPECT_TRUE(plane.Image() == before);
    EXPECT_EQ(repaints, 0);
}

// The x + r sum comes first and the y - r difference last. 214748339 + 1 maps to 2147483650, past
// int32_t, and -214748339 - 1 does the same on the y axis.
INSTANTIATE_TEST_SUITE_P(Cases, CircleFailureTest,
    testing::Values(
        CircleFailure { "first_corner_beyond_pixels", true, { 214748339, 0, 1 }, 1, Kind::Invalid },
        CircleFailure { "last_corner_beyond_pixels", true, { 0, -214748339, 1 }, 1, Kind::Invalid },
        CircleFailure { "first_sum_overflows", true, { DBL_MAX, 0, 1 }, DBL_MAX, Kind::Overflow },
        // Unmapped, the first three corners map to 0; the last difference overflows.
        CircleFailure { "last_difference_overflows", false, { 0, -DBL_MAX, 1 }, DBL_MAX, Kind::Overflow }),
    [](const auto& test) { return std::string(test.param.name); });

// --- SetPlaneSize -------------------------------------------------------------------------

TEST(Plane, ResizeKeepsPixelsAndWhitensNewOnes)
{
    Plane plane;
    plane.SetPlaneSize(4, 3);
    EXPECT_EQ(plane.Image().Pixel(3, 2), kWhite);
    plane.FillPlane(1, 2, 3);
    // Growing from 4 x 3 to 6 x 5 keeps the filled block at the top left; new columns and rows are
    // white, not the last fill colour.
    plane.SetPlaneSize(6, 5);
    EXPECT_EQ(plane.Image().Width(), 6);
    EXPECT_EQ(plane.Image().Height(), 5);
    EXPECT_EQ(plane.Image().Pixel(3, 2), 0x030201u);
    EXPECT_EQ(plane.Image().Pixel(4, 2), kWhite);
    EXPECT_EQ(plane.Image().Pixel(3, 3), kWhite);
    // Six pixels take 18 bytes, and the row is padded to the next multiple of 4.
    EXPECT_EQ(plane.Image().Stride(), 20);
}

} // namespace
} // namespace rollograph
