// rollograph-trace run in-process (tools/trace_run.h): its exit status, its two streams and the
// files in its folder, as the program gives them.

#include "tools/trace_help.h"
#include "tools/trace_run.h"

#include "support/run_program.h"
#include "support/trace_in_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using rollograph::trace::RunTrace;

// Follows the reason on the error stream when the command line itself is refused.
// WordThatCannotRunAfterLines also exits with 2, but its run has already begun, and it expects no
// usage line.
constexpr char kUsage[] = "usage: rollograph-trace [OPTION]... [WORD]...   (--help for all words and options)\n";
// The eight bytes that open a PNG file. None of them is zero, so the literal turns into a
// std::string whole.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";
constexpr char kOldPicture[] = "the old picture";

// `text` with every "{dir}" replaced by `dir`.
std::string InFolder(std::string text, const std::string& dir)
{
    // The search goes on behind the inserted text, so a folder name that itself held "{dir}" would
    // not be expanded again. The 5 is the length of "{dir}".
    for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at + dir.size()))
        text.replace(at, 5, dir);
    return text;
}

using rollograph::support::Captured;

struct RunCase {
    // GoogleTest finds this through the argument's type and shows the case's name instead of the
    // object's raw bytes.
    friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::vector<std::string> args;  // "{dir}" stands for the run's folder
    int status;
    // The placeholder is expanded in `err` but not in `out`, which is compared as it stands.
    std::string out, err;           // the whole of each stream
    // The folder's files after the run, sorted, each with the bytes it starts with; the folder
    // holds old.png, kOldPicture, before it.
    std::vector<std::pair<std::string, std::string>> files;
};

// Gives each case a fresh folder. The process id keeps test processes that run at the same time
// apart; cases within one process share the path one after another.
class TraceRun : public testing::TestWithParam<RunCase> {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("trace_run_test_" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left; a folder that does not
        // exist is no error here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The unnamed stream closes at the end of the statement, so the bytes are in the file
        // before the run starts.
        std::ofstream(dir_ / "old.png") << kOldPicture;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_P(TraceRun, ExitsWritesAndPrintsAsTheProgram)
{
    const RunCase& c = GetParam();
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(InFolder(arg, dir_.string()));
    const Captured out, err;
    ASSERT_NE(out.get(), nullptr);
    ASSERT_NE(err.get(), nullptr);

    // A wrong status does not end the test, so one failure also shows the streams and the files.
    EXPECT_EQ(RunTrace(args, { out.get(), err.get() }), c.status);
    EXPECT_EQ(out.Text(), c.out);
    EXPECT_EQ(err.Text(), InFolder(c.err, dir_.string()));
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        const auto expected =
            std::find_if(c.files.begin(), c.files.end(), [&](const auto& f) { return f.first == name; });
        const std::string bytes = rollograph::support::ReadWholeFile(entry.path());
        // Only as much as the case names, so that a temporary file left shows by its name.
        files.emplace_back(name, bytes.substr(0, expected == c.files.end() ? 0 : expected->second.size()));
    }
    // A directory is listed in no fixed order, while `files` in a case must be in sorted order:
    // old.png, plane.png, plane.svg.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, c.files);
}

// Listed by every case, since no run here may change this file, even where --png names it and the
// run then fails.
const std::pair<std::string, std::string> kOld { "old.png", kOldPicture };

// Status 0 is a finished run, 1 a target that cannot be written, 2 a refused line or a word that
// cannot run, 3 a spent frame budget. Setting and Start draw 400 frames, so a budget of 399 is one
// too few. The unwritable SVG leaves standard output empty although --quiet is not given: the run
// stops before a frame is printed. EditN=0.05 ends at frame 21, so @30 never comes. Arguments are
// counted from 1, options included.
INSTANTIATE_TEST_SUITE_P(
    Trace, TraceRun,
    testing::Values(
        RunCase { "Help", { "Setting", "--help" }, 0, std::string(rollograph::trace::HelpText()), "", { kOld } },
        RunCase { "Version", { "--version" }, 0, std::string(rollograph::trace::VersionLine()) + "\n", "", { kOld } },
        RunCase { "UnknownWordRunsNothing", { "SetSmysl1", "Halt", "--png", "{dir}/new.png" }, 2, "",
                  std::string("rollograph-trace: argument 2: unknown word 'Halt'\n") + kUsage, { kOld } },
        RunCase { "NoArguments", { }, 2, "",
                  std::string("rollograph-trace: no words and no options: nothing to do\n") + kUsage, { kOld } },
        RunCase { "OptionThatDoesNotApply", { "--fps", "10", "--png", "{dir}/new.png", "Setting" }, 2, "",
                  std::string("rollograph-trace: --fps does not apply without --gif, --webm, --mp4 or "
                              "--animated-svg\n") + kUsage,
                  { kOld } },
        RunCase { "PngAndSvg",
                  { "--quiet", "--png", "{dir}/plane.png", "Setting", "Start", "--svg", "{dir}/plane.svg" }, 0,
                  "frames 400 travel 62.831853071796168\n", "",
                  { kOld,
                    { "plane.png", kPngSignature },
                    { "plane.svg", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg" } } },
        RunCase { "UnwritableTargetWritesNothing",
                  { "--png", "{dir}/old.png", "--svg", "/nonexistent/x.svg", "--recipe", "{dir}/r.txt", "Setting",
                    "Start" },
                  1, "",
                  "rollograph-trace: cannot write the SVG file '/nonexistent/x.svg': no such file or directory\n",
                  { kOld } },
        RunCase { "WordThatCannotRunAfterLines",
                  { "--quiet", "EditN=0.05", "Setting", "Start", "@30:SetUvnitrR1", "--png", "{dir}/new.png" }, 2,
                  "frames 21 travel 3.2986722862692828\n",
                  "rollograph-trace: argument 5 '@30:SetUvnitrR1': frame 30 never comes: that animation ended at "
                  "frame 21\n",
                  { kOld } },
        RunCase { "BeyondTheFrameBudget",
                  { "--max-frames", "399", "--quiet", "--png", "{dir}/old.png", "Setting", "Start" }, 3, "",
                  "rollograph-trace: the run would draw more than 399 animation frames, the budget that --max-frames "
                  "sets: the run was stopped and no file was written\n",
                  { kOld } },
        RunCase { "Closing", { "--closing", "EditV2=1" }, 0, "closes 1 turn 400 frames\n", "", { kOld } }),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
