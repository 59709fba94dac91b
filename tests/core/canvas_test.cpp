#include "core/raster/canvas.h"
#include "core/raster/ellipse_spans.h"
#include "core/raster/line_spans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <map>
#include <numbers>
#include <ostream>
#include <sstream>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace rollograph {

// How gtest prints a Rect in failure messages.
void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "[" << r.left << ", " << r.right << ") x [" << r.top << ", " << r.bottom << ")";
}

namespace {

__extension__ typedef unsigned __int128 U128;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// ---------------------------------------------------------------------------------------
// Bitmap helpers

void Paint(Bitmap& bitmap, uint32_t colour)
{
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            uint8_t* p = bitmap.Row(y) + 3 * x;
            p[0] = static_cast<uint8_t>(colour >> 16);
            p[1] = static_cast<uint8_t>(colour >> 8);
            p[2] = static_cast<uint8_t>(colour);
        }
}

void Noise(Bitmap& bitmap, std::mt19937& rng)
{
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < 3 * bitmap.Width(); ++x) bitmap.Row(y)[x] = static_cast<uint8_t>(rng());
}

// One character per pixel: '#' the pen colour, 'o' white, '.' the background.
std::vector<std::string> Picture(const Bitmap& bitmap, uint32_t pen, uint32_t background)
{
    std::vector<std::string> rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::string row;
        for (int x = 0; x < bitmap.Width(); ++x) {
            const uint32_t p = bitmap.Pixel(x, y);
            row += p == background ? '.' : p == pen ? '#' : p == kWhite ? 'o' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// The bounding box of the pixels in which two bitmaps differ.
Rect Changed(const Bitmap& a, const Bitmap& b)
{
    Rect r;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) r = r.United({ x, y, x + 1, y + 1 });
    return r;
}

// Equal bitmaps; otherwise says where the first difference is.
testing::AssertionResult Same(const Bitmap& actual, const Bitmap& expected)
{
    if (actual == expected) return testing::AssertionSuccess();
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height())
        return testing::AssertionFailure() << "sizes differ";
    int differ = 0;
    std::ostringstream first;
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x)
            if (actual.Pixel(x, y) != expected.Pixel(x, y) && differ++ == 0)
                first << std::hex << "pixel (" << std::dec << x << ", " << y << ") is " << std::hex << actual.Pixel(x, y)
                      << ", expected " << expected.Pixel(x, y);
    return testing::AssertionFailure() << differ << " pixels differ; " << first.str();
}

// ---------------------------------------------------------------------------------------
// Brute-force references, pixel by pixel, straight from the definitions.

using Pixels = std::map<std::pair<int64_t, int64_t>, int>; // (x, y) -> times covered

// The width-1 line's pixel at step i: minor offset i B / A rounded to nearest, halves away
// from zero.
int64_t MinorOffset(int64_t i, int64_t A, int64_t B)
{
    const uint64_t b = static_cast<uint64_t>(B < 0 ? -B : B);
    const int64_t f = static_cast<int64_t>((U128(2) * static_cast<uint64_t>(i) * b + static_cast<uint64_t>(A))
                                           / (U128(2) * static_cast<uint64_t>(A)));
    return B < 0 ? -f : f;
}

// Every pixel of a line, unclipped: all A steps.
Pixels ReferenceLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int width)
{
    Pixels pixels;
    const int64_t dx = x1 - x0, dy = y1 - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t A = xMajor ? std::llabs(dx) : std::llabs(dy);
    for (int64_t i = 0; i < A; ++i) {
        if (xMajor) {
            const int64_t x = x0 + (dx > 0 ? i : -i), y = y0 + MinorOffset(i, A, dy);
            ++pixels[{ x, y }];
            if (width == 2) ++pixels[{ x, y + 1 }];
        } else {
            const int64_t y = y0 + (dy > 0 ? i : -i), x = x0 + MinorOffset(i, A, dx);
            ++pixels[{ x, y }];
            if (width == 2) ++pixels[{ x + 1, y }];
        }
    }
    return pixels;
}

// The pixels of a line inside [0, w) x [0, h), found per major coordinate: whatever the
// line's length, each column (row) of the window meets at most one step.
Pixels ReferenceLineInWindow(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int width, int w, int h)
{
    Pixels pixels;
    const int64_t dx = x1 - x0, dy = y1 - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t A = xMajor ? std::llabs(dx) : std::llabs(dy);
    const auto add = [&](int64_t x, int64_t y) {
        if (x >= 0 && x < w && y >= 0 && y < h) ++pixels[{ x, y }];
    };
    for (int64_t u = -1; u <= (xMajor ? w : h); ++u) {
        const int64_t u0 = xMajor ? x0 : y0, du = xMajor ? dx : dy;
        const int64_t i = du > 0 ? u - u0 : u0 - u;
        if (i < 0 || i >= A) continue;
        if (xMajor) {
            const int64_t y = y0 + MinorOffset(i, A, dy);
            add(u, y);
            if (width == 2) add(u, y + 1);
        } else {
            const int64_t x = x0 + MinorOffset(i, A, dx);
            add(x, u);
            if (width == 2) add(x + 1, u);
        }
    }
    return pixels;
}

enum class Part { None, Outline, Inside };

// The ellipse inscribed in [L, R) x [T, B): a pixel belongs to it when its centre is inside.
// Its outline is what is left after taking away the pixels that are in the ellipse of the
// rectangle shrunk by the pen width and whose four neighbours are in the ellipse.
struct ReferenceEllipse {
    int64_t L, T, R, B;
    int pen;

    ReferenceEllipse(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int penWidth)
        : L(std::min(x1, x2)), T(std::min(y1, y2)), R(std::max(x1, x2)), B(std::max(y1, y2)), pen(penWidth)
    {
    }

    // Centre of (x, y) inside the ellipse of the rectangle shrunk by s on each side. In
    // doubled coordinates about the centre: (X / w)^2 + (Y / h)^2 <= 1.
    bool In(int64_t x, int64_t y, int64_t s = 0) const
    {
        const int64_t w = R - L - 2 * s, h = B - T - 2 * s;
        if (w <= 0 || h <= 0) return false;
        const int64_t X = std::llabs(2 * x + 1 - (L + R)), Y = std::llabs(2 * y + 1 - (T + B));
        if (X > w || Y > h) return false;
        const U128 w2 = U128(uint64_t(w)) * uint64_t(w), h2 = U128(uint64_t(h)) * uint64_t(h);
        const U128 lhs = U128(uint64_t(X)) * uint64_t(X) * h2;
        const U128 rhs = w2 * (U128(uint64_t(h)) * uint64_t(h) - U128(uint64_t(Y)) * uint64_t(Y));
        return lhs <= rhs;
    }

    Part At(int64_t x, int64_t y) const
    {
        if (!In(x, y)) return Part::None;
        const bool inside = In(x, y, pen) && In(x - 1, y) && In(x + 1, y) && In(x, y - 1) && In(x, y + 1);
        return inside ? Part::Inside : Part::Outline;
    }
};

// What a canvas should leave: the outline in the pen colour by the mode; the inside white in
// copy mode, untouched in not-xor mode.
uint32_t Mix(PenMode mode, uint32_t colour, uint32_t old) { return mode == PenMode::Copy ? colour : ~(colour ^ old) & kWhite; }

Bitmap ExpectedEllipse(const Bitmap& before, const ReferenceEllipse& e, PenMode mode, uint32_t colour)
{
    Bitmap after = before;
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x) {
            const Part part = e.At(x, y);
            uint32_t p = after.Pixel(x, y);
            if (part == Part::Outline) p = Mix(mode, colour, p);
            if (part == Part::Inside && mode == PenMode::Copy) p = kWhite;
            uint8_t* q = after.Row(y) + 3 * x;
            q[0] = static_cast<uint8_t>(p >> 16);
            q[1] = static_cast<uint8_t>(p >> 8);
            q[2] = static_cast<uint8_t>(p);
        }
    return after;
}

Bitmap ExpectedLine(const Bitmap& before, const Pixels& pixels, PenMode mode, uint32_t colour)
{
    Bitmap after = before;
    for (const auto& [xy, count] : pixels) {
        const auto [x, y] = xy;
        if (x < 0 || y < 0 || x >= after.Width() || y >= after.Height()) continue;
        uint32_t p = after.Pixel(int(x), int(y));
        for (int k = 0; k < count; ++k) p = Mix(mode, colour, p);
        uint8_t* q = after.Row(int(y)) + 3 * x;
        q[0] = static_cast<uint8_t>(p >> 16);
        q[1] = static_cast<uint8_t>(p >> 8);
        q[2] = static_cast<uint8_t>(p);
    }
    return after;
}

// ---------------------------------------------------------------------------------------
// Random figures, fixed seed.

struct Figure {
    bool ellipse;
    int32_t x1, y1, x2, y2;
    int width;
};

std::string Describe(const Figure& f)
{
    return std::string(f.ellipse ? "Ellipse(" : "Line(") + std::to_string(f.x1) + ", " + std::to_string(f.y1) + ", "
        + std::to_string(f.x2) + ", " + std::to_string(f.y2) + ") width " + std::to_string(f.width);
}

int32_t Clamp32(double v) { return static_cast<int32_t>(std::clamp(v, double(kMin), double(kMax))); }

// Figures for a w x h bitmap: small ones around and across its edges, huge ones that still
// cross it, and ones with arbitrary 32-bit corners.
std::vector<Figure> RandomFigures(int count, bool ellipses, int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    const auto in = [&](int64_t lo, int64_t hi) { return int32_t(std::uniform_int_distribution<int64_t>(lo, hi)(rng)); };
    const auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    std::vector<Figure> figures;
    for (int n = 0; n < count; ++n) {
        Figure f { ellipses, 0, 0, 0, 0, 1 + n % 2 };
        switch (n / 2 % 4) {
        case 0: // near the bitmap, often across its edges
            f.x1 = in(-w / 2, w + w / 2);
            f.y1 = in(-h / 2, h + h / 2);
            f.x2 = in(-w / 2, w + w / 2);
            f.y2 = in(-h / 2, h + h / 2);
            break;
        case 1: // small, anywhere over the bitmap
            f.x1 = in(-3, w + 2);
            f.y1 = in(-3, h + 2);
            f.x2 = f.x1 + in(-9, 9);
            f.y2 = f.y1 + in(-9, 9);
            break;
        case 2: { // huge, passing through the bitmap
            const double px = real(-2, w + 2), py = real(-2, h + 2);
            if (ellipses) {
                const double a = real(1e3, 1.2e9), b = real(1e3, 1.2e9), t = real(0, 2 * std::numbers::pi);
                const double cx = px - a * std::cos(t), cy = py - b * std::sin(t);
                f.x1 = Clamp32(cx - a);
                f.x2 = Clamp32(cx + a);
                f.y1 = Clamp32(cy - b);
                f.y2 = Clamp32(cy + b);
            } else {
                const double t = real(0, 2 * std::numbers::pi), c = std::cos(t), s = std::sin(t);
                const double r1 = real(0, 2e9), r2 = real(0, 2e9);
                f.x1 = Clamp32(px - r1 * c);
                f.y1 = Clamp32(py - r1 * s);
                f.x2 = Clamp32(px + r2 * c);
                f.y2 = Clamp32(py + r2 * s);
            }
            break;
        }
        default: // anywhere in the 32-bit range, extremes included
            for (int32_t* v : { &f.x1, &f.y1, &f.x2, &f.y2 }) {
                const int kind = in(0, 3);
                *v = kind == 0 ? kMin : kind == 1 ? kMax : in(kMin, kMax);
            }
            break;
        }
        figures.push_back(f);
    }
    return figures;
}

void Draw(Canvas& canvas, const Figure& f)
{
    canvas.SetPenWidth(f.width);
    if (f.ellipse) {
        canvas.Ellipse(f.x1, f.y1, f.x2, f.y2);
    } else {
        canvas.MoveTo(f.x1, f.y1);
        canvas.LineTo(f.x2, f.y2);
    }
}

// ---------------------------------------------------------------------------------------
// Lines: exact pixels of small cases.

struct LineCase {
    const char* name;
    int32_t x0, y0, x1, y1;
    int width;
    std::vector<std::string> expected; // on a white 7 x 5 bitmap, black pen, copy mode
};

class LinePixels : public testing::TestWithParam<LineCase> { };

TEST_P(LinePixels, CoverExactlyTheseInBothModes)
{
    const LineCase& c = GetParam();
    for (PenMode mode : { PenMode::Copy, PenMode::NotXor }) {
        Bitmap bitmap(7, 5);
        Canvas canvas(bitmap);
        canvas.SetPenColor(kBlack);
        canvas.SetPenMode(mode);
        canvas.SetPenWidth(c.width);
        canvas.MoveTo(c.x0, c.y0);
        canvas.LineTo(c.x1, c.y1);
        EXPECT_EQ(Picture(bitmap, kBlack, kWhite), c.expected) << (mode == PenMode::Copy ? "copy" : "not-xor");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Canvas, LinePixels,
    testing::Values(
        LineCase { "RightFirstPixelInLastOut", 1, 1, 5, 1, 1, { ".......", ".####..", ".......", ".......", "......." } },
        LineCase { "LeftFirstPixelInLastOut", 5, 1, 1, 1, 1, { ".......", "..####.", ".......", ".......", "......." } },
        LineCase { "Down", 3, 0, 3, 3, 1, { "...#...", "...#...", "...#...", ".......", "......." } },
        LineCase { "EndsCoincide", 3, 2, 3, 2, 1, { ".......", ".......", ".......", ".......", "......." } },
        LineCase { "OneStep", 3, 2, 4, 3, 1, { ".......", ".......", "...#...", ".......", "......." } },
        // 2/5 per step: offsets 0, 0.4, 0.8, 1.2, 1.6 round to 0, 0, 1, 1, 2.
        LineCase { "Shallow", 0, 0, 5, 2, 1, { "##.....", "..##...", "....#..", ".......", "......." } },
        LineCase { "ShallowUp", 0, 4, 5, 2, 1, { ".......", ".......", "....#..", "..##...", "##....." } },
        LineCase { "Steep", 1, 0, 3, 5, 1, { ".#.....", ".#.....", "..#....", "..#....", "...#..." } },
        LineCase { "SteepLeft", 5, 0, 3, 5, 1, { ".....#.", ".....#.", "....#..", "....#..", "...#..." } },
        LineCase { "Diagonal", 0, 0, 4, 4, 1, { "#......", ".#.....", "..#....", "...#...", "......." } },
        // Halfway (step 2 of 1/4 per step) rounds away from the start's row, both ways.
        LineCase { "HalfwayDown", 0, 0, 4, 1, 1, { "##.....", "..##...", ".......", ".......", "......." } },
        LineCase { "HalfwayUp", 0, 4, 4, 3, 1, { ".......", ".......", ".......", "..##...", "##....." } },
        LineCase { "HalfwayReversed", 4, 1, 0, 0, 1, { ".##....", "...##..", ".......", ".......", "......." } },
        // Width 2: the partner below on a mostly horizontal line, right on a mostly vertical one.
        LineCase { "WideShallow", 0, 0, 5, 2, 2, { "##.....", "####...", "..###..", "....#..", "......." } },
        LineCase { "WideSteep", 1, 0, 3, 5, 2, { ".##....", ".##....", "..##...", "..##...", "...##.." } },
        LineCase { "WideDiagonalIsHorizontal", 0, 0, 4, 4, 2, { "#......", "##.....", ".##....", "..##...", "...#..." } },
        LineCase { "WideUpLeftPartnerClipped", 5, 4, 1, 2, 2, { ".......", ".......", "..#....", "..###..", "...###." } },
        LineCase { "WideJustAboveTheTop", 0, -1, 5, -1, 2, { "#####..", ".......", ".......", ".......", "......." } },
        LineCase { "WideJustLeftOfTheEdge", -1, 1, -1, 4, 2, { ".......", "#......", "#......", "#......", "......." } },
        LineCase { "WideEndsCoincide", 3, 2, 3, 2, 2, { ".......", ".......", ".......", ".......", "......." } }),
    [](const testing::TestParamInfo<LineCase>& test) { return std::string(test.param.name); });

TEST(CanvasLine, ConsecutiveSegmentsCoverTheirJointOnce)
{
    Bitmap bitmap(6, 4);
    Canvas canvas(bitmap);
    canvas.SetPenMode(PenMode::NotXor);
    canvas.SetPenColor(kBlack);
    canvas.MoveTo(0, 1);
    canvas.LineTo(3, 1);
    canvas.LineTo(3, 3);
    canvas.LineTo(3, 3); // an empty segment changes nothing
    EXPECT_EQ(Picture(bitmap, kBlack, kWhite), (std::vector<std::string> { "......", "####..", "...#..", "......" }));
}

TEST(CanvasLine, LineToMovesTheCurrentPositionEvenWhenNothingIsDrawn)
{
    Bitmap bitmap(6, 4);
    Canvas canvas(bitmap);
    canvas.SetPenColor(kBlack);
    canvas.MoveTo(-50, -50);
    canvas.LineTo(-40, -50); // wholly outside
    canvas.LineTo(2, 2);
    Bitmap expected(6, 4);
    Canvas reference(expected);
    reference.SetPenColor(kBlack);
    reference.MoveTo(-40, -50);
    reference.LineTo(2, 2);
    EXPECT_TRUE(Same(bitmap, expected));
}

// ---------------------------------------------------------------------------------------
// Mix modes and colour.

TEST(CanvasMode, CopyWritesTheColourNotXorWritesTheComplementOfColourXorOld)
{
    const uint32_t colour = 0x123456, old = 0xA0B0C0;
    for (PenMode mode : { PenMode::Copy, PenMode::NotXor }) {
        Bitmap bitmap(3, 1);
        Paint(bitmap, old);
        Canvas canvas(bitmap);
        canvas.SetPenMode(mode);
        canvas.SetPenColor(colour | 0xAB000000u); // the top byte is ignored
        canvas.MoveTo(0, 0);
        canvas.LineTo(2, 0);
        const uint32_t expected = mode == PenMode::Copy ? colour : (~(colour ^ old)) & 0xFFFFFFu;
        EXPECT_EQ(bitmap.Pixel(0, 0), expected);
        EXPECT_EQ(bitmap.Pixel(1, 0), expected);
        EXPECT_EQ(bitmap.Pixel(2, 0), old);
    }
}

TEST(CanvasMode, ColourIsRedPlus256GreenPlus65536BlueStoredBlueGreenRed)
{
    Bitmap bitmap(1, 1);
    Canvas canvas(bitmap);
    canvas.SetPenColor(255 + 256 * 200 + 65536 * 10);
    canvas.MoveTo(0, 0);
    canvas.LineTo(1, 0);
    EXPECT_EQ(bitmap.Row(0)[0], 10);  // blue
    EXPECT_EQ(bitmap.Row(0)[1], 200); // green
    EXPECT_EQ(bitmap.Row(0)[2], 255); // red
}

// Spans long enough for the canvas's word-wide path, at every phase of its tail.
TEST(CanvasMode, LongSpansMixEveryPixel)
{
    for (int length = 1; length <= 40; ++length)
        for (PenMode mode : { PenMode::Copy, PenMode::NotXor }) {
            std::mt19937 rng(static_cast<std::mt19937::result_type>(length));
            Bitmap bitmap(45, 2);
            Noise(bitmap, rng);
            const Bitmap before = bitmap;
            Canvas canvas(bitmap);
            canvas.SetPenMode(mode);
            canvas.SetPenColor(0x5A3C96);
            // An ellipse one row high is all outline: one span of the whole width.
            canvas.Ellipse(2, 0, 2 + length, 1);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 45; ++x) {
                    const bool in = y == 0 && x >= 2 && x < 2 + length;
                    const uint32_t old = before.Pixel(x, y);
                    ASSERT_EQ(bitmap.Pixel(x, y), in ? Mix(mode, 0x5A3C96, old) : old) << length << " at " << x << "," << y;
                }
        }
}

// ---------------------------------------------------------------------------------------
// Ellipses: exact pixels of small cases.

struct EllipseCase {
    const char* name;
    int32_t x1, y1, x2, y2;
    int width;
    std::vector<std::string> expected; // copy mode, pen red, on a blue 8 x 6 bitmap
};

class EllipsePixels : public testing::TestWithParam<EllipseCase> { };

constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000;

TEST_P(EllipsePixels, CopyModeOutlinesInPenAndFillsWhite)
{
    const EllipseCase& c = GetParam();
    Bitmap bitmap(8, 6);
    Paint(bitmap, kBlue);
    Canvas canvas(bitmap);
    canvas.SetPenColor(kRed);
    canvas.SetPenWidth(c.width);
    canvas.Ellipse(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Picture(bitmap, kRed, kBlue), c.expected);
}

TEST_P(EllipsePixels, NotXorChangesTheOutlineOnly)
{
    const EllipseCase& c = GetParam();
    std::mt19937 rng(7);
    Bitmap bitmap(8, 6);
    Noise(bitmap, rng);
    const Bitmap before = bitmap;
    Canvas canvas(bitmap);
    canvas.SetPenMode(PenMode::NotXor);
    canvas.SetPenColor(kRed);
    canvas.SetPenWidth(c.width);
    canvas.Ellipse(c.x1, c.y1, c.x2, c.y2);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint32_t old = before.Pixel(x, y);
            EXPECT_EQ(bitmap.Pixel(x, y), c.expected[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#' ? Mix(PenMode::NotXor, kRed, old) : old) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Canvas, EllipsePixels,
    testing::Values(
        EllipseCase { "Circle5Pen1", 1, 0, 6, 5, 1, { "..###...", ".#ooo#..", ".#ooo#..", ".#ooo#..", "..###...", "........" } },
        EllipseCase { "Circle5Pen2", 1, 0, 6, 5, 2, { "..###...", ".#####..", ".##o##..", ".#####..", "..###...", "........" } },
        // Corners given in every order describe the same rectangle.
        EllipseCase { "CornersSwapped", 6, 5, 1, 0, 1, { "..###...", ".#ooo#..", ".#ooo#..", ".#ooo#..", "..###...", "........" } },
        EllipseCase { "CornersMixed", 6, 0, 1, 5, 1, { "..###...", ".#ooo#..", ".#ooo#..", ".#ooo#..", "..###...", "........" } },
        EllipseCase { "Wide6x4Pen1", 0, 1, 6, 5, 1, { "........", ".####...", "#oooo#..", "#oooo#..", ".####...", "........" } },
        EllipseCase { "Wide6x4Pen2NoInside", 0, 1, 6, 5, 2, { "........", ".####...", "######..", "######..", ".####...", "........" } },
        // Odd height: the middle row is drawn once, like any other.
        EllipseCase { "Flat7x3Pen1", 0, 0, 7, 3, 1, { ".#####..", "#ooooo#.", ".#####..", "........", "........", "........" } },
        EllipseCase { "Tall2x5Pen1", 3, 0, 5, 5, 1, { "...##...", "...##...", "...##...", "...##...", "...##...", "........" } },
        EllipseCase { "OnePixel", 4, 3, 5, 4, 2, { "........", "........", "........", "....#...", "........", "........" } },
        EllipseCase { "TwoByOne", 4, 3, 6, 4, 1, { "........", "........", "........", "....##..", "........", "........" } },
        EllipseCase { "EmptyWidth", 3, 0, 3, 5, 1, { "........", "........", "........", "........", "........", "........" } },
        EllipseCase { "EmptyHeight", 0, 2, 6, 2, 2, { "........", "........", "........", "........", "........", "........" } },
        // Clipped on the left and on the top: the visible part of the same figure.
        EllipseCase { "ClippedCorner", -2, -1, 3, 4, 1, { "oo#.....", "oo#.....", "oo#.....", "##......", "........", "........" } }),
    [](const testing::TestParamInfo<EllipseCase>& test) { return std::string(test.param.name); });

TEST(CanvasEllipse, StaysInsideItsHalfOpenRectangleAndReachesEverySide)
{
    // A circle's extreme rows and columns are not empty, so what it changes spans exactly the
    // rectangle [left, right) x [top, bottom).
    for (int size = 1; size <= 30; ++size)
        for (int width : { 1, 2 }) {
            Bitmap bitmap(40, 40);
            Paint(bitmap, kBlack);
            const Bitmap before = bitmap;
            Canvas canvas(bitmap);
            canvas.SetPenColor(kRed);
            canvas.SetPenWidth(width);
            canvas.Ellipse(3 + size, 4, 3, 4 + size);
            EXPECT_EQ(Changed(before, bitmap), (Rect { 3, 4, 3 + size, 4 + size })) << size << " width " << width;
        }
}

TEST(CanvasEllipse, CopyModeHidesWhatWasInside)
{
    Bitmap bitmap(20, 20);
    Canvas canvas(bitmap);
    canvas.SetPenColor(kBlack);
    canvas.MoveTo(0, 10);
    canvas.LineTo(20, 10);
    canvas.SetPenColor(kRed);
    canvas.SetPenWidth(2);
    canvas.Ellipse(2, 2, 18, 18);
    for (int x = 0; x < 20; ++x) {
        const uint32_t expected = x < 2 || x >= 18 ? kBlack : x < 4 || x >= 16 ? kRed : kWhite;
        EXPECT_EQ(bitmap.Pixel(x, 10), expected) << x;
    }
}

// The outline of every small ellipse: mirror-symmetric, one piece (8-connected), and for a
// 2-px pen everything between the ellipse and the one shrunk by 2 on each side.
TEST(CanvasEllipse, OutlinesAreSymmetricAndConnected)
{
    for (int width : { 1, 2 })
        for (int w = 1; w <= 40; ++w)
            for (int h = 1; h <= 40; ++h) {
                Bitmap bitmap(w, h);
                Canvas canvas(bitmap);
                canvas.SetPenMode(PenMode::NotXor);
                canvas.SetPenColor(kBlack);
                canvas.SetPenWidth(width);
                canvas.Ellipse(0, 0, w, h);
                const auto on = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && bitmap.Pixel(x, y) == kBlack; };
                int count = 0;
                std::pair<int, int> first { -1, -1 };
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        ASSERT_EQ(on(x, y), on(w - 1 - x, y)) << w << "x" << h << " width " << width;
                        ASSERT_EQ(on(x, y), on(x, h - 1 - y)) << w << "x" << h << " width " << width;
                        if (on(x, y)) {
                            ++count;
                            if (first.first < 0) first = { x, y };
                        }
                    }
                ASSERT_GT(count, 0);
                std::vector<std::pair<int, int>> stack { first };
                std::vector<char> seen(size_t(w * h), 0);
                seen[size_t(first.second * w + first.first)] = 1;
                int reached = 1;
                while (!stack.empty()) {
                    const auto [x, y] = stack.back();
                    stack.pop_back();
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (on(x + dx, y + dy) && !seen[size_t((y + dy) * w + x + dx)]) {
                                seen[size_t((y + dy) * w + x + dx)] = 1;
                                ++reached;
                                stack.push_back({ x + dx, y + dy });
                            }
                }
                ASSERT_EQ(reached, count) << "outline of " << w << "x" << h << " width " << width << " has gaps";
                const ReferenceEllipse e(0, 0, w, h, width);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if (e.In(x, y) && !e.In(x, y, width)) {
                            ASSERT_TRUE(on(x, y)) << w << "x" << h << " at " << x << "," << y;
                        }
            }
}

// ---------------------------------------------------------------------------------------
// Every covered pixel exactly once: count what the generators emit.

struct Counter {
    int w, h;
    std::vector<int> outline, inside;
    bool outOfBounds = false;

    Counter(int width, int height) : w(width), h(height), outline(size_t(w * h)), inside(size_t(w * h)) { }
    void Span(std::vector<int>& counts, int y, int a, int b)
    {
        if (y < 0 || y >= h || a < 0 || b > w || a >= b) {
            outOfBounds = true;
            return;
        }
        for (int x = a; x < b; ++x) ++counts[size_t(y * w + x)];
    }
    // A line cursor that counts the pixels it is asked to plot.
    struct Cursor {
        Counter* counter;
        int64_t x, y;
        raster::LineSteps s;
        void Plot() { counter->Pixel(x, y); }
        void PlotPartner() { counter->Pixel(x + s.partnerX, y + s.partnerY); }
        void Major()
        {
            x += s.majorX;
            y += s.majorY;
        }
        void Minor()
        {
            x += s.minorX;
            y += s.minorY;
        }
    };
    Cursor LineCursor(int64_t x, int64_t y, const raster::LineSteps& s) { return { this, x, y, s }; }
    void Pixel(int64_t x, int64_t y)
    {
        if (x < 0 || y < 0 || x >= w || y >= h) {
            outOfBounds = true;
            return;
        }
        Span(outline, int(y), int(x), int(x) + 1);
    }
    void Outline(int y, int a, int b) { Span(outline, y, a, b); }
    void Fill(int y, int a, int b) { Span(inside, y, a, b); }
};

constexpr int kW = 41, kH = 29; // odd sizes, so both halves and the middle get exercised

TEST(CanvasCoverage, LinesEmitEachPixelOfTheReferenceOnce)
{
    for (const Figure& f : RandomFigures(600, false, kW, kH, 11)) {
        Counter counter(kW, kH);
        raster::Line(f.x1, f.y1, f.x2, f.y2, f.width, kW, kH, counter);
        ASSERT_FALSE(counter.outOfBounds) << Describe(f);
        const Pixels expected = ReferenceLineInWindow(f.x1, f.y1, f.x2, f.y2, f.width, kW, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const auto it = expected.find({ x, y });
                ASSERT_EQ(counter.outline[size_t(y * kW + x)], it == expected.end() ? 0 : 1)
                    << Describe(f) << " at " << x << "," << y;
            }
    }
}

TEST(CanvasCoverage, EllipsesEmitEachPixelOfTheReferenceOnce)
{
    for (const Figure& f : RandomFigures(600, true, kW, kH, 12))
        for (bool fill : { true, false }) {
            Counter counter(kW, kH);
            raster::EllipseRows rows;
            raster::Ellipse(f.x1, f.y1, f.x2, f.y2, f.width, fill, kW, kH, rows, counter);
            ASSERT_FALSE(counter.outOfBounds) << Describe(f);
            const ReferenceEllipse e(f.x1, f.y1, f.x2, f.y2, f.width);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const Part part = e.At(x, y);
                    ASSERT_EQ(counter.outline[size_t(y * kW + x)], part == Part::Outline ? 1 : 0)
                        << Describe(f) << " at " << x << "," << y;
                    ASSERT_EQ(counter.inside[size_t(y * kW + x)], fill && part == Part::Inside ? 1 : 0)
                        << Describe(f) << " at " << x << "," << y << (fill ? " filled" : "");
                }
        }
}

// The reference for short lines walks every step, unclipped, so it also checks the window
// reference used above.
TEST(CanvasCoverage, ShortLinesMatchTheUnclippedReference)
{
    for (const Figure& f : RandomFigures(400, false, kW, kH, 13)) {
        if (std::llabs(int64_t(f.x2) - f.x1) > 200 || std::llabs(int64_t(f.y2) - f.y1) > 200) continue;
        const Pixels all = ReferenceLine(f.x1, f.y1, f.x2, f.y2, f.width);
        for (const auto& [xy, count] : all) ASSERT_EQ(count, 1) << Describe(f);
        Bitmap bitmap(kW, kH), expected(kW, kH);
        Canvas canvas(bitmap);
        canvas.SetPenMode(PenMode::NotXor);
        Draw(canvas, f);
        EXPECT_TRUE(Same(bitmap, ExpectedLine(expected, all, PenMode::NotXor, kBlack))) << Describe(f);
    }
}

// ---------------------------------------------------------------------------------------
// Through the canvas: the bitmap is what the reference says, in both modes, and drawing a
// figure twice in not-xor mode restores it.

class CanvasFigures : public testing::TestWithParam<bool> { }; // ellipses?

TEST_P(CanvasFigures, MatchTheReferenceInBothModes)
{
    std::mt19937 rng(21);
    for (const Figure& f : RandomFigures(300, GetParam(), kW, kH, 22))
        for (PenMode mode : { PenMode::Copy, PenMode::NotXor }) {
            Bitmap bitmap(kW, kH);
            Noise(bitmap, rng);
            const Bitmap before = bitmap;
            Canvas canvas(bitmap);
            canvas.SetPenMode(mode);
            canvas.SetPenColor(0x3060C0);
            Draw(canvas, f);
            const Bitmap expected = f.ellipse
                ? ExpectedEllipse(before, ReferenceEllipse(f.x1, f.y1, f.x2, f.y2, f.width), mode, 0x3060C0)
                : ExpectedLine(before, ReferenceLineInWindow(f.x1, f.y1, f.x2, f.y2, f.width, kW, kH), mode, 0x3060C0);
            ASSERT_TRUE(Same(bitmap, expected)) << Describe(f) << (mode == PenMode::Copy ? " copy" : " not-xor");
        }
}

TEST_P(CanvasFigures, NotXorTwiceRestoresTheBitmap)
{
    std::mt19937 rng(31);
    Bitmap bitmap(kW, kH);
    Noise(bitmap, rng);
    Canvas canvas(bitmap);
    canvas.SetPenMode(PenMode::NotXor);
    for (const Figure& f : RandomFigures(1000, GetParam(), kW, kH, 32)) {
        const Bitmap before = bitmap;
        canvas.SetPenColor(static_cast<uint32_t>(rng()));
        Draw(canvas, f);
        Draw(canvas, f);
        ASSERT_TRUE(Same(bitmap, before)) << Describe(f);
        Draw(canvas, f); // and leave it drawn, so the next figure meets a busier picture
    }
}

// Drawing on a small bitmap must cover exactly the pixels that the same figure covers in
// the matching window of a larger one, where nothing is clipped.
TEST_P(CanvasFigures, ClippingKeepsThePixelsInsideTheBitmap)
{
    constexpr int kOffset = 70, kBig = 200;
    for (const Figure& f : RandomFigures(400, GetParam(), kW, kH, 41)) {
        if (f.x1 < -kOffset || f.y1 < -kOffset || f.x2 < -kOffset || f.y2 < -kOffset) continue;
        if (f.x1 > kBig - kOffset || f.y1 > kBig - kOffset || f.x2 > kBig - kOffset || f.y2 > kBig - kOffset) continue;
        Bitmap small(kW, kH), big(kBig, kBig);
        Canvas onSmall(small), onBig(big);
        onSmall.SetPenColor(kRed);
        onBig.SetPenColor(kRed);
        Paint(small, kBlue);
        Paint(big, kBlue);
        Draw(onSmall, f);
        Draw(onBig, { f.ellipse, f.x1 + kOffset, f.y1 + kOffset, f.x2 + kOffset, f.y2 + kOffset, f.width });
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(small.Pixel(x, y), big.Pixel(x + kOffset, y + kOffset)) << Describe(f) << " at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Canvas, CanvasFigures, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& test) { return test.param ? "Ellipses" : "Lines"; });

// ---------------------------------------------------------------------------------------
// Extreme coordinates.

TEST(CanvasExtremes, LinesAcrossTheWholeRange)
{
    const std::vector<Figure> lines = {
        { false, kMin, kMin, kMax, kMax, 1 }, { false, kMax, kMax, kMin, kMin, 2 }, { false, kMin, 3, kMax, 3, 2 },
        { false, 5, kMax, 5, kMin, 2 },       { false, kMin, kMax, kMax, kMin, 1 }, { false, kMin, 0, kMax, 1, 1 },
        { false, kMin, -1, kMax, -1, 2 },     { false, kMax, 0, kMin, kH, 2 },      { false, -1, kMin, kW, kMax, 2 },
    };
    for (const Figure& f : lines) {
        Bitmap bitmap(kW, kH);
        const Bitmap before = bitmap;
        Canvas canvas(bitmap);
        canvas.SetPenMode(PenMode::NotXor);
        Draw(canvas, f);
        const Pixels expected = ReferenceLineInWindow(f.x1, f.y1, f.x2, f.y2, f.width, kW, kH);
        EXPECT_TRUE(Same(bitmap, ExpectedLine(before, expected, PenMode::NotXor, kBlack))) << Describe(f);
    }
}

TEST(CanvasExtremes, EllipseCoveringTheBitmapFromInside)
{
    std::mt19937 rng(51);
    for (int width : { 1, 2 }) {
        Bitmap bitmap(kW, kH);
        Noise(bitmap, rng);
        const Bitmap before = bitmap;
        Canvas canvas(bitmap);
        canvas.SetPenWidth(width);
        canvas.SetPenMode(PenMode::NotXor);
        canvas.Ellipse(kMin, kMin, kMax, kMax);
        EXPECT_TRUE(Same(bitmap, before));
        EXPECT_TRUE(canvas.TakeDamage().Empty());
        canvas.SetPenMode(PenMode::Copy);
        canvas.Ellipse(kMax, kMin, kMin, kMax);
        EXPECT_TRUE(Same(bitmap, Bitmap(kW, kH))) << "copy mode paints the whole inside white";
        EXPECT_EQ(canvas.TakeDamage(), (Rect { 0, 0, kW, kH }));
    }
}

// Near the ends of the range the rectangle's sides are nearly 2^32 long: check where their
// outlines cross a bitmap at the origin against the reference.
TEST(CanvasExtremes, HugeEllipsesAgreeWithTheReference)
{
    const std::vector<Figure> ellipses = {
        { true, kMin, 0, kMax, kMax, 2 },            // top side runs along row 0
        { true, kMin, 2, kMax, kMax, 1 },            // top side two rows down
        { true, 0, kMin, kMax, kMax, 2 },            // left side along column 0
        { true, kMin, kMin, 20, 15, 1 },             // bottom right corner region
        { true, kMin, kMin, kMax, 3, 2 },            // bottom side crossing
        { true, -kMax / 2, -kMax / 2, kMax / 2, kMax / 2, 1 },
        { true, -1, -1, kMax, 1, 2 },                // thin and long
        { true, kMin, 10, kMax, 11, 1 },             // one row
    };
    std::mt19937 rng(52);
    for (const Figure& f : ellipses)
        for (PenMode mode : { PenMode::Copy, PenMode::NotXor }) {
            Bitmap bitmap(kW, kH);
            Noise(bitmap, rng);
            const Bitmap before = bitmap;
            Canvas canvas(bitmap);
            canvas.SetPenMode(mode);
            canvas.SetPenColor(kRed);
            Draw(canvas, f);
            EXPECT_TRUE(Same(bitmap, ExpectedEllipse(before, ReferenceEllipse(f.x1, f.y1, f.x2, f.y2, f.width), mode, kRed)))
                << Describe(f);
        }
}

// The inner ellipse can hold a whole bitmap that still has outline pixels: near the ends of
// a narrow ellipse the rows above and below are shorter, so the bitmap's row is on the edge.
TEST(CanvasExtremes, NarrowEllipseAroundAThinBitmap)
{
    struct Case {
        int w, h;
        Figure f;
    };
    const Case cases[] = {
        { 10, 1, { true, -975, -2, 25, 3, 1 } }, // row 0 at 0.95 of the half-width, 5 rows high
        { 10, 1, { true, -985, -3, 15, 4, 2 } }, // at 0.97, 7 rows high
        { 1, 10, { true, -2, -975, 3, 25, 1 } }, // the same standing up
        { 1, 10, { true, -3, -985, 4, 15, 2 } },
    };
    for (const Case& c : cases) {
        Bitmap bitmap(c.w, c.h);
        const Bitmap before = bitmap;
        Canvas canvas(bitmap);
        canvas.SetPenMode(PenMode::NotXor);
        Draw(canvas, c.f);
        const Bitmap expected = ExpectedEllipse(before, ReferenceEllipse(c.f.x1, c.f.y1, c.f.x2, c.f.y2, c.f.width),
                                                PenMode::NotXor, kBlack);
        ASSERT_FALSE(Same(expected, before)) << "the case must reach the bitmap: " << Describe(c.f);
        EXPECT_TRUE(Same(bitmap, expected)) << Describe(c.f);
    }
}

// ---------------------------------------------------------------------------------------
// Ellipses too tall for the row cache: their rows are walked from one to the next.

// Whether the insets given for row y of the ellipse are the reference's: the row's pixels
// are [outer, W - outer), its interior [inner, W - inner), each empty when twice the inset
// reaches W. Rows and interiors are intervals symmetric about the middle, so their ends
// and, when empty, their middle pixel decide them.
testing::AssertionResult RowAgrees(const ReferenceEllipse& e, int64_t y, const raster::EllipseRows::Insets& in)
{
    const int64_t W = e.R - e.L, middle = e.L + (W - 1) / 2;
    const int64_t a = e.L + in.outer, b = e.L + in.inner;
    if (2 * in.outer < W ? !e.In(a, y) || (in.outer > 0 && e.In(a - 1, y)) : e.In(middle, y))
        return testing::AssertionFailure() << "outer inset " << in.outer << " of row " << y;
    if (2 * in.inner < W ? e.At(b, y) != Part::Inside || e.At(b - 1, y) == Part::Inside : e.At(middle, y) == Part::Inside)
        return testing::AssertionFailure() << "inner inset " << in.inner << " of row " << y;
    return testing::AssertionSuccess();
}

TEST(CanvasEllipseRows, WalkedRowsAgreeWithTheReference)
{
    struct Size {
        int64_t w, h;
    };
    constexpr int64_t kTallest = int64_t { kMax } - kMin;
    std::vector<Size> sizes = {
        { 1, 16385 },           { 2, 16386 },       { 3, 1'000'001 },      { 2, kTallest },
        { kTallest, 16385 },    { kTallest, 16386 }, { kTallest, kTallest }, { kTallest - 1, kTallest - 1 },
        { 20'000'000, 20'000'000 }, { 16385, 2 * 16385 }, { 40, 30'000 }, { 41, 30'001 },
    };
    std::mt19937_64 rng(71);
    const auto logUniform = [&](double lo, double hi) {
        return int64_t(std::exp(std::uniform_real_distribution<double>(std::log(lo), std::log(hi))(rng)));
    };
    for (int n = 0; n < 60; ++n) sizes.push_back({ logUniform(1, double(kTallest)), logUniform(16385, double(kTallest)) });

    constexpr int64_t kRun = 600;
    raster::EllipseRows rows;
    for (const Size& s : sizes)
        for (int pen : { 1, 2 }) {
            const ReferenceEllipse e(0, 0, s.w, s.h, pen);
            const int64_t half = (s.h + 1) / 2;
            const auto anywhere = [&] { return std::uniform_int_distribution<int64_t>(0, half - 1)(rng); };
            const auto check = [&](int64_t lo, int64_t hi, const char* what) -> testing::AssertionResult {
                lo = std::clamp<int64_t>(lo, 0, half - 1);
                hi = std::clamp<int64_t>(hi, lo + 1, half);
                rows.Select(s.w, s.h, pen, lo, hi, kRun);
                for (int64_t m = lo; m < hi; ++m) {
                    testing::AssertionResult agrees = RowAgrees(e, m, rows.Upper(m));
                    if (!agrees) return agrees << " of " << s.w << "x" << s.h << " pen " << pen << ", " << what;
                }
                return testing::AssertionSuccess();
            };
            // From the top, where the span grows by up to half the width a row; into the
            // middle row and its mirror; from anywhere between.
            ASSERT_TRUE(check(0, kRun, "top"));
            ASSERT_TRUE(check(half - kRun, half, "middle"));
            const int64_t lo = anywhere();
            ASSERT_TRUE(check(lo, lo + kRun, "between"));
            // The window kept from the last figure, moved: down and up by a few rows, beyond
            // its ends, shrunk and grown.
            ASSERT_TRUE(check(lo + 3, lo + kRun + 3, "a few rows down"));
            ASSERT_TRUE(check(lo - 5, lo + kRun - 5, "a few rows up"));
            ASSERT_TRUE(check(lo + kRun - 10, lo + 2 * kRun - 10, "mostly beyond its end"));
            ASSERT_TRUE(check(lo - kRun + 10, lo + 10, "mostly before its start"));
            ASSERT_TRUE(check(lo + 100, lo + 200, "inside it"));
            ASSERT_TRUE(check(lo - 50, lo + kRun + 50, "around it"));
            const int64_t far = anywhere();
            ASSERT_TRUE(check(far, far + kRun, "elsewhere"));
            // Rows outside the window asked for are right too.
            for (int k = 0; k < 20; ++k) {
                const int64_t m = anywhere();
                ASSERT_TRUE(RowAgrees(e, m, rows.Upper(m))) << s.w << "x" << s.h << " pen " << pen;
            }
        }
}

// Huge ellipses whose outline runs through a bitmap hundreds of rows high: each pixel once,
// as the reference says, and drawing twice restores the bitmap.
TEST(CanvasCoverage, HugeEllipsesAcrossATallBitmap)
{
    constexpr int kNarrow = 16, kTall = 600;
    std::mt19937 rng(72);
    const auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    Bitmap bitmap(kNarrow, kTall);
    Noise(bitmap, rng);
    Canvas canvas(bitmap);
    canvas.SetPenMode(PenMode::NotXor);
    for (int n = 0; n < 150; ++n) {
        // Half-axes from 10^4 to 10^9 pixels, the outline through a point of the bitmap.
        const double a = std::exp(real(std::log(1e4), std::log(1e9))), b = std::exp(real(std::log(1e4), std::log(1e9)));
        const double t = real(0, 2 * std::numbers::pi);
        const double cx = real(0, kNarrow) - a * std::cos(t), cy = real(0, kTall) - b * std::sin(t);
        const Figure f { true, Clamp32(cx - a), Clamp32(cy - b), Clamp32(cx + a), Clamp32(cy + b), 1 + n % 2 };
        const ReferenceEllipse e(f.x1, f.y1, f.x2, f.y2, f.width);
        for (bool fill : { true, false }) {
            Counter counter(kNarrow, kTall);
            raster::EllipseRows rows;
            raster::Ellipse(f.x1, f.y1, f.x2, f.y2, f.width, fill, kNarrow, kTall, rows, counter);
            ASSERT_FALSE(counter.outOfBounds) << Describe(f);
            for (int y = 0; y < kTall; ++y)
                for (int x = 0; x < kNarrow; ++x) {
                    const Part part = e.At(x, y);
                    ASSERT_EQ(counter.outline[size_t(y * kNarrow + x)], part == Part::Outline ? 1 : 0)
                        << Describe(f) << " at " << x << "," << y;
                    ASSERT_EQ(counter.inside[size_t(y * kNarrow + x)], fill && part == Part::Inside ? 1 : 0)
                        << Describe(f) << " at " << x << "," << y << (fill ? " filled" : "");
                }
        }
        const Bitmap before = bitmap;
        canvas.SetPenColor(static_cast<uint32_t>(rng()));
        Draw(canvas, f);
        Draw(canvas, f);
        ASSERT_TRUE(Same(bitmap, before)) << Describe(f);
        Draw(canvas, f);
    }
}

// ---------------------------------------------------------------------------------------
// Damage.

TEST(CanvasDamage, IsTheBoundingBoxOfTouchedPixelsAndResets)
{
    for (const bool ellipses : { false, true })
        for (const Figure& f : RandomFigures(400, ellipses, kW, kH, 61)) {
            // Black on white in not-xor mode, and red on blue in copy mode: every touched
            // pixel changes (the copy-mode inside turns white).
            for (PenMode mode : { PenMode::NotXor, PenMode::Copy }) {
                Bitmap bitmap(kW, kH);
                if (mode == PenMode::Copy) Paint(bitmap, kBlue);
                const Bitmap before = bitmap;
                Canvas canvas(bitmap);
                canvas.SetPenMode(mode);
                canvas.SetPenColor(mode == PenMode::Copy ? kRed : kBlack);
                Draw(canvas, f);
                const Rect damage = canvas.TakeDamage();
                const Rect changed = Changed(before, bitmap);
                ASSERT_EQ(damage.Empty(), changed.Empty()) << Describe(f);
                if (!changed.Empty()) {
                    ASSERT_EQ(damage, changed) << Describe(f);
                }
                ASSERT_TRUE(canvas.TakeDamage().Empty());
            }
        }
}

TEST(CanvasDamage, GathersEveryFigureSinceTheLastCall)
{
    Bitmap bitmap(30, 20);
    Canvas canvas(bitmap);
    canvas.MoveTo(2, 3);
    canvas.LineTo(5, 3);
    canvas.Ellipse(20, 10, 25, 18);
    canvas.MoveTo(-10, -10);
    canvas.LineTo(-5, -5); // outside: adds nothing
    EXPECT_EQ(canvas.TakeDamage(), (Rect { 2, 3, 25, 18 }));
    canvas.MoveTo(7, 7);
    canvas.LineTo(7, 7); // empty: adds nothing
    EXPECT_TRUE(canvas.TakeDamage().Empty());
}

// ---------------------------------------------------------------------------------------
// Cached ellipse rows: many sizes in turn, each drawn as a fresh canvas would draw it.

TEST(CanvasEllipse, SizesInTurnDrawAsOnAFreshCanvas)
{
    Bitmap bitmap(60, 60);
    Canvas canvas(bitmap);
    canvas.SetPenMode(PenMode::NotXor);
    for (int round = 0; round < 3; ++round)
        for (int size = 10; size < 30; size += 1 + round)
            for (int width : { 2, 1 }) {
                canvas.SetPenWidth(width);
                const Bitmap before = bitmap;
                canvas.Ellipse(5, 7, 5 + size, 7 + size + round);
                Bitmap fresh = before;
                Canvas reference(fresh);
                reference.SetPenMode(PenMode::NotXor);
                reference.SetPenWidth(width);
                reference.Ellipse(5, 7, 5 + size, 7 + size + round);
                ASSERT_TRUE(Same(bitmap, fresh)) << size << " round " << round << " width " << width;
            }
}

// Ellipses too tall to cache keep the rows they were last drawn with: the same size drawn
// again a few rows away or tens of rows away, at two places in turn and with both pens, must
// draw what a fresh canvas draws.
TEST(CanvasEllipse, HugeFiguresInTurnDrawAsOnAFreshCanvas)
{
    constexpr int kWide = 60, kHigh = 200;
    constexpr int32_t kSize = 20'000'000;
    Bitmap bitmap(kWide, kHigh);
    Canvas canvas(bitmap);
    canvas.SetPenMode(PenMode::NotXor);
    for (int step = 0; step < 40; ++step)
        for (int place : { 0, 1 })
            for (int width : { 2, 1 }) {
                // The outline through (30, 100), steep enough to cross every row: 20 degrees
                // above the ellipse's right end, in the upper half, moving down 3 rows a
                // step, or 10 degrees below it, in the lower half, moving by tens of rows.
                const double angle = (place == 0 ? -20 : 10) * std::numbers::pi / 180, r = kSize / 2;
                const int32_t shift = place == 0 ? 3 * step : 37 * (step % 3);
                const int32_t x1 = int32_t(std::lround(30 - r * std::cos(angle) - r));
                const int32_t y1 = int32_t(std::lround(100 - r * std::sin(angle) - r)) + shift;
                canvas.SetPenWidth(width);
                const Bitmap before = bitmap;
                canvas.Ellipse(x1, y1, x1 + kSize, y1 + kSize);
                Bitmap fresh = before;
                Canvas reference(fresh);
                reference.SetPenMode(PenMode::NotXor);
                reference.SetPenWidth(width);
                reference.Ellipse(x1, y1, x1 + kSize, y1 + kSize);
                ASSERT_FALSE(Same(fresh, before)) << "the figure must reach the bitmap";
                ASSERT_TRUE(Same(bitmap, fresh)) << "step " << step << " place " << place << " width " << width;
            }
}

TEST(Canvas, EmptyBitmapDrawsNothing)
{
    Bitmap bitmap;
    Canvas canvas(bitmap);
    canvas.MoveTo(0, 0);
    canvas.LineTo(10, 10);
    canvas.Ellipse(0, 0, 10, 10);
    EXPECT_TRUE(canvas.TakeDamage().Empty());
}

} // namespace
} // namespace rollograph

// ---------------------------------------------------------------------------------------
// Cover: the rectangles a repaint is handed must hold every pixel a figure changed.

namespace rollograph {
namespace {

::testing::AssertionResult CoversEveryChange(const Bitmap& before, const Bitmap& after, const ChangedRects& cover)
{
    for (const Rect& r : cover.Rects())
        if (r.left < 0 || r.top < 0 || r.right > after.Width() || r.bottom > after.Height())
            return ::testing::AssertionFailure() << "a rectangle reaches past the bitmap";
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x) {
            if (after.Pixel(x, y) == before.Pixel(x, y)) continue;
            const bool covered = std::any_of(cover.Rects().begin(), cover.Rects().end(), [&](const Rect& r) {
                return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            });
            if (!covered) return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") changed outside the cover";
        }
    return ::testing::AssertionSuccess();
}

class CanvasCover : public testing::TestWithParam<bool> { }; // ellipses?

TEST_P(CanvasCover, HoldsEveryChangedPixelInBothModes)
{
    for (const Figure& f : RandomFigures(600, GetParam(), kW, kH, 71))
        for (PenMode mode : { PenMode::NotXor, PenMode::Copy }) {
            Bitmap bitmap(kW, kH);
            if (mode == PenMode::Copy) Paint(bitmap, kBlue);
            const Bitmap before = bitmap;
            Canvas canvas(bitmap);
            ChangedRects cover;
            canvas.SetCover(&cover);
            canvas.SetPenMode(mode);
            canvas.SetPenColor(mode == PenMode::Copy ? kRed : kBlack);
            Draw(canvas, f);
            ASSERT_TRUE(CoversEveryChange(before, bitmap, cover)) << Describe(f);
        }
}

INSTANTIATE_TEST_SUITE_P(Canvas, CanvasCover, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& test) { return test.param ? "Ellipses" : "Lines"; });

// The figures of an animation frame on the 500 x 500 plane: a not-xor wheel's rim and a
// spoke across it are covered by far less than their boxes, erased and drawn a pixel away.
TEST(CanvasCover, FollowsAWheelsRimAndASpokesSlope)
{
    struct Case {
        const char* name;
        bool ellipse;
        int32_t x1, y1, x2, y2;
        int64_t most; // pixels the cover of both draws may hold
    };
    const Case cases[] = {
        { "wheel of radius 60", true, 346, 155, 466, 275, 120 * 120 / 3 },
        { "wheel of radius 25", true, 412, 207, 462, 257, 50 * 50 / 2 },
        { "spoke", false, 356, 186, 459, 250, 103 * 64 / 4 },
        { "steep spoke", false, 376, 166, 439, 269, 63 * 103 / 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap bitmap(500, 500);
        const Bitmap before = bitmap;
        Canvas canvas(bitmap);
        ChangedRects cover;
        canvas.SetCover(&cover);
        canvas.SetPenMode(PenMode::NotXor);
        canvas.SetPenWidth(2);
        for (int shift : { 0, 1 }) {
            if (c.ellipse) {
                canvas.Ellipse(c.x1 + shift, c.y1 + shift, c.x2 + shift, c.y2 + shift);
            } else {
                canvas.MoveTo(c.x1 + shift, c.y1);
                canvas.LineTo(c.x2 + shift, c.y2);
            }
        }
        EXPECT_TRUE(CoversEveryChange(before, bitmap, cover));
        int64_t area = 0;
        for (const Rect& r : cover.Rects()) area += r.Area();
        EXPECT_LE(area, c.most);
    }
}

// ---------------------------------------------------------------------------------------
// Gathering rectangles.

struct AddCase {
    const char* name;
    int most;
    std::vector<Rect> added;
    std::vector<Rect> held; // in any order
};

class ChangedRectsAdd : public testing::TestWithParam<AddCase> { };

TEST_P(ChangedRectsAdd, MergesOnlyWhatCostsNoPixels)
{
    const AddCase& c = GetParam();
    ChangedRects rects(c.most);
    for (const Rect& r : c.added) rects.Add(r);
    std::vector<Rect> held(rects.Rects().begin(), rects.Rects().end());
    const auto order = [](const Rect& a, const Rect& b) {
        return std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom);
    };
    std::vector<Rect> want = c.held;
    std::sort(held.begin(), held.end(), order);
    std::sort(want.begin(), want.end(), order);
    EXPECT_EQ(held, want);
    Rect bounds;
    for (const Rect& r : c.added)
        if (!r.Empty()) bounds = bounds.United(r);
    EXPECT_EQ(rects.Bounds(), bounds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedRectsAdd,
    testing::Values(
        AddCase { "EmptyIsIgnored", 24, { { 5, 5, 5, 9 }, { 3, 4, 2, 8 } }, { } },
        AddCase { "ContainedIsAbsorbed", 24, { { 0, 0, 10, 10 }, { 2, 2, 4, 4 } }, { { 0, 0, 10, 10 } } },
        AddCase { "ShiftedByAPixelMerges", 24, { { 0, 0, 10, 10 }, { 1, 1, 11, 11 } }, { { 0, 0, 11, 11 } } },
        AddCase { "TouchingInAColumnMerges", 24, { { 0, 0, 10, 5 }, { 0, 5, 10, 9 } }, { { 0, 0, 10, 9 } } },
        AddCase { "ApartStaySeparate", 24, { { 0, 0, 4, 4 }, { 10, 0, 14, 4 } }, { { 0, 0, 4, 4 }, { 10, 0, 14, 4 } } },
        AddCase { "DiagonalNeighboursStaySeparate", 24, { { 0, 0, 4, 4 }, { 4, 4, 8, 8 } },
                  { { 0, 0, 4, 4 }, { 4, 4, 8, 8 } } },
        AddCase { "AMergeThatGrowsMergesOn", 24, { { 0, 0, 4, 4 }, { 8, 0, 12, 4 }, { 0, 0, 12, 4 } },
                  { { 0, 0, 12, 4 } } },
        AddCase { "FullMergesTheCheapestPair", 2, { { 0, 0, 4, 4 }, { 100, 0, 104, 4 }, { 6, 0, 10, 4 } },
                  { { 0, 0, 10, 4 }, { 100, 0, 104, 4 } } },
        AddCase { "OneHoldsTheBounds", 1, { { 0, 0, 4, 4 }, { 100, 50, 104, 54 } }, { { 0, 0, 104, 54 } } }),
    [](const testing::TestParamInfo<AddCase>& test) { return std::string(test.param.name); });

} // namespace
} // namespace rollograph
