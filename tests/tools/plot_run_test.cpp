// The twin's plot outputs against each other: the plotting time --stats gives is the time its
// own G-code takes, as a machine reading that G-code would count it.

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

// The seconds a G-code program takes: every move (G0 or G1) at the feed rate in force, F being
// modal, and every G4 pause, P counted in seconds or in milliseconds as the firmware does. A move
// before any F runs at the machine's own speed, which the program does not know: not counted.
double GcodeSeconds(const std::string& gcode, bool milliseconds)
{
    std::istringstream in(gcode);
    double at[3] = { 0, 0, 0 }, feed = 0, seconds = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "G4") {
            words >> word;
            seconds += std::stod(word.substr(1)) / (milliseconds ? 1000 : 1);
            continue;
        }
        if (word != "G0" && word != "G1") continue;
        double to[3] = { at[0], at[1], at[2] };
        while (words >> word) {
            const double value = std::stod(word.substr(1));
            if (word[0] == 'F') feed = value;
            if (word[0] >= 'X' && word[0] <= 'Z') to[word[0] - 'X'] = value;
        }
        const double length = std::hypot(to[0] - at[0], to[1] - at[1], to[2] - at[2]);
        if (feed > 0) seconds += 60 * length / feed;
        for (int i = 0; i < 3; ++i) at[i] = to[i];
    }
    return seconds;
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
        const double own = GcodeSeconds(rollograph::support::ReadWholeFile(dir_ / "f.gcode"), c.milliseconds);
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
