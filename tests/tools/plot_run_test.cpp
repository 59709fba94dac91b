// The twin's plot outputs against each other: the plotting time --stats gives is the time its
// own G-code takes, as a machine reading that G-code would count it.

#include "support/gcode_time.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Program()
{
    if (const char* program = std::getenv("ROLLOGRAPH_TRACE"); program != nullptr && *program != '\0') return program;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path().parent_path() / "src" / "tools" / "rollograph-trace").string();
}

// "plotting time: 3 min 07 s at ..." as seconds; -1 when there is no such line.
double StatedSeconds(const std::string& stats)
{
    const std::size_t at = stats.find("plotting time: ");
    if (at == std::string::npos) return -1;
    std::istringstream in(stats.substr(at + 15));
    double seconds = 0, value = 0;
    std::string unit;
    while (in >> value >> unit) {
        if (unit == "h") seconds += 3600 * value;
        if (unit == "min") seconds += 60 * value;
        if (unit == "s") seconds += value;
    }
    return seconds;
}

class PlotRun : public testing::Test {
protected:
    void SetUp() override
    {
        program_ = Program();
        ASSERT_TRUE(fs::is_regular_file(program_)) << "no rollograph-trace at '" << program_ << "'";
        dir_ = fs::temp_directory_path() / ("plot_run_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    std::string program_;
    fs::path dir_;
};

// Figures of one stroke and of many (a pen arm past the plane), the default profile and
// profiles of a servo pen on grbl and on Marlin, on A4 and at the figure's own size.
TEST_F(PlotRun, TheStatisticsTimeIsTheGcodesOwn)
{
    const std::vector<std::string> insideInside = { "SetUvnitrR1", "EditR0=20", "EditR1=7.5", "EditR2=2.5",
                                                    "EditP=1.4", "EditV2=3", "EditN=3", "Setting", "Start" };
    const std::vector<std::string> pastThePlane = { "EditP=4", "EditN=2", "Setting", "Start" };
    struct Case {
        const char* name;
        std::string profile;  // none: the default
        bool milliseconds;
        std::vector<std::string> page, words;
    };
    const Case cases[] = {
        { "the default profile", "", false, { "--page", "A4", "--size", "180" }, insideInside },
        { "a servo pen on grbl", "feed = 800\ntravel = 6000\ndwell = 0.25\npen_up = M3 S30\npen_down = M3 S90\n", false,
          { "--page", "A4", "--size", "180" }, pastThePlane },
        { "a servo pen on Marlin", "feed = 2400 # fast\ndwell = 0.15\ndwell_unit = ms\npen_up = M280 P0 S90\n"
                                   "pen_down = M280 P0 S0\n", true, { "--size", "100", "--tolerance", "0.2" }, pastThePlane },
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.page;
        if (!c.profile.empty()) {
            std::ofstream(dir_ / "pen.profile") << c.profile;
            args.insert(args.end(), { "--gcode-profile", (dir_ / "pen.profile").string() });
        }
        args.insert(args.end(), { "--gcode", (dir_ / "f.gcode").string(), "--stats", "--quiet" });
        args.insert(args.end(), c.words.begin(), c.words.end());
        const rollograph::support::ProgramRun run =
            rollograph::support::RunProgram(program_, args, dir_, std::chrono::seconds(60), { });
        ASSERT_TRUE(run.finished) << c.name;
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        const double own = rollograph::support::TimeOfGcode(rollograph::support::ReadWholeFile(dir_ / "f.gcode"), c.milliseconds).seconds;
        EXPECT_NEAR(StatedSeconds(run.out), own, own / 100) << c.name << "\n" << run.out;
        EXPECT_NE(run.out.find(" mm/min\n"), std::string::npos) << run.out;
    }
}

// Without G-code the statistics keep to --speed.
TEST_F(PlotRun, WithoutGcodeTheStatisticsKeepToTheSpeed)
{
    const rollograph::support::ProgramRun run = rollograph::support::RunProgram(
        program_, { "--stats", "--speed", "20", "--quiet", "Setting", "Start" }, dir_, std::chrono::seconds(60), { });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(" at 20 mm/s\n"), std::string::npos) << run.out;
}

} // namespace
