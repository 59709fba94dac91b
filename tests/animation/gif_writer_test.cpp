// The GIF writer on small pictures: the rectangle each frame carries, transparency for what did
// not change, the palette and its local tables, and what it refuses.

#include "animation_testing.h"

#include "core/animation/animation_recipe.h"
#include "core/animation/gif_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace rollograph {
namespace {

using testing::GifPlayer;

constexpr TColor kWhite { 255, 255, 255 }, kBlack { 0, 0, 0 }, kRed { 255, 0, 0 }, kGreen { 0, 200, 0 };

// A picture from rows of letters: '.' white, 'k' black, 'r' red, 'g' green.
Bitmap Picture(std::initializer_list<std::string_view> rows)
{
    static const std::map<char, TColor> colours { { '.', kWhite }, { 'k', kBlack }, { 'r', kRed }, { 'g', kGreen } };
    Bitmap b(static_cast<int>(rows.begin()->size()), static_cast<int>(rows.size()));
    int y = 0;
    for (const std::string_view row : rows) {
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            const TColor c = colours.at(row[static_cast<std::size_t>(x)]);
            uint8_t* p = b.Row(y) + 3 * x;
            p[0] = c.B;
            p[1] = c.G;
            p[2] = c.R;
        }
        ++y;
    }
    return b;
}

// A picture of `count` different colours, one a pixel, in rows of 16.
Bitmap Colourful(int count, int shift = 0)
{
    Bitmap b(16, (count + 15) / 16);
    for (int i = 0; i < count; ++i) {
        uint8_t* p = b.Row(i / 16) + 3 * (i % 16);
        p[0] = static_cast<uint8_t>(i + shift);
        p[1] = static_cast<uint8_t>((i + shift) >> 8);
        p[2] = 7;
    }
    return b;
}

// Writes `pictures` as frames of 20 ms; the GIF's bytes.
std::string Gif(const std::vector<Bitmap>& pictures, std::span<const TColor> inks = {}, std::string_view comment = {})
{
    std::ostringstream out;
    GifWriter gif(out, 1, 50, comment, inks);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        gif.Frame({ pictures[i], static_cast<int64_t>(i), static_cast<int64_t>(i), 1, i + 1 == pictures.size() });
    gif.Finish();
    return out.str();
}

// Decodes `bytes` and checks that frame i shows pictures[i].
void ExpectFrames(GifPlayer& gif, const std::vector<Bitmap>& pictures)
{
    ASSERT_EQ(gif.Fault(), "");
    ASSERT_EQ(gif.Count(), static_cast<int>(pictures.size()));
    for (int i = 0; i < gif.Count(); ++i) {
        ASSERT_TRUE(gif.Show(i));
        std::string where;
        EXPECT_TRUE(gif.Shows(pictures[static_cast<std::size_t>(i)], 1, where)) << "frame " << i << " at " << where;
    }
}

struct Rect {
    int x, y, width, height;
    bool operator==(const Rect&) const = default;
};

Rect RectOf(const GifPlayer& gif, int i)
{
    const GifImageDesc& d = gif.Desc(i);
    return { d.Left, d.Top, d.Width, d.Height };
}

TEST(GifWriter, EachFrameCarriesOnlyTheRectangleThatChanged)
{
    const std::vector<Bitmap> pictures {
        Picture({ "....", ".k..", "...." }),
        Picture({ "....", ".k..", "...r" }),  // one pixel
        Picture({ "....", ".k..", "...r" }),  // nothing: one transparent pixel
        Picture({ "g...", ".k..", "...." }),  // two corners: the whole, the middle kept
    };
    GifPlayer gif(Gif(pictures));
    ExpectFrames(gif, pictures);
    EXPECT_EQ(RectOf(gif, 0), (Rect { 0, 0, 4, 3 }));
    EXPECT_EQ(RectOf(gif, 1), (Rect { 3, 2, 1, 1 }));
    EXPECT_EQ(RectOf(gif, 2), (Rect { 0, 0, 1, 1 }));
    EXPECT_EQ(RectOf(gif, 3), (Rect { 0, 0, 4, 3 }));
    EXPECT_EQ(gif.Control(0).TransparentColor, NO_TRANSPARENT_COLOR);
    EXPECT_EQ(gif.Index(2, 0, 0), gif.Control(2).TransparentColor);
    EXPECT_EQ(gif.Index(3, 1, 1), gif.Control(3).TransparentColor);
    EXPECT_NE(gif.Index(3, 0, 0), gif.Control(3).TransparentColor);
    for (int i = 0; i < gif.Count(); ++i) EXPECT_EQ(gif.Control(i).DisposalMode, DISPOSE_DO_NOT) << i;
}

TEST(GifWriter, ThePaletteHoldsWhatTheInksCanMakeOfTheFirstFrame)
{
    // White, and what red and black drawn by inverting or copying make of it: red, black and
    // cyan. Four colours and the transparent entry: a table of 8, no local table after.
    const TColor inks[] { kRed, kBlack };
    const std::vector<Bitmap> pictures { Picture({ "...", "..." }), Picture({ "r..", ".k." }), Picture({ "rk.", "k.r" }) };
    GifPlayer gif(Gif(pictures, inks));
    ExpectFrames(gif, pictures);
    EXPECT_EQ(gif.GlobalColours(), 8);
    for (int i = 1; i < gif.Count(); ++i) EXPECT_EQ(gif.Desc(i).ColorMap, nullptr) << i;
}

TEST(GifWriter, AColourOutsideThePaletteComesWithALocalTable)
{
    const std::vector<Bitmap> pictures { Picture({ "...", "..." }), Picture({ "g..", "..." }), Picture({ "g..", "..k" }),
                                         Picture({ "...", "..k" }) };
    GifPlayer gif(Gif(pictures));
    ExpectFrames(gif, pictures);
    EXPECT_EQ(gif.GlobalColours(), 2);  // white and the transparent entry
    EXPECT_NE(gif.Desc(1).ColorMap, nullptr);
    EXPECT_NE(gif.Desc(2).ColorMap, nullptr);
    // Back to white only: the global table serves again.
    EXPECT_EQ(gif.Desc(3).ColorMap, nullptr);
}

TEST(GifWriter, AFullTableTakesAnIndexTheFrameDoesNotDrawForTransparency)
{
    // 256 colours: the table is full, but the frame draws only two of them.
    std::vector<Bitmap> pictures { Colourful(256), Colourful(256) };
    auto swap = [&](int a, int b) {
        uint8_t* p = pictures[1].Row(0) + 3 * a;
        uint8_t* q = pictures[1].Row(0) + 3 * b;
        std::swap_ranges(p, p + 3, q);
    };
    swap(0, 5);
    GifPlayer gif(Gif(pictures));
    ExpectFrames(gif, pictures);
    EXPECT_EQ(gif.GlobalColours(), 256);
    EXPECT_EQ(RectOf(gif, 1), (Rect { 0, 0, 6, 1 }));
    const int transparent = gif.Control(1).TransparentColor;
    EXPECT_NE(gif.Index(1, 0, 0), transparent);
    EXPECT_NE(gif.Index(1, 5, 0), transparent);
}

TEST(GifWriter, AFrameThatDrawsEveryIndexWritesItsKeptPixelsAsTheyAre)
{
    // 256 colours and a row more of the first: the next frame moves every colour on by one and
    // changes one pixel of the last row, so no index is left for transparency.
    std::vector<Bitmap> pictures { Bitmap(16, 17), Bitmap(16, 17) };
    for (int i = 0; i < 16 * 17; ++i) {
        const int first = i < 256 ? i : 0, second = i < 256 ? (i + 1) % 256 : (i == 256 ? 1 : 0);
        uint8_t* p = pictures[0].Row(i / 16) + 3 * (i % 16);
        uint8_t* q = pictures[1].Row(i / 16) + 3 * (i % 16);
        p[0] = static_cast<uint8_t>(first);
        q[0] = static_cast<uint8_t>(second);
        p[2] = q[2] = 7;
    }
    GifPlayer gif(Gif(pictures));
    ExpectFrames(gif, pictures);
    EXPECT_EQ(gif.GlobalColours(), 256);
    EXPECT_EQ(RectOf(gif, 1), (Rect { 0, 0, 16, 17 }));
    EXPECT_EQ(gif.Control(1).TransparentColor, NO_TRANSPARENT_COLOR);
}

// Noise of `colours` colours over 300 x 200 pixels, a new pattern for each `seed`: the codes
// fill the table many times over.
Bitmap Noise(int colours, uint32_t seed)
{
    Bitmap b(300, 200);
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int c = static_cast<int>((seed >> 16) % static_cast<uint32_t>(colours));
            uint8_t* p = b.Row(y) + 3 * x;
            p[0] = static_cast<uint8_t>(c);
            p[1] = 0;
            p[2] = 9;
        }
    }
    return b;
}

class GifCodes : public ::testing::TestWithParam<int> { };

TEST_P(GifCodes, EveryCodeWidthAndAFullTableDecodeToThePictures)
{
    // The first frame, then one that changes most pixels: its codes start as narrow as the
    // colours allow and the table is cleared whenever it fills.
    const std::vector<Bitmap> pictures { Noise(GetParam(), 1), Noise(GetParam(), 2), Noise(GetParam(), 2) };
    GifPlayer gif(Gif(pictures));
    ASSERT_EQ(gif.Fault(), "");
    ExpectFrames(gif, pictures);
}

INSTANTIATE_TEST_SUITE_P(Colours, GifCodes, ::testing::Values(1, 2, 3, 5, 8, 17, 64, 200, 255));

TEST(GifWriter, MoreThan256ColoursAreRefused)
{
    for (const auto& [pictures, message] :
         { std::pair { std::vector { Colourful(257) }, "frame 1 has more than 256 colours" },
           std::pair { std::vector { Colourful(200), Colourful(200, 100) }, "frame 2 brings more than 256 colours" } }) {
        std::ostringstream out;
        GifWriter gif(out, 1, 50, {}, {});
        try {
            for (std::size_t i = 0; i < pictures.size(); ++i)
                gif.Frame({ pictures[i], static_cast<int64_t>(i), static_cast<int64_t>(i), 1, false });
            ADD_FAILURE() << "not refused: " << message;
        } catch (const AnimationError& e) {
            EXPECT_EQ(e.what(), "the GIF could not be written: " + std::string(message));
        }
    }
}

TEST(GifWriter, AFailedStreamStopsItAtTheNextFrame)
{
    std::ostringstream out;
    GifWriter gif(out, 1, 50, {}, {});
    const Bitmap picture = Picture({ "..", ".." });
    gif.Frame({ picture, 0, 0, 1, false });
    out.setstate(std::ios::badbit);
    EXPECT_THROW(gif.Frame({ picture, 1, 1, 1, false }), AnimationError);
}

TEST(GifWriter, ALongCommentGoesInSubBlocksAndReadsBack)
{
    std::string recipe = "rollograph-recipe 1\n# " + std::string(600, 'x') + "\n";
    const std::string bytes = Gif({ Picture({ "." }) }, {}, recipe);
    std::string why;
    EXPECT_EQ(FindAnimationRecipeText(bytes, why).value_or(why), recipe);
}

} // namespace
} // namespace rollograph
