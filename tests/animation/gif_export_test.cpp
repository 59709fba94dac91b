// Saved GIFs against the plane: every decoded frame equals the plane at that frame, for the
// gallery figures and a figure with toggles and nested commands during its animation; the
// timing, the loop and the recipe; the size against gifsicle's; what is refused.

#include "animation_testing.h"

#include "core/animation/animation_recipe.h"
#include "core/animation/frame_schedule.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace rollograph {
namespace {

using testing::ForEachFrame;
using testing::GifPlayer;
using testing::HaveProgram;
using testing::RecipeOf;
using testing::RunProgram;
using testing::Save;
using testing::ShortFigure;
using support::TempFolder;

// One recipe and the name its test instance carries; gtest puts the name into the test's own, so
// it must be unique within the list and hold only letters, digits and underscores.
struct Figure {
    const char* name;
    std::string recipe;
};

std::vector<Figure> Figures()
{
    return {
        { "OutsideOutside", RecipeOf({ "SetUvnitrR2", "EditR0=8", "EditR1=4", "EditR2=2", "EditP=1.8", "EditV2=2", "Setting", "Start" }) },
        { "OutsideInside", RecipeOf({ "Setting", "Start" }) },
        { "InsideOutside", RecipeOf({ "SetUvnitrR1", "SetUvnitrR2", "EditR0=15", "EditR1=5", "EditR2=2", "EditP=2", "EditV2=4", "Setting", "Start" }) },
        { "InsideInside", RecipeOf({ "SetUvnitrR1", "EditR0=20", "EditR1=7.5", "EditR2=2.5", "EditP=1.4", "EditV2=3", "EditN=3", "Setting", "Start" }) },
        // Toggles and the slider in the waits, a second animation started inside one (which
        // takes its circles over), a set-up inside that one, which ends both, then a third
        // animation with a fourth inside it, ended by a picture.
        { "NestedCommands", RecipeOf({ "EditN=0.5", "Setting", "Start", "@5:SetUvnitrR1", "@9:TrackBar1=4", "@12:SetUvnitrR1",
                                       "@20:SetSmysl2", "@20:Start", "@20:@3:SetUvnitrR2", "@20:@40:EditR2=2",
                                       "@20:@40:Setting", "Start", "@10:Start", "@10:@25:Picture" }) },
        // Two top-level animations, the second continuing the first.
        { "StartTwice", RecipeOf({ "EditN=0.1", "Setting", "Start", "TrackBar1=10", "Start" }) },
    };
}

class GifFrames : public ::testing::TestWithParam<Figure> { };

// Decodes the saved GIF and replays the same recipe side by side: the replay hands over the plane
// frame by frame, and the GIF is advanced one frame for each.
TEST_P(GifFrames, EachDecodedFrameIsThePlaneAtThatFrame)
{
    const std::string recipe = GetParam().recipe;
    GifPlayer gif(Save(recipe, AnimationFormat::Gif));
    // A decoding fault ends the test here with its text in the message, before frames are
    // compared.
    ASSERT_EQ(gif.Fault(), "");
    ASSERT_TRUE(gif.LoopsForever());

    int shown = 0;
    const int64_t frames = ForEachFrame(recipe, [&](const Bitmap& plane, int64_t index) {
        // An ASSERT inside the callback leaves only the callback, not the test. The replay goes
        // on, and this check keeps each later call from asking for a GIF frame past the end.
        ASSERT_LT(shown, gif.Count());
        ASSERT_TRUE(gif.Show(shown));
        std::string where;
        EXPECT_TRUE(gif.Shows(plane, 1, where)) << "frame " << index << " differs at " << where;
        ++shown;
    });
    // The walk alone would not notice extra frames at the end of the GIF; comparing the counts
    // does.
    EXPECT_EQ(gif.Count(), frames);
}

INSTANTIATE_TEST_SUITE_P(Figures, GifFrames, ::testing::ValuesIn(Figures()),
                         [](const ::testing::TestParamInfo<Figure>& test) { return std::string(test.param.name); });

// The frames the encoders are given are the ones the twin pictures: the plane stopped at
// frame K by "@K:Picture" (nested: "@K:@J:Picture"), and the plane before and after.
TEST(GifFrames, FramesAreThePicturesTheReplayStopsAt)
{
    // Runs the recipe in a session of its own and returns the picture by value, so the bitmap
    // outlives the session it was drawn in.
    const auto plane = [](std::string recipeText) {
        std::string why;
        Session session;
        EXPECT_TRUE(RunRecipe(session, *ReadRecipe(recipeText, why), why)) << why;
        return session.mechanism().Draw2D.Image();
    };
    const auto frames = [](const std::string& recipe) {
        std::vector<Bitmap> all;
        ForEachFrame(recipe, [&](const Bitmap& p, int64_t) { all.push_back(p); });
        return all;
    };

    const std::vector<Bitmap> single = frames(ShortFigure());
    // Must hold before the indexing below, which goes up to 100: index 0 is the start picture, 1
    // to 100 are the animation's frames and 101 is the finished picture.
    ASSERT_EQ(single.size(), 102u);
    // The start picture is what the plane shows after the set-up alone, so the recipe here has no
    // Start.
    EXPECT_EQ(single.front(), plane(RecipeOf({ "EditN=0.25", "Setting" })));
    // Index and frame number agree because the start picture takes index 0. The values cover both
    // ends of the animation, 1 and 100, and two frames between.
    for (const int k : { 1, 2, 50, 100 })
        EXPECT_EQ(single[static_cast<std::size_t>(k)], plane(ShortFigure() + "@" + std::to_string(k) + ":Picture\n")) << k;
    EXPECT_EQ(single.back(), plane(ShortFigure()));

    // The start picture, frames 1 to 10, then the nested animation's frames from index 11.
    const std::string nested = ShortFigure("0.05") + "@10:Start\n";
    // The outer animation stops giving frames at 10, where the nested one takes over. Nested frame
    // J is therefore at index 10 + J, and @10:@3 is looked up at 13.
    const std::vector<Bitmap> both = frames(nested);
    EXPECT_EQ(both[10], plane(ShortFigure("0.05") + "@10:Picture\n"));
    EXPECT_EQ(both[13], plane(nested + "@10:@3:Picture\n"));
}

// The delays of the frames of `bytes`, in hundredths.
std::vector<int> Delays(const GifPlayer& gif)
{
    std::vector<int> delays;
    for (int i = 0; i < gif.Count(); ++i) delays.push_back(gif.Control(i).DelayTime);
    return delays;
}

// A frame's delay comes from the slider as it stood when the frame was shown, so a move during
// frame 8's wait changes frame 9 and not frame 8.
TEST(GifTiming, DelaysFollowTheSliderAndTheLastFrameHoldsASecond)
{
    // The slider moves to 4 in frame 8's wait: from frame 9 on, frames last 80 ms.
    const std::string recipe = RecipeOf({ "EditN=0.05", "Setting", "Start", "@8:TrackBar1=4" });
    // The callback does nothing: the replay is run only for the number of frames it returns.
    const int64_t frames = ForEachFrame(recipe, [](const Bitmap&, int64_t) { });
    GifPlayer gif(Save(recipe, AnimationFormat::Gif));
    ASSERT_EQ(gif.Fault(), "");
    ASSERT_EQ(gif.Count(), frames);
    // Every frame gets 8 hundredths first, then the first nine are set back to 2 and the last to
    // 100. Slider 4 means 4 ticks of a fiftieth of a second, which is 80 ms.
    std::vector<int> expected(static_cast<std::size_t>(frames), 8);
    std::fill_n(expected.begin(), 9, 2);  // the start picture and frames 1 to 8
    expected.back() = 100;
    EXPECT_EQ(Delays(gif), expected);
}

TEST(GifTiming, ACapShowsEveryKthFrameWithTheFirstAndTheLast)
{
    // 102 frames of 20 ms, 101 before the last; 0.5 s holds 25 of them, so every 5th is shown.
    AnimationOptions options;
    options.timing.seconds = 0.5;
    const std::string recipe = ShortFigure();
    GifPlayer gif(Save(recipe, AnimationFormat::Gif, options));
    ASSERT_EQ(gif.Fault(), "");
    // Indices 0, 5, ... 100 make 21 frames, and the finished picture at 101 is the 22nd. Every 4th
    // would make 26 frames of one tick, over the 25 that half a second allows.
    ASSERT_EQ(gif.Count(), 22);
    int shown = 0;
    // Two counters run here: index counts every frame of the replay, shown only those the GIF
    // kept, so shown moves on only after the stride test.
    ForEachFrame(recipe, [&](const Bitmap& plane, int64_t index) {
        if (index % 5 != 0 && index != 101) return;
        ASSERT_TRUE(gif.Show(shown));
        std::string where;
        EXPECT_TRUE(gif.Shows(plane, 1, where)) << "frame " << index << " at " << where;
        // A shown frame keeps its own 2 hundredths and does not take on the time of the four
        // skipped after it; that is how the cap shortens the GIF.
        EXPECT_EQ(gif.Control(shown).DelayTime, index == 101 ? 100 : 2);
        ++shown;
    });
    EXPECT_EQ(shown, 22);
}

// GIF delays are whole hundredths, so a thirtieth of a second does not fit. Rounding the end times
// gives 3, 7, 10, 13, 17, and the delays are their differences: 3, 4, 3, 3, 4. The ten frames
// before the last add up to 33; rounding each delay by itself would give 30.
TEST(GifTiming, AFrameRateRoundsEachFramesEndsSoTheWholeKeepsItsLength)
{
    AnimationOptions options;
    options.timing.fps = 30;
    GifPlayer gif(Save(ShortFigure("0.02"), AnimationFormat::Gif, options));  // 9 frames, 11 in all
    ASSERT_EQ(gif.Fault(), "");
    // Ends at 3.33, 6.67, 10, ... hundredths, each rounded; then a second.
    EXPECT_EQ(Delays(gif), (std::vector<int> { 3, 4, 3, 3, 4, 3, 3, 4, 3, 3, 100 }));
}

TEST(GifScale, TwiceTheSizeShowsEachPixelAsASquare)
{
    AnimationOptions options;
    options.scale = 2;
    const std::string recipe = ShortFigure("0.02");
    GifPlayer gif(Save(recipe, AnimationFormat::Gif, options));
    ASSERT_EQ(gif.Fault(), "");
    // The plane is 500 pixels wide, so scale 2 makes 1000.
    ASSERT_EQ(gif.Width(), 1000);
    int shown = 0;
    ForEachFrame(recipe, [&](const Bitmap& plane, int64_t index) {
        ASSERT_TRUE(gif.Show(shown++));
        std::string where;
        EXPECT_TRUE(gif.Shows(plane, 2, where)) << "frame " << index << " at " << where;
    });
}

TEST(GifFile, CarriesItsRecipeAndChangesOnlyWhatMoved)
{
    const std::string recipe = ShortFigure();
    const std::string bytes = Save(recipe, AnimationFormat::Gif);
    std::string why;
    // If no recipe is found, the reason takes its place in the comparison, so the failure message
    // says why.
    EXPECT_EQ(FindAnimationRecipeText(bytes, why).value_or(why), recipe);

    GifPlayer gif(bytes);
    ASSERT_EQ(gif.Fault(), "");
    // The plane's colours and all inverting draws make of them fit one global table.
    EXPECT_LE(gif.GlobalColours(), 32);
    // Starts at 1 because the first frame has no earlier one to differ from. Each later frame must
    // use the global colour table, having none of its own, and cover less than a quarter of the
    // plane, 62,500 pixels.
    for (int i = 1; i < gif.Count(); ++i) {
        EXPECT_EQ(gif.Desc(i).ColorMap, nullptr) << i;
        EXPECT_LT(gif.Desc(i).Width * gif.Desc(i).Height, 500 * 500 / 4) << i;
    }
}

struct SizeCase {
    const char* name;
    std::string recipe;
    int scale;
};

class GifSize : public ::testing::TestWithParam<SizeCase> { };

// The bound is one-sided: a reference of 100,000 bytes allows up to 103,000, and any smaller file
// passes.
TEST_P(GifSize, WithinThreePercentOfWhatGifsicleMakesOfTheSameFrames)
{
    if (!HaveProgram("gifsicle")) GTEST_SKIP() << "gifsicle is not installed (Debian gifsicle; ./dev installs it)";
    AnimationOptions options;
    options.scale = GetParam().scale;
    const std::string ours = Save(GetParam().recipe, AnimationFormat::Gif, options);
    TempFolder dir;
    const std::string file = dir.File("ours.gif", ours), theirs = dir.File("theirs.gif");
    // Starts as a failure, so a run that never sets the status cannot pass for a success.
    int status = -1;
    // --unoptimize first expands our frames to full pictures, so that -O3 works from the frames
    // themselves and not from the rectangles already cut for them. The quotes keep a path with
    // spaces in one piece.
    RunProgram("gifsicle --no-warnings --unoptimize -O3 '" + file + "' -o '" + theirs + "'", &status);
    ASSERT_EQ(status, 0);
    const auto reference = static_cast<std::size_t>(std::filesystem::file_size(theirs));
    ASSERT_GT(reference, 0u);
    EXPECT_LE(static_cast<double>(ours.size()), 1.03 * static_cast<double>(reference))
        << ours.size() << " bytes against " << reference;
}

INSTANTIATE_TEST_SUITE_P(
    Figures, GifSize,
    ::testing::Values(SizeCase { "Default", RecipeOf({ "Setting", "Start" }), 1 },
                      SizeCase { "DefaultTwice", RecipeOf({ "Setting", "Start" }), 2 },
                      SizeCase { "InsideInside", RecipeOf({ "SetUvnitrR1", "SetUvnitrR2", "Setting", "Start" }), 1 }),
    [](const ::testing::TestParamInfo<SizeCase>& test) { return std::string(test.param.name); });

// What cannot be saved is refused before a byte is written.
struct Refusal {
    const char* name;
    std::string recipe;
    AnimationOptions options;
    std::string why;
};

class Refused : public ::testing::TestWithParam<Refusal> { };

// All four formats must give the same reason word for word, so the text cannot depend on the
// encoder. The file and the reason are new for each format, so nothing carries over from the one
// before.
TEST_P(Refused, WithAReasonAndNothingWritten)
{
    for (const AnimationFormat format : { AnimationFormat::Gif, AnimationFormat::WebM, AnimationFormat::Mp4, AnimationFormat::Svg }) {
        MemoryFile out;
        std::string why;
        EXPECT_FALSE(SaveAnimation(GetParam().recipe, format, GetParam().options, out, why));
        EXPECT_EQ(why, GetParam().why);
        EXPECT_EQ(out.Size(), 0u);
    }
}

// Zero seconds means no cap, and zero fps keeps the slider's pace, so each case can set one bad
// value and leave the others valid.
AnimationOptions Options(double seconds, int fps, int scale)
{
    AnimationOptions o;
    o.timing = { seconds, fps };
    o.scale = scale;
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    ::testing::Values(Refusal { "SetUpOnly", RecipeOf({ "Setting" }), {}, std::string(kNoAnimationFrames) },
                      Refusal { "StartBeforeAnySetUp", RecipeOf({ "Start" }), {}, std::string(kNoAnimationFrames) },
                      Refusal { "SpeedZero", RecipeOf({ "EditV1=0", "Setting", "Start" }), {}, std::string(kNoAnimationFrames) },
                      Refusal { "NotARecipe", "hello\n", {}, "line 1: not a recipe: the first line must be 'rollograph-recipe 1'" },
                      Refusal { "FrameNeverComes", RecipeOf({ "Setting", "Start", "@500:Start" }), {},
                                "line 4: frame 500 never comes: that animation ended at frame 400" },
                      Refusal { "ScaleThree", ShortFigure(), Options(0, 0, 3), "the scale must be 1 or 2" },
                      Refusal { "FrameRateOver50", ShortFigure(), Options(0, 51, 1), "the frame rate must be 1 to 50 frames a second" },
                      Refusal { "NegativeLength", ShortFigure(), Options(-1, 0, 1),
                                "the length must be a number of seconds from 0 (no limit) to 10000000" }),
    [](const ::testing::TestParamInfo<Refusal>& test) { return std::string(test.param.name); });

// A file that stops taking bytes part-way (a full disk): every format stops there and says so.
TEST(FileRefused, EveryFormatStopsAtTheRefusedWrite)
{
    const struct {
        AnimationFormat format;
        // How many bytes the file takes before it refuses; the size check below confirms that it
        // never holds more.
        uint64_t room;
        const char* why;
    } cases[] = {
        { AnimationFormat::Gif, 1000, "the GIF could not be written: the file cannot be written" },
        { AnimationFormat::WebM, 1000, "the VP9 video could not be written: the file cannot be written" },
        { AnimationFormat::Mp4, 1000, "the H.264 video could not be written: the file cannot be written" },
        { AnimationFormat::Svg, 100, "the SVG could not be written: the file cannot be written" },
    };
    for (const auto& c : cases) {
        testing::FullFile out(c.room);
        std::string why;
        EXPECT_FALSE(SaveAnimation(ShortFigure(), c.format, {}, out, why)) << AnimationExtension(c.format);
        EXPECT_EQ(why, c.why);
        EXPECT_LE(out.Size(), c.room);
    }
}

TEST(AnimationFormat, ComesFromTheFileNamesExtensionInAnyCase)
{
    // Only the last extension counts, and it needs its dot: "gif" alone and "figure.gif.txt" give
    // no format, while the dot in the folder name "a.b" does no harm.
    const std::pair<const char*, std::optional<AnimationFormat>> cases[] = {
        { "figure.gif", AnimationFormat::Gif }, { "/tmp/a.b/Figure.WebM", AnimationFormat::WebM },
        { "x.MP4", AnimationFormat::Mp4 },      { "drawn.svg", AnimationFormat::Svg },
        { "figure.png", std::nullopt },         { "gif", std::nullopt },
        { "figure.gif.txt", std::nullopt },     { "", std::nullopt },
    };
    for (const auto& [name, format] : cases) {
        EXPECT_EQ(AnimationFormatForName(name), format) << name;
        if (format) {
            // The way back: the extension given for a format must lead to that same format when
            // put after a name.
            EXPECT_EQ(AnimationFormatForName("f" + std::string(AnimationExtension(*format))), format);
        }
    }
}

TEST(GifProgress, ACancelThrownFromTheProgressLeavesTheSave)
{
    // Not derived from std::exception, so a handler for that type inside the save would not stop
    // it.
    struct Cancel { };
    struct Progress final : AnimationProgress {
        int64_t counted = -1, reports = 0;
        void Counted(int64_t frames) override { counted = frames; }
        void Frames(int64_t) override
        {
            // Reports count only once the total is known, since the first condition stops the
            // increment while counted is still -1. The third report after that throws, part-way
            // through the save.
            if (counted >= 0 && ++reports == 3) throw Cancel {};
        }
    } progress;
    MemoryFile out;
    std::string why;
    EXPECT_THROW(SaveAnimation(ShortFigure(), AnimationFormat::Gif, {}, out, why, &progress), Cancel);
    // The total leaves out the start and finished pictures: 100, where the replay hands over 102.
    EXPECT_EQ(progress.counted, 100);
}

} // namespace
} // namespace rollograph
