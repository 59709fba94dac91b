// Saved WebM and MP4 videos as ffprobe and ffmpeg read them: codec, size, frames and length
// as the timing rule says, the index in front of an MP4, decoded frames close to the plane's,
// the recipe in the "comment" tag.

#include "animation_testing.h"

#include "core/animation/animation_recipe.h"
#include "core/animation/frame_schedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace rollograph {
namespace {

using testing::ForEachFrame;
using testing::HaveProgram;
using testing::RunProgram;
using testing::Save;
using testing::ShortFigure;
using support::TempFolder;

struct Video {
    AnimationFormat format;
    const char* extension;
    const char* codec;
    int scale;
};

std::string Name(const ::testing::TestParamInfo<Video>& info)
{
    return std::string(info.param.extension) + "_scale" + std::to_string(info.param.scale);
}

class VideoExport : public ::testing::TestWithParam<Video> {
protected:
    void SetUp() override
    {
        for (const char* program : { "ffprobe", "ffmpeg" })
            if (!HaveProgram(program)) GTEST_SKIP() << program << " is not installed (Debian ffmpeg; ./dev installs it)";
    }
    // Saves `recipe` into a file of the folder; its path.
    std::string SaveFile(const std::string& recipe, const AnimationOptions& options = {})
    {
        AnimationOptions o = options;
        o.scale = GetParam().scale;
        return dir_.File(std::string("video.") + GetParam().extension, Save(recipe, GetParam().format, o));
    }
    TempFolder dir_;
};

// ffprobe's "-of flat" lines as keys and values, quotes taken off.
std::map<std::string, std::string> Probe(const std::string& path)
{
    std::map<std::string, std::string> values;
    std::istringstream lines(RunProgram("ffprobe -v error -count_frames -show_streams -show_format -of flat '" + path + "'"));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string value = line.substr(eq + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        values[line.substr(0, eq)] = value;
    }
    return values;
}

TEST_P(VideoExport, FfprobeReadsCodecSizeFramesAndLength)
{
    // 43 frames (41 drawn) of 20 ms, the last held a second: 42 * 0.02 + 1 = 1.84 s.
    std::map<std::string, std::string> probe = Probe(SaveFile(ShortFigure("0.1")));
    const std::string side = std::to_string(500 * GetParam().scale);
    EXPECT_EQ(probe["streams.stream.0.codec_name"], GetParam().codec);
    EXPECT_EQ(probe["streams.stream.0.width"], side);
    EXPECT_EQ(probe["streams.stream.0.height"], side);
    EXPECT_EQ(probe["streams.stream.0.pix_fmt"], "yuv420p");
    EXPECT_EQ(probe["streams.stream.0.nb_read_frames"], "43");
    EXPECT_NEAR(std::stod(probe["format.duration"]), 1.84, 0.0005);
    // Matroska keeps the length in the container only.
    if (GetParam().format == AnimationFormat::Mp4) {
        EXPECT_NEAR(std::stod(probe["streams.stream.0.duration"]), 1.84, 0.0005);
    }
    // The flat form breaks the tag at its first line end.
    const std::string tag = GetParam().format == AnimationFormat::Mp4 ? "format.tags.comment" : "format.tags.COMMENT";
    EXPECT_EQ(probe[tag].substr(0, 19), "rollograph-recipe 1");
}

TEST_P(VideoExport, ACapSamplesTheFramesAndKeepsTheLength)
{
    // Every 5th of the 101 frames before the last: 21 of 20 ms, then the second.
    AnimationOptions options;
    options.timing.seconds = 0.5;
    std::map<std::string, std::string> probe = Probe(SaveFile(ShortFigure(), options));
    EXPECT_EQ(probe["streams.stream.0.nb_read_frames"], "22");
    EXPECT_NEAR(std::stod(probe["format.duration"]), 1.42, 0.0005);
}

TEST_P(VideoExport, DecodedFramesAreCloseToThePlaneAndTheTraceStaysSharp)
{
    const std::string recipe = ShortFigure("0.05");
    const std::string path = SaveFile(recipe);
    const int scale = GetParam().scale, side = 500 * scale;
    FILE* pipe = popen(("ffmpeg -v error -i '" + path + "' -f rawvideo -pix_fmt rgb24 -fps_mode passthrough -").c_str(), "r");
    ASSERT_TRUE(pipe);
    std::vector<unsigned char> frame(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 3);
    double worst = 0;
    int64_t trace = 0, blurred = 0;
    const int64_t frames = ForEachFrame(recipe, [&](const Bitmap& plane, int64_t index) {
        ASSERT_EQ(fread(frame.data(), 1, frame.size(), pipe), frame.size()) << "frame " << index;
        int64_t error = 0;
        for (int y = 0; y < side; ++y) {
            const uint8_t* want = plane.Row(y / scale);  // B, G, R
            const unsigned char* got = frame.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(side) * 3;  // R, G, B
            for (int x = 0; x < side; ++x, got += 3) {
                const uint8_t* w = want + 3 * (x / scale);
                error += std::abs(w[2] - got[0]) + std::abs(w[1] - got[1]) + std::abs(w[0] - got[2]);
                if ((w[0] | w[1] | w[2]) == 0) {
                    ++trace;
                    blurred += got[0] + got[1] + got[2] > 3 * 96;
                }
            }
        }
        worst = std::max(worst, static_cast<double>(error) / (3.0 * side * side));
    });
    EXPECT_EQ(fgetc(pipe), EOF);
    pclose(pipe);
    EXPECT_GT(frames, 20);
    // Within 2 of 255 on average in every frame; the black trace stays dark.
    EXPECT_LT(worst, 2.0);
    EXPECT_LT(static_cast<double>(blurred), 0.01 * static_cast<double>(trace));
}

TEST_P(VideoExport, TheRecipeReadsBackFromTheFile)
{
    const std::string recipe = ShortFigure("0.02");
    AnimationOptions options;
    options.scale = GetParam().scale;
    std::string why;
    EXPECT_EQ(FindAnimationRecipeText(Save(recipe, GetParam().format, options), why).value_or(why), recipe);
}

INSTANTIATE_TEST_SUITE_P(Formats, VideoExport,
                         ::testing::Values(Video { AnimationFormat::WebM, "webm", "vp9", 1 },
                                           Video { AnimationFormat::Mp4, "mp4", "h264", 1 },
                                           Video { AnimationFormat::WebM, "webm", "vp9", 2 },
                                           Video { AnimationFormat::Mp4, "mp4", "h264", 2 }),
                         Name);

// A Cancel while frames wait for the encoder's thread: the save ends at once, the thread with it.
TEST(VideoCancel, ACancelThrownFromTheProgressLeavesTheSave)
{
    struct Cancel { };
    struct Progress final : AnimationProgress {
        bool counted = false;
        int reports = 0;
        void Counted(int64_t) override { counted = true; }
        void Frames(int64_t) override
        {
            if (counted && ++reports == 10) throw Cancel {};
        }
    };
    for (const AnimationFormat format : { AnimationFormat::WebM, AnimationFormat::Mp4 }) {
        Progress progress;
        MemoryFile out;
        std::string why;
        EXPECT_THROW(SaveAnimation(ShortFigure(), format, {}, out, why, &progress), Cancel);
    }
}

TEST(Mp4File, TheIndexComesBeforeTheFrames)
{
    const std::string bytes = Save(ShortFigure("0.02"), AnimationFormat::Mp4);
    std::vector<std::string> boxes;
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        std::size_t size = 0;
        for (int k = 0; k < 4; ++k) size = size << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
        boxes.push_back(bytes.substr(at + 4, 4));
        if (size < 8) break;
        at += size;
    }
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov"), mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    ASSERT_NE(moov, boxes.end());
    ASSERT_NE(mdat, boxes.end());
    EXPECT_LT(moov, mdat);
}

} // namespace
} // namespace rollograph
