/*
 * Pins down how a bitmap lays out its pixels in memory, how resizing treats old and new pixels,
 * and when two bitmaps are equal. Pixels are written through raw row pointers and read back
 * through Pixel(), so the byte order and row padding are checked along with the values. The resize
 * tests stamp each pixel with its own coordinates first, which makes a pixel that lands in the
 * wrong row or column visible. Layout and resize cases are tables run as parameterized tests.
 */
#include "core/raster/bitmap.h"

#include <gtest/gtest.h>

namespace rollograph {
namespace {

struct StrideCase {
    int width;
    // Bytes per row: three per pixel, rounded up to a multiple of four. Width 5 needs 15 and takes
    // 16; width 4 needs exactly 12 and gets no padding.
    int stride;
};

class BitmapStride : public testing::TestWithParam<StrideCase> { };

TEST_P(BitmapStride, RowsArePaddedToWholeWords)
{
    const Bitmap bitmap(GetParam().width, 3);
    EXPECT_EQ(bitmap.Stride(), GetParam().stride);
    // Rows lie top-down and back to back, so row 2 starts two strides after the first byte.
    EXPECT_EQ(bitmap.Row(2) - bitmap.Bits(), 2 * GetParam().stride);
}

INSTANTIATE_TEST_SUITE_P(Widths, BitmapStride,
                         testing::Values(StrideCase { 1, 4 }, StrideCase { 2, 8 }, StrideCase { 3, 12 },
                                         StrideCase { 4, 12 }, StrideCase { 5, 16 }, StrideCase { 7, 24 },
                                         StrideCase { 500, 1500 }, StrideCase { 501, 1504 }),
                         [](const auto& test) { return "Width" + std::to_string(test.param.width); });

TEST(Bitmap, NewBitmapIsWhite)
{
    const Bitmap bitmap(5, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(bitmap.Pixel(x, y), 0xFFFFFFu) << x << "," << y;
}

TEST(Bitmap, PixelReadsBlueGreenRedBytesAsRedPlus256GreenPlus65536Blue)
{
    Bitmap bitmap(3, 2);
    uint8_t* p = bitmap.Row(1) + 3 * 2;
    p[0] = 0x11; // blue
    p[1] = 0x22; // green
    p[2] = 0x33; // red
    EXPECT_EQ(bitmap.Pixel(2, 1), 0x112233u);
    EXPECT_EQ(bitmap.Pixel(1, 1), 0xFFFFFFu);
}

// Marks every pixel with its own coordinates so that moved pixels show.
void Stamp(Bitmap& bitmap)
{
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            uint8_t* p = bitmap.Row(y) + 3 * x;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            // The constant red byte keeps the stamp of (0, 0) from reading as zero.
            p[2] = 7;
        }
}

// The value Pixel() returns for a stamped pixel: x is in the blue byte, so StampOf(2, 1) is
// 0x020107.
uint32_t StampOf(int x, int y) { return 7u | static_cast<uint32_t>(y) << 8 | static_cast<uint32_t>(x) << 16; }

struct ResizeCase {
    int w0, h0, w1, h1;
};

class BitmapResize : public testing::TestWithParam<ResizeCase> { };

TEST_P(BitmapResize, KeepsTopLeftPixelsAndWhitensNewOnes)
{
    const ResizeCase c = GetParam();
    Bitmap bitmap(c.w0, c.h0);
    Stamp(bitmap);
    bitmap.SetSize(c.w1, c.h1);
    // Fatal checks, because the loops below read pixels up to the requested size.
    ASSERT_EQ(bitmap.Width(), c.w1);
    ASSERT_EQ(bitmap.Height(), c.h1);
    // Going from 5x3 to 2x6 changes the stride from 16 to 8, so kept rows must move: rows 0 to 2
    // keep columns 0 and 1, and rows 3 to 5 are white.
    for (int y = 0; y < c.h1; ++y)
        for (int x = 0; x < c.w1; ++x)
            EXPECT_EQ(bitmap.Pixel(x, y), x < c.w0 && y < c.h0 ? StampOf(x, y) : 0xFFFFFFu) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Sizes, BitmapResize,
                         testing::Values(ResizeCase { 3, 2, 6, 5 },  // grow both
                                         ResizeCase { 6, 5, 3, 2 },  // shrink both
                                         ResizeCase { 5, 3, 2, 6 },  // narrower, taller
                                         ResizeCase { 2, 6, 5, 3 },  // wider, shorter
                                         ResizeCase { 4, 4, 5, 4 },  // stride changes
                                         ResizeCase { 4, 4, 4, 4 }),
                         [](const auto& test) {
                             const ResizeCase& c = test.param;
                             return "From" + std::to_string(c.w0) + "x" + std::to_string(c.h0) + "To" +
                                    std::to_string(c.w1) + "x" + std::to_string(c.h1);
                         }); // same size

TEST(Bitmap, ShrinkingThenGrowingForgetsTheCutPixels)
{
    Bitmap bitmap(4, 4);
    Stamp(bitmap);
    bitmap.SetSize(2, 2);
    bitmap.SetSize(4, 4);
    EXPECT_EQ(bitmap.Pixel(1, 1), StampOf(1, 1));
    EXPECT_EQ(bitmap.Pixel(3, 1), 0xFFFFFFu);
    EXPECT_EQ(bitmap.Pixel(1, 3), 0xFFFFFFu);
}

TEST(Bitmap, ZeroOrNegativeSizeGivesAnEmptyBitmap)
{
    for (const auto& [w, h] : { std::pair { 0, 5 }, std::pair { 5, 0 }, std::pair { -3, 4 }, std::pair { 4, -1 } }) {
        // Starts non-empty, so one bad dimension must clear both: 5x0 ends with width 0 too.
        Bitmap bitmap(3, 3);
        bitmap.SetSize(w, h);
        EXPECT_EQ(bitmap.Width(), 0);
        EXPECT_EQ(bitmap.Height(), 0);
        EXPECT_EQ(bitmap, Bitmap());
    }
}

TEST(Bitmap, EmptyBitmapGrowsAllWhite)
{
    Bitmap bitmap;
    bitmap.SetSize(2, 2);
    EXPECT_EQ(bitmap, Bitmap(2, 2));
    EXPECT_EQ(bitmap.Pixel(1, 1), 0xFFFFFFu);
}

TEST(Bitmap, EqualityComparesPixelsAndSize)
{
    Bitmap a(3, 3), b(3, 3);
    EXPECT_EQ(a, b);
    // Byte 8 is the red byte of pixel (2, 2), the last one before the padding.
    b.Row(2)[8] = 0;
    EXPECT_NE(a, b);
    EXPECT_NE(Bitmap(3, 4), Bitmap(4, 3));
}

TEST(Bitmap, PaddingDoesNotDependOnHistory)
{
    // Bytes past the last pixel of a row are the same whether the row was cut from a wider
    // one or made at this width, so equal pictures compare equal.
    Bitmap wide(5, 2), direct(3, 2);
    // At width 5, bytes 9 to 11 of a row hold the pixel at x = 3; at width 3 they become padding.
    wide.SetSize(3, 2);
    EXPECT_EQ(wide, direct);
}

} // namespace
} // namespace rollograph
