// Saving animations: the default figure (400 frames: "Setting", "Start" with the start values)
// as GIF, WebM and MP4, and a 400,001-frame figure (EditN 1000) capped to 30 seconds of video,
// the whole of the save each time (the counting replay, the drawing replay, the encoding, the
// atomic write of the file into the temporary folder).
// Wall-clock time, since the video encoders use every core; the counter cpu_s is the CPU time of
// all the process's threads, which a busy machine inflates far less. Other counters: the
// file's size, the frames of the animation, and the process's peak resident memory during the
// save (the peak is reset before each iteration) beside its resident memory just before.

#include "io/animation_file.h"
#include "rig.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace rollograph::bench {
namespace {

constexpr const char* kDefault = "rollograph-recipe 1\nSetting\nStart\n";
constexpr const char* kLong = "rollograph-recipe 1\nEditN=1000\nSetting\nStart\n";

// VmHWM or VmRSS of this process, in KiB, from /proc/self/status.
long StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size() + 1));
    return 0;
}

// User and system time of every thread of the process so far, in seconds.
double ProcessCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Makes the peak resident size start again from the current one (Linux 4.0 and later).
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void Save(benchmark::State& state, const char* recipe, AnimationFormat format, double seconds)
{
    AnimationOptions options;
    options.timing.seconds = seconds;
    struct Counter final : AnimationProgress {
        int64_t frames = 0;
        void Frames(int64_t) override { }
        void Counted(int64_t n) override { frames = n; }
    } counter;
    const std::string path =
        (std::filesystem::temp_directory_path() / ("rollograph-bench" + std::string(AnimationExtension(format))))
            .string();
    uintmax_t bytes = 0;
    long peak = 0, before = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetPeak();
        before = std::max(before, StatusKiB("VmRSS:"));
        const double cpuBefore = ProcessCpuSeconds();
        state.ResumeTiming();
        std::string why;
        if (!io::WriteAnimationFile(path, recipe, format, options, why, &counter)) state.SkipWithError(why.c_str());
        state.PauseTiming();
        cpu += ProcessCpuSeconds() - cpuBefore;
        bytes = std::filesystem::file_size(path);
        peak = std::max(peak, StatusKiB("VmHWM:"));
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["frames"] = static_cast<double>(counter.frames);
    state.counters["rss_before_MiB"] = static_cast<double>(before) / 1024;
    state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024;
}

} // namespace

BENCHMARK_CAPTURE(Save, default_gif, kDefault, AnimationFormat::Gif, 0)
    ->Name("animation/default_400_frames/gif")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Save, default_webm, kDefault, AnimationFormat::WebM, 0)
    ->Name("animation/default_400_frames/webm")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Save, default_mp4, kDefault, AnimationFormat::Mp4, 0)
    ->Name("animation/default_400_frames/mp4")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Save, long_webm, kLong, AnimationFormat::WebM, 30)
    ->Name("animation/400k_frames_to_30s/webm")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Save, long_mp4, kLong, AnimationFormat::Mp4, 30)
    ->Name("animation/400k_frames_to_30s/mp4")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Save, long_gif, kLong, AnimationFormat::Gif, 30)
    ->Name("animation/400k_frames_to_30s/gif")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace rollograph::bench
