// The twin's animations timed against its GIF: the WebM and MP4 videos last what the GIF's
// frame delays add up to, and the animated SVG's trace stands at the end of a GIF frame as the
// plane stood after that frame, with the pace changed during the animation, at a frame rate
// and under a cap.

#include "animation/animation_testing.h"
#include "support/run_program.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using rollograph::testing::GifPlayer;
using rollograph::testing::HaveProgram;

struct TimingCase {
    const char* name;
    std::vector<std::string> options;  // of the animation's timing
    std::vector<std::string> words;
    int stride = 1;          // every stride-th animation frame is a GIF frame (no cap: 1)
    std::vector<int> shown;  // GIF frames at whose end the animated SVG is looked at
};

std::ostream& operator<<(std::ostream& out, const TimingCase& c) { return out << c.name; }

const std::vector<std::string> kEven { "EditN=0.25", "Setting", "Start" };
// 40 frames of 20 ms, then 140 ms each.
const std::vector<std::string> kPaced { "EditN=0.25", "Setting", "Start", "@40:TrackBar1=7" };

const TimingCase kVideoCases[] = {
    { "EvenPace", {}, kEven, 1, {} },
    { "PaceChangedDuringTheAnimation", {}, kPaced, 1, {} },
    { "FrameRate", { "--fps", "25" }, kPaced, 1, {} },
    // The frames shown take 20 and 140 ms: the MP4's samples differ in length.
    { "CappedWithAPaceChange", { "--duration", "3" }, kPaced, 0, {} },
    { "CappedAtAFrameRate", { "--fps", "25", "--duration", "1" }, kPaced, 0, {} },
};

const TimingCase kSvgCases[] = {
    { "EvenPace", {}, kEven, 1, { 10, 55, 100 } },
    { "PaceChangedDuringTheAnimation", {}, kPaced, 1, { 30, 41, 80 } },
    { "FrameRate", { "--fps", "25" }, kPaced, 1, { 5, 40, 95 } },
    // 101 frames of 20 ms before the last into half a second: every 5th.
    { "Capped", { "--duration", "0.5" }, kEven, 5, { 3, 8, 20 } },
};

std::string Program()
{
    if (const char* program = std::getenv("ROLLOGRAPH_TRACE"); program != nullptr && *program != '\0') return program;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path().parent_path() / "src" / "tools" / "rollograph-trace").string();
}

// Seconds from the start of the GIF to the end of each of its frames, from the frames' delays.
std::vector<double> FrameEnds(const std::string& gifBytes)
{
    GifPlayer gif(gifBytes);
    EXPECT_EQ(gif.Fault(), "");
    std::vector<double> ends;
    if (!gif.Fault().empty()) return ends;
    int hundredths = 0;
    for (int i = 0; i < gif.Count(); ++i) {
        hundredths += gif.Control(i).DelayTime;
        ends.push_back(hundredths / 100.0);
    }
    return ends;
}

// A value of ffprobe's flat output, -1 when there is none.
double Probe(const std::string& file, const std::string& entry)
{
    const std::string out = rollograph::testing::RunProgram("ffprobe -v error -show_entries " + entry +
                                                            " -of default=noprint_wrappers=1:nokey=1 '" + file + "'");
    return out.empty() || !std::isdigit(static_cast<unsigned char>(out[0])) ? -1 : std::stod(out);
}

// An attribute's value in `element`, or "".
std::string Attribute(const std::string& element, const std::string& name)
{
    const std::string key = " " + name + "=\"";
    const std::size_t at = element.find(key);
    if (at == std::string::npos) return "";
    const std::size_t from = at + key.size();
    return element.substr(from, element.find('"', from) - from);
}

std::vector<double> Numbers(std::string text)
{
    const auto separator = [](char c) { return c == ';' || c == 'M' || c == 'L' || c == '\n'; };
    std::replace_if(text.begin(), text.end(), separator, ' ');
    std::istringstream in(text);
    std::vector<double> numbers;
    for (double x; in >> x;) numbers.push_back(x);
    return numbers;
}

// The trace's paths of an SVG file: the element of each, and its length in the plane's pixels.
struct TracePath {
    std::string element;
    double length = 0;
};

std::vector<TracePath> TracePaths(const std::string& svg)
{
    std::vector<TracePath> paths;
    const std::size_t layer = svg.find("<g id=\"trace\"");
    if (layer == std::string::npos) return paths;
    const std::size_t layerEnd = svg.find("</g>", layer);
    for (std::size_t at = svg.find("<path ", layer); at < layerEnd; at = svg.find("<path ", at + 1)) {
        const std::size_t end = std::min(svg.find("</path>", at), svg.find("/>\n", at));
        TracePath path { svg.substr(at, end - at), 0 };
        const std::vector<double> xy = Numbers(Attribute(path.element, "d"));
        for (std::size_t i = 2; i + 1 < xy.size(); i += 2)
            path.length += std::hypot(xy[i] - xy[i - 2], xy[i + 1] - xy[i - 1]);
        paths.push_back(path);
    }
    return paths;
}

// How much of the trace the animated SVG shows `seconds` into its first showing: each path's
// dash offset as its animation has it then.
double DrawnAt(const std::vector<TracePath>& paths, double seconds)
{
    double drawn = 0;
    for (const TracePath& p : paths) {
        const std::vector<double> dash = Numbers(Attribute(p.element, "stroke-dasharray"));
        const std::vector<double> times = Numbers(Attribute(p.element, "keyTimes"));
        const std::vector<double> values = Numbers(Attribute(p.element, "values"));
        const double duration = std::stod(Attribute(p.element, "dur"));
        EXPECT_EQ(times.size(), values.size());
        if (dash.empty() || times.size() < 2 || times.size() != values.size()) return -1;
        const double t = seconds / duration;
        std::size_t k = 1;
        while (k + 1 < times.size() && times[k] < t) ++k;
        const double along = std::clamp((t - times[k - 1]) / (times[k] - times[k - 1]), 0.0, 1.0);
        const double offset = values[k - 1] + along * (values[k] - values[k - 1]);
        drawn += std::clamp(dash[0] - offset, 0.0, p.length);
    }
    return drawn;
}

class AnimationTiming : public testing::TestWithParam<TimingCase> {
protected:
    void SetUp() override
    {
        program_ = Program();
        ASSERT_TRUE(fs::is_regular_file(program_)) << "no rollograph-trace at '" << program_
                                                   << "'; set ROLLOGRAPH_TRACE to its path";
        dir_ = fs::temp_directory_path() / ("animation_timing_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Runs the twin quietly with `outputs`, the case's timing options when the outputs are
    // animations (the twin refuses them for pictures alone), and `words`.
    void Run(const std::vector<std::string>& outputs, const std::vector<std::string>& words, bool animated = true)
    {
        std::vector<std::string> args { "--quiet" };
        args.insert(args.end(), outputs.begin(), outputs.end());
        if (animated) args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
        args.insert(args.end(), words.begin(), words.end());
        const rollograph::support::ProgramRun run =
            rollograph::support::RunProgram(program_, args, dir_, std::chrono::seconds(120));
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }

    std::string program_;
    fs::path dir_;
};

class VideoLength : public AnimationTiming { };

TEST_P(VideoLength, VideosLastAsLongAsTheGifsDelays)
{
    if (!HaveProgram("ffprobe")) GTEST_SKIP() << "ffprobe is not installed (Debian ffmpeg; ./dev installs it)";
    ASSERT_NO_FATAL_FAILURE(Run({ "--gif", File("a.gif"), "--webm", File("a.webm"), "--mp4", File("a.mp4") },
                                GetParam().words));
    const std::vector<double> ends = FrameEnds(rollograph::support::ReadWholeFile(File("a.gif")));
    ASSERT_FALSE(ends.empty());
    const double gif = ends.back();
    EXPECT_NEAR(Probe(File("a.webm"), "format=duration"), gif, 0.0005);
    EXPECT_NEAR(Probe(File("a.mp4"), "format=duration"), gif, 0.0005);
    // The samples' own durations add up to the stream's.
    EXPECT_NEAR(Probe(File("a.mp4"), "stream=duration"), gif, 0.0005);
}

class AnimatedSvgState : public AnimationTiming { };

TEST_P(AnimatedSvgState, StandsAsTheGifsFramesAtTheirEnds)
{
    const TimingCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Run({ "--gif", File("a.gif"), "--animated-svg", File("a.svg") }, c.words));
    const std::string gifBytes = rollograph::support::ReadWholeFile(File("a.gif"));
    const std::vector<double> ends = FrameEnds(gifBytes);
    const std::vector<TracePath> animated = TracePaths(rollograph::support::ReadWholeFile(File("a.svg")));
    ASSERT_FALSE(animated.empty());

    GifPlayer gif(gifBytes);
    int composed = 0;
    for (const int frame : c.shown) {
        ASSERT_LT(frame, static_cast<int>(ends.size()));
        // The plane after the animation frame that GIF frame `frame` shows, stopped there; the
        // words due later are left out, as the twin runs them in order.
        const int stop = frame * c.stride;
        std::vector<std::string> words;
        for (const std::string& w : c.words)
            if (w[0] != '@' || std::stoi(w.substr(1)) <= stop) words.push_back(w);
        words.push_back("@" + std::to_string(stop) + ":Stop");
        ASSERT_NO_FATAL_FAILURE(Run({ "--svg", File("stopped.svg"), "--png", File("stopped.png") }, words, false));
        while (composed <= frame) ASSERT_TRUE(gif.Show(composed++));
        const QImage stopped(QString::fromStdString(File("stopped.png")));
        ASSERT_FALSE(stopped.isNull());
        int differ = 0;
        for (int y = 0; y < gif.Height(); ++y)
            for (int x = 0; x < gif.Width(); ++x) {
                const QRgb p = stopped.pixel(x, y);
                const uint32_t colour = uint32_t(qRed(p)) | uint32_t(qGreen(p)) << 8 | uint32_t(qBlue(p)) << 16;
                differ += gif.Canvas().Pixel(x, y) != colour;
            }
        EXPECT_EQ(differ, 0) << "GIF frame " << frame << " is not the plane stopped there";

        double drawn = 0;
        for (const TracePath& p : TracePaths(rollograph::support::ReadWholeFile(File("stopped.svg"))))
            drawn += p.length;
        // Coordinates are written to a hundredth of a pixel; a frame draws several pixels.
        EXPECT_NEAR(DrawnAt(animated, ends[static_cast<std::size_t>(frame)]), drawn, 1.0) << "at the end of GIF frame "
                                                                                           << frame;
    }
}

const auto kCaseName = [](const testing::TestParamInfo<TimingCase>& test) { return std::string(test.param.name); };
INSTANTIATE_TEST_SUITE_P(Runs, VideoLength, testing::ValuesIn(kVideoCases), kCaseName);
INSTANTIATE_TEST_SUITE_P(Runs, AnimatedSvgState, testing::ValuesIn(kSvgCases), kCaseName);

} // namespace
