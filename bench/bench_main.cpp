// Runs the benchmarks and, after the usual table, prints the ratios between the runs that are
// meant to be read side by side, with the figure each should reach, and the limits that runs
// timed by the wall clock should stay under. Times are the process's CPU time per iteration
// (QPainter's worker threads included), or the wall-clock time for runs that use real time: the
// median of the repetitions when --benchmark_repetitions is given. Last, whether a long video's
// peak memory stays where a short one's does.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

using Run = benchmark::BenchmarkReporter::Run;

// Passes results through to the library's console table while keeping, under one text key per
// benchmark, the times and memory peaks that a closing summary needs. ReportRuns fills the maps as
// results arrive; Finalize then looks pairs of keys up and prints ratios, limits and a memory
// comparison. The keys written out in Finalize must match those ReportRuns builds, since a key
// that isn't found makes its line disappear without a message. The main function installs this
// reporter only when console output is wanted.
class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A failed run leaves no time or peak behind, so the summary lines that depend on it
            // are omitted.
            if (run.error_occurred) continue;
            std::string key = run.run_name.function_name;
            if (!run.run_name.args.empty()) key += "/" + run.run_name.args;
            // Runs timed by the wall clock get a "/real_time" suffix, giving keys such as
            // "animation/default_400_frames/gif/real_time"; CPU-timed runs have none, as in
            // "line/ours/px:1".
            const bool wall = run.run_name.time_type.find("real_time") != std::string::npos;
            if (wall) key += "/real_time";
            const double time = wall ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            // The adjusted time is per iteration but in the run's own unit, so it goes through
            // seconds to nanoseconds: 250 ms becomes 250 / 1000 * 1e9 = 2.5e8.
            const double ns = time / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
            if (const auto peak = run.counters.find("peak_rss_MiB"); peak != run.counters.end())
                peaks_[key] = std::max(peaks_[key], static_cast<double>(peak->second));
            // Aggregates also include the mean and the deviations; only the median is a time to
            // compare, and none of them may slip in among the samples.
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") medians_[key] = ns;
            } else {
                samples_[key].push_back(ns);
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // Nothing was timed, for instance because every run failed, so no headings are printed
        // either.
        if (medians_.empty() && samples_.empty()) return;
        std::ostream& out = GetOutputStream();
        out << "\nRatios (CPU time per iteration, "
            << (medians_.empty() ? "one run each" : "medians of the repetitions") << "):\n";
        Ratio(out, "frame: QPainter/ours", "frame/qpainter/default", "frame/ours/default", ">=", 30);
        Ratio(out, "huge frame off the plane: huge/default", "frame/ours/huge_offplane", "frame/ours/default", "<=", 2);
        Ratio(out, "huge frame across the plane: huge/default", "frame/ours/huge_crossing", "frame/ours/default", "<=", 2);
        // Without a relation and target the ratio is printed for information, with no verdict.
        Ratio(out, "circle r=60 px, 2-px pen: QPainter/ours", "circle/qpainter", "circle/ours");
        Ratio(out, "line 1 px: QPainter/ours", "line/qpainter/px:1", "line/ours/px:1");
        Ratio(out, "line 2 px: QPainter/ours", "line/qpainter/px:2", "line/ours/px:2");
        Ratio(out, "FillPlane: ours/memset", "fill/ours", "fill/memset", "<=", 2);
        Ratio(out, "400,001-frame replay: full/unseen", "Replay/turns:1000/unseen:0", "Replay/turns:1000/unseen:1",
              ">=", 15);
        Ratio(out, "undo after the 400,001-frame figure: replayed/kept", "UndoAfterLongFigure/kept:0",
              "UndoAfterLongFigure/kept:1");
        // Both keys are wall-clock ones: sharing work between threads shortens the elapsed time,
        // not the total CPU time.
        Ratio(out, "5 x 5 variations: 1 thread/2 threads", "VariationsGrid/threads:1/real_time",
              "VariationsGrid/threads:2/real_time");
        out << "Limits (wall-clock time per iteration):\n";
        Limit(out, "default figure (400 frames) to GIF", "animation/default_400_frames/gif/real_time", 1);
        Limit(out, "5 x 5 variations on 2 threads", "VariationsGrid/threads:2/real_time", 1);
        Limit(out, "400,001 frames to 30 s of WebM", "animation/400k_frames_to_30s/webm/real_time", 20);
        Limit(out, "400,001 frames to 30 s of MP4", "animation/400k_frames_to_30s/mp4/real_time", 20);
        Flat(out, "videos: 400,001 frames against 400",
             { "animation/400k_frames_to_30s/webm/real_time", "animation/400k_frames_to_30s/mp4/real_time" },
             { "animation/default_400_frames/webm/real_time", "animation/default_400_frames/mp4/real_time" }, 10);
        out.flush();
    }

private:
    // Prefers the library's median and otherwise takes the median of the samples. Returns false,
    // leaving ns untouched, when the key has neither.
    bool Time(const std::string& key, double& ns) const
    {
        if (auto m = medians_.find(key); m != medians_.end()) {
            ns = m->second;
            return true;
        }
        auto s = samples_.find(key);
        if (s == samples_.end() || s->second.empty()) return false;
        // Sorting needs a copy, because the method is const and the stored samples keep their
        // order of arrival.
        std::vector<double> v = s->second;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        // For an even count the two middle values are averaged: 10, 20, 30, 40 gives (20 + 30) / 2
        // = 25.
        ns = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
        return true;
    }

    // Milliseconds are the largest unit, so 1.5e9 ns reads "1500.00 ms".
    static std::string Pretty(double ns)
    {
        char buf[32];
        if (ns >= 1e6) std::snprintf(buf, sizeof buf, "%.2f ms", ns / 1e6);
        else if (ns >= 1e3) std::snprintf(buf, sizeof buf, "%.2f us", ns / 1e3);
        else std::snprintf(buf, sizeof buf, "%.1f ns", ns);
        return buf;
    }

    // Prints nothing unless both times are known and the divisor is positive, so a filtered run
    // shows only its complete pairs.
    void Ratio(std::ostream& out, const char* label, const std::string& top, const std::string& bottom,
               const char* relation = nullptr, double target = 0) const
    {
        double a = 0, b = 0;
        if (!Time(top, a) || !Time(bottom, b) || b <= 0) return;
        const double r = a / b;
        char line[256];
        std::snprintf(line, sizeof line, "  %-44s = %8.2fx   (%s / %s)", label, r, Pretty(a).c_str(),
                      Pretty(b).c_str());
        out << line;
        if (relation) {
            // Any relation other than ">=" is tested as "<=", and both include the target itself.
            // The unrounded ratio is tested: 2.004 against "<= 2" prints 2.00x and MISSED.
            const bool met = std::strcmp(relation, ">=") == 0 ? r >= target : r <= target;
            std::snprintf(line, sizeof line, "   target %s %gx: %s", relation, target, met ? "met" : "MISSED");
            out << line;
        }
        out << '\n';
    }

    // The limit is in seconds while stored times are in nanoseconds, and it is exclusive: exactly
    // 20 s against a limit of 20 is MISSED.
    void Limit(std::ostream& out, const char* label, const std::string& key, double seconds) const
    {
        double ns = 0;
        if (!Time(key, ns)) return;
        char line[256];
        std::snprintf(line, sizeof line, "  %-44s = %8.2f s   limit %g s: %s\n", label, ns / 1e9, seconds,
                      ns / 1e9 < seconds ? "met" : "MISSED");
        out << line;
    }

    // The highest peak memory of the `longer` runs against that of the `shorter` ones: a save
    // that holds what it encodes grows by the file's size (14 MB for the 30-s WebM).
    void Flat(std::ostream& out, const char* label, std::initializer_list<const char*> longer,
              std::initializer_list<const char*> shorter, double mib) const
    {
        // Gives -1 when none of the keys has a recorded peak; one recorded key is enough for a
        // result.
        const auto highest = [this](std::initializer_list<const char*> keys) {
            double most = -1;
            for (const char* key : keys)
                if (const auto p = peaks_.find(key); p != peaks_.end()) most = std::max(most, p->second);
            return most;
        };
        const double a = highest(longer), b = highest(shorter);
        if (a < 0 || b < 0) return;
        char line[256];
        // With longer peaks of 120 and 118 MiB and shorter ones of 115 and 112, the difference is
        // 120 - 115 = +5.0, which meets a target of 10.
        std::snprintf(line, sizeof line, "  %-44s = %+8.1f MiB   (%.1f / %.1f MiB) target <= %+g MiB: %s\n", label,
                      a - b, a, b, mib, a - b <= mib ? "met" : "MISSED");
        out << "Peak memory:\n" << line;
    }

    // All three maps use the key built in ReportRuns; the two below hold nanoseconds per
    // iteration.
    std::map<std::string, double> peaks_;  // peak resident memory (MiB), where a run counts it
    std::map<std::string, double> medians_;
    std::map<std::string, std::vector<double>> samples_;
};

} // namespace

int main(int argc, char** argv)
{
    // Another output format asked for: leave the output to the library alone.
    bool console = true;
    // Has to run before Initialize, which removes the flags it recognises from argv.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--benchmark_format=") && arg != "--benchmark_format=console") console = false;
    }
    benchmark::Initialize(&argc, argv);
    // Whatever Initialize left in argv is unknown to the library, so the program stops before
    // running anything.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (console) {
        // Colour codes are used only when standard output is a terminal, which keeps them out of
        // redirected output.
        SummaryReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                       : benchmark::ConsoleReporter::OO_Tabular);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
