// rollograph-trace run as a program: its output, exit status and PNG file.

#include "core/animation/animation_recipe.h"
#include "core/figures/figure_export.h"
#include "support/run_program.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The status starts at -1, which no test here expects, so a Result that Run has not filled in
// cannot pass for a run that ended with 0.
struct Result {
    int status = -1;
    std::string out, err;
};

std::string ReadFile(const fs::path& p) { return rollograph::support::ReadWholeFile(p); }

// Cuts a program's output at its newlines. getline drops each newline and makes no empty last
// entry for a final one: "a\nb\n" gives two lines, an empty text none. So the result cannot tell
// whether the last newline was there; tests that care compare the whole text.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The program under test: ROLLOGRAPH_TRACE, or else where the build puts it beside the tests.
std::string Program()
{
    // An empty ROLLOGRAPH_TRACE counts as unset, so clearing the variable brings back the build's
    // own program.
    if (const char* program = std::getenv("ROLLOGRAPH_TRACE"); program != nullptr && *program != '\0') return program;
    std::error_code ec;
    // On Linux this link leads to the running test binary, so the lookup does not depend on the
    // folder the tests are started from.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // Two steps up and down again: a test binary /b/tests/t leads to
    // /b/src/tools/rollograph-trace. If the link cannot be read the result is an empty path, which
    // SetUp then refuses as not being a regular file.
    return ec ? std::string() : (self.parent_path().parent_path() / "src" / "tools" / "rollograph-trace").string();
}

// Gives each test the program's path and a scratch folder that lasts for that test alone. Run puts
// the program's output there as well, so a test that lists the folder has to leave those files
// out, as FilesIn does.
class TraceCli : public testing::Test {
protected:
    void SetUp() override
    {
        program_ = Program();
        // A failed ASSERT ends SetUp here and GoogleTest skips the test's body, so no test tries
        // to run a missing program. TearDown is still called, with dir_ left empty.
        ASSERT_TRUE(fs::is_regular_file(program_)) << "no rollograph-trace at '" << program_
                                                   << "'; set ROLLOGRAPH_TRACE to its path";
        // The process id keeps test processes that run at the same time out of each other's
        // folders. Tests within one process get the same name one after another, which works
        // because TearDown removes the folder between them.
        dir_ = fs::temp_directory_path() / ("trace_cli_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        // dir_ is empty when SetUp stopped before naming the folder; there is nothing to remove
        // then.
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Runs the program with `args`, standard output and error into files.
    Result Run(const std::vector<std::string>& args, const rollograph::support::Streams& streams = {})
    {
        // The 60 seconds bound a run that hangs, such as one waiting for input; it then shows as
        // not finished and fails the test below.
        const rollograph::support::ProgramRun run =
            rollograph::support::RunProgram(program_, args, dir_, std::chrono::seconds(60), streams);
        // These are EXPECT and not ASSERT because a fatal assertion returns without a value, which
        // a function with a result cannot do. The test therefore goes on after a failure here and
        // will usually report a wrong status too.
        EXPECT_TRUE(run.started) << program_;
        EXPECT_TRUE(run.finished) << program_;
        return { run.status, run.out, run.err };
    }

    std::string program_;
    // Stays empty until SetUp has found the program; TearDown takes that as the sign that no
    // folder was made.
    fs::path dir_;
};

// Pins the full output of a plain run: one line for each of 400 frames, numbered from 1, and then
// the sum, 401 lines in all.
TEST_F(TraceCli, StartPrintsFramesAndTheEnd)
{
    const Result r = Run({ "Setting", "Start" });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = SplitLines(r.out);
    // Fatal, since the checks below index up to lines[400].
    ASSERT_EQ(lines.size(), 401u);
    EXPECT_EQ(lines[0], "frame 1 15.75 0");
    // rfind with position 0 looks only at the start of the line, so this asks whether the line
    // begins with the number. The space after the number matters: without it "frame 1" would also
    // accept "frame 10".
    for (int k = 1; k <= 400; ++k) EXPECT_EQ(lines[static_cast<std::size_t>(k - 1)].rfind("frame " + std::to_string(k) + " ", 0), 0u) << k;
    // The travel is very near 20 pi, 62.8318530717958..., yet it is compared as text down to the
    // last digit. A change that only shifts the rounding of the sum will fail here and in the
    // table below.
    EXPECT_EQ(lines[400], "frames 400 travel 62.831853071796168");
}

// One command line with what it must print and return. Standard output is compared whole, standard
// error only by a part, so a case can pin the telling words of a message without its surroundings.
struct CliCase {
    // GoogleTest finds this friend by the argument's type and prints a failing case by its name;
    // otherwise it would dump the bytes of the struct.
    friend void PrintTo(const CliCase& c, std::ostream* os) { *os << c.name; }
    // Also becomes the end of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out;        // the whole of standard output
    const char* errPart;    // a part of standard error, or "" for none at all
};

// WithParamInterface adds the parameter to the existing fixture. Deriving from TestWithParam as
// well would bring in testing::Test a second time.
class TraceCliCase : public TraceCli, public testing::WithParamInterface<CliCase> { };

TEST_P(TraceCliCase, PrintsAndExitsAsDocumented)
{
    const CliCase& c = GetParam();
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    // The empty part needs a branch of its own: find("") succeeds in any text, so the search below
    // would accept whatever came out on standard error.
    if (*c.errPart == '\0') {
        EXPECT_EQ(r.err, "");
    } else {
        EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
    }
}

// Status 0 covers runs whose words report errors, as in ErrorsGoOn; 1 is an output that cannot be
// written, 2 a command line or recipe word that cannot be used, 3 the frame budget. The budget is
// inclusive: the plain run has 400 frames, so 400 passes and 399 is refused with nothing printed.
// With a budget of 100 and EditN=1e12 the word at frame 50 has already printed its line when the
// run stops. Two turn counts show the frames per turn: 1200 over 3 is 400, 1540 over 7/2 is 440.
INSTANTIATE_TEST_SUITE_P(
    Trace, TraceCliCase,
    testing::Values(
        CliCase { "Quiet", { "--quiet", "Setting", "Start" }, 0, "frames 400 travel 62.831853071796168\n", "" },
        CliCase { "Toggles",
                  { "SetUvnitrR1", "SetUvnitrR2", "SetSmysl2" },
                  0,
                  "StaticText12 1.Circ In\nStaticText3 2.Circ Out\nStaticText19  -\n",
                  "" },
        CliCase { "DerivedTop", { "EditX1=25", "EditX2=-25", "SetY2" }, 0, "EditY2 -75.00\n", "" },
        CliCase { "ErrorsGoOn",
                  { "--quiet", "Start", "EditV1=0", "Setting", "Start", "EditV1=1", "Setting", "Start" },
                  0,
                  "error: Invalid floating point operation.\nerror: Floating point division by zero.\n"
                  "frames 400 travel 62.831853071796168\n",
                  "" },
        CliCase { "UnknownWordRunsNothing", { "SetSmysl1", "Halt" }, 2, "", "usage: rollograph-trace" },
        CliCase { "NoArguments", { }, 2, "", "usage: rollograph-trace" },
        CliCase { "NearMissWord", { "Setting", "start" }, 2, "", "argument 2: unknown word 'start'; did you mean 'Start'?" },
        CliCase { "NearMissOption", { "--closng" }, 2, "", "unknown option '--closng'; did you mean '--closing'?" },
        CliCase { "InformationOptionTakesNoValue", { "--help=foo" }, 2, "", "option '--help' takes no value" },
        CliCase { "OutputGivenTwice", { "--png", "a.png", "--png=b.png", "Setting" }, 2, "", "--png is given twice" },
        CliCase { "BudgetGivenTwice", { "--max-frames=9", "--max-frames", "9" }, 2, "", "--max-frames is given twice" },
        CliCase { "TwoOutputsToStandardOutput", { "--svg", "-", "--recipe", "-" }, 2, "", "--svg has it" },
        CliCase { "PlotGivenTwice", { "--hpgl", "a.hpgl", "--hpgl", "b.hpgl" }, 2, "", "--hpgl is given twice" },
        CliCase { "PageValueGivenTwice", { "--size=100", "--size", "120", "Setting" }, 2, "", "--size is given twice" },
        CliCase { "PacingGivenTwice", { "--fps", "10", "--fps=12" }, 2, "", "--fps is given twice" },
        CliCase { "NearMissPlotFlag", { "--landscpe" }, 2, "", "did you mean '--landscape'?" },
        CliCase { "NearMissPageOption", { "--margn", "5" }, 2, "", "did you mean '--margin'?" },
        CliCase { "NearMissAnimationOption", { "--animated-sv", "a.svg" }, 2, "", "did you mean '--animated-svg'?" },
        CliCase { "FlagTakesNoValue", { "--stats=yes" }, 2, "", "option '--stats' takes no value" },
        CliCase { "AnimationNotToStandardOutput", { "--gif", "-", "Setting" }, 2, "",
                  "--gif cannot write to standard output: give it a file name" },
        CliCase { "ProfileNotFromStandardInput", { "--gcode-profile", "-", "--gcode", "a.gcode" }, 2, "",
                  "--gcode-profile cannot read standard input: give it a file name" },
        CliCase { "PlotAndPictureToStandardOutput", { "--gcode", "-", "--png=-" }, 2, "", "--gcode has it" },
        CliCase { "StopInAWait", { "--quiet", "Setting", "Start", "@100:Stop" }, 0,
                  "frames 100 travel 15.550883635269518\n", "" },
        CliCase { "StopOutsideAWait", { "Setting", "Stop" }, 2, "", "@K:Stop" },
        CliCase { "RecipeToStandardOutputLinesToStandardError", { "--quiet", "--recipe", "-", "Setting", "Start", "@50:Stop" },
                  0, "rollograph-recipe 1\nSetting\nStart\n@50:Stop\n", "frames 50 travel 7.6969020012949931" },
        CliCase { "DerivedFieldRestored", { "EditY2=10", "EditX1=0", "SetY2:600x400" }, 0, "EditY2 -8.33\n", "" },
        CliCase { "PictureOutsideAWait", { "Setting", "Picture" }, 2, "", "@K:Picture" },
        CliCase { "FrameThatNeverComes",
                  { "--quiet", "EditN=0.05", "Setting", "Start", "@30:SetUvnitrR1" },
                  2,
                  "frames 21 travel 3.2986722862692828\n",
                  "argument 5 '@30:SetUvnitrR1': frame 30 never comes: that animation ended at frame 21" },
        CliCase { "Version", { "Setting", "--version" }, 0, "rollograph-trace 1.0\n", "" },
        CliCase { "UnknownOption", { "--verbose", "Setting" }, 2, "", "usage: rollograph-trace" },
        CliCase { "PngWithoutFile", { "Setting", "--png" }, 2, "", "--png" },
        CliCase { "ClosingOfTheStartValues", { "--closing" }, 0, "closes 3 turns 1200 frames\n", "" },
        CliCase { "ClosingAfterOneTurn", { "--closing", "EditV2=1" }, 0, "closes 1 turn 400 frames\n", "" },
        CliCase { "ClosingAfterTheWords",
                  { "--quiet", "--closing", "SetUvnitrR1", "EditR0=11", "EditR1=11", "EditR2=3.5", "EditP=1", "EditV2=2" },
                  0,
                  "StaticText12 1.Circ In\ncloses 7/2 turns 1540 frames\n",
                  "" },
        CliCase { "ClosingCannotTell", { "--closing", "EditR1=0" }, 0, "cannot tell: the radius of circle 1 is zero\n", "" },
        CliCase { "SvgWithoutFile", { "Setting", "--svg" }, 2, "", "--svg" },
        CliCase { "WithinTheFrameBudget", { "--max-frames=400", "--quiet", "Setting", "Start" }, 0,
                  "frames 400 travel 62.831853071796168\n", "" },
        CliCase { "BeyondTheFrameBudgetAtTheStart", { "--max-frames", "399", "--quiet", "Setting", "Start" }, 3, "",
                  "the run would draw more than 399 animation frames" },
        CliCase { "BeyondTheFrameBudgetCounted",
                  { "--max-frames", "100", "--quiet", "EditN=1e12", "Setting", "Start", "@50:SetSmysl1" }, 3,
                  "StaticText18  -\n", "the run would draw more than 100 animation frames" },
        CliCase { "FrameBudgetOutOfRange", { "--max-frames", "0", "Setting" }, 2, "", "--max-frames takes" },
        CliCase { "GifWithoutFile", { "Setting", "--gif" }, 2, "", "--gif needs a file name" },
        CliCase { "Mp4Twice", { "--mp4=a.mp4", "--mp4", "b.mp4" }, 2, "", "--mp4 is given twice" },
        CliCase { "FpsOutOfRange", { "--fps=51", "--webm", "a.webm" }, 2, "", "--fps takes a number" },
        CliCase { "DurationNotANumber", { "--duration", "1e3x" }, 2, "", "--duration takes a number" },
        CliCase { "ScaleThree", { "--scale", "3" }, 2, "", "--scale takes 1 or 2" },
        CliCase { "AnimationWithoutFrames", { "--animated-svg", "a.svg", "Setting" }, 1, "",
                  "cannot write the animated SVG file 'a.svg': the recipe draws no animation frame to save" },
        CliCase { "BudgetOfOneFrame", { "--max-frames", "1", "--quiet", "Setting", "Start" }, 3, "",
                  "the run would draw more than 1 animation frame, the budget that --max-frames sets" },
        CliCase { "TwoOutputsToOneFile", { "--gif", "x.gif", "--webm", "x.gif", "Setting", "Start" }, 2, "",
                  "--gif and --webm both write 'x.gif': give each output a file of its own" },
        CliCase { "TwoOutputsToOnePath", { "--png", "x.png", "--recipe", "./y/../x.png", "Setting" }, 2, "",
                  "--png and --recipe both write 'x.png' and './y/../x.png', which are one file" },
        CliCase { "LandscapeOnTheFiguresPage", { "--page", "figure", "--landscape", "--svg", "a.svg", "Setting" }, 2, "",
                  "--landscape does not apply to --page figure" },
        CliCase { "LandscapeOnTheDefaultPage", { "--landscape", "--pdf", "a.pdf", "Setting" }, 2, "",
                  "--landscape does not apply without --page" },
        CliCase { "SizeOutOfRangeNamesItsOption", { "--size", "0", "--svg", "a.svg", "Setting" }, 2, "",
                  "--size takes the figure's width in millimetres, not '0': the figure's width must be from 1 to 5000 mm" },
        CliCase { "MarginOutOfRangeNamesItsOption", { "--margin", "1001", "--svg", "a.svg", "Setting" }, 2, "",
                  "--margin takes the margin in millimetres, not '1001': the margin must be from 0 to 1000 mm" },
        CliCase { "PacingWithoutAnAnimation", { "--duration", "10", "--png", "a.png", "Setting" }, 2, "",
                  "--duration does not apply without --gif, --webm, --mp4 or --animated-svg" },
        CliCase { "ScaleOfAnAnimatedSvg", { "--scale", "2", "--animated-svg", "a.svg", "Setting" }, 2, "",
                  "--scale does not apply without --gif, --webm or --mp4" },
        CliCase { "PageWithoutAVectorOutput", { "--page", "A4", "--png", "a.png", "Setting" }, 2, "",
                  "--page does not apply without --svg, --pdf, --hpgl, --gcode, --thr or --stats" },
        CliCase { "LayersOfTheStatistics", { "--layers", "all", "--stats", "Setting" }, 2, "",
                  "--layers does not apply without --svg, --pdf, --hpgl, --gcode or --thr" },
        CliCase { "ToleranceOfAnSvg", { "--tolerance", "0.1", "--svg", "a.svg", "Setting" }, 2, "",
                  "--tolerance does not apply without --hpgl, --gcode, --thr or --stats" },
        CliCase { "SpeedWithoutStatistics", { "--speed", "20", "--gcode", "a.gcode", "Setting" }, 2, "",
                  "--speed does not apply without --stats" },
        CliCase { "ProfileWithoutGcode", { "--gcode-profile", "p.txt", "--hpgl", "a.hpgl", "Setting" }, 2, "",
                  "--gcode-profile does not apply without --gcode or --stats" },
        CliCase { "FigureOffThePaperNamesTheOptions", { "--page", "A5", "--size", "150", "--svg", "a.svg", "Setting" }, 2, "",
                  "--page, --size and --margin: the figure, 150 x 150 mm, does not fit on A5" }),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(TraceCli, HelpDescribesTheWordsAndExitsZero)
{
    const Result r = Run({ "--help" });
    EXPECT_EQ(r.status, 0);
    // Fragments rather than the whole text, so the help can grow without touching this test. Two
    // of them contain a line break and indentation, so wrapping those sentences elsewhere makes
    // the test fail even when the words stay the same.
    for (const char* s : { "Usage: rollograph-trace [OPTION]... [WORD]...", "Options:", "--closing", "@K:Picture", "SetY2",
                           "Start", "--max-frames N", "default 50000000", "--animated-svg FILE", "--duration SECONDS", "  3   the run would pass the frame budget",
                           "only with a --page other than\n                       figure (refused with the default page)",
                           "two outputs\nto one file", "checked before the words run", "written all or none" }) {
        EXPECT_NE(r.out.find(s), std::string::npos) << s;
    }
}

// "-": the picture goes to standard output, and a recipe comes back in from standard input.
TEST_F(TraceCli, StandardStreamsCarryPicturesAndRecipes)
{
    const fs::path streamed = dir_ / "streamed.png", recipe = dir_ / "stopped.rollograph";
    // The two streams are standard input and standard output, in that order. Output goes straight
    // into a file, so the picture's bytes are kept as they were written.
    const Result png = Run({ "--quiet", "--png", "-", "EditN=0.5", "Setting", "Start", "@120:Stop" }, { "/dev/null", streamed.string() });
    ASSERT_EQ(png.status, 0) << png.err;
    // With the picture on standard output, the line that sums up the run has to move to standard
    // error, or it would end up inside the PNG.
    EXPECT_EQ(png.err, "frames 120 travel 18.692476288859329\n");
    // Draws the recipe out of the streamed PNG into a text file, which the next run reads on
    // standard input. The picture thus has to carry its recipe even when streamed.
    ASSERT_EQ(Run({ "--recipe", recipe.string(), "--from", streamed.string() }).status, 0);

    const fs::path again = dir_ / "again.png";
    const Result from = Run({ "--from", "-", "--png", again.string() }, { recipe.string(), "" });
    ASSERT_EQ(from.status, 0) << from.err;
    const QImage a(QString::fromStdString(streamed.string())), b(QString::fromStdString(again.string()));
    // Two pictures that both failed to load would compare equal, so the first must be known to
    // have loaded.
    ASSERT_FALSE(a.isNull());
    // Both are brought to one format so that the comparison is about the pixels and not about how
    // each file stores them.
    EXPECT_EQ(a.convertToFormat(QImage::Format_RGB32), b.convertToFormat(QImage::Format_RGB32));

    // Nothing usable arrives on standard input here. The run is refused with status 2, and the
    // message names standard input where it would otherwise name a file.
    const Result empty = Run({ "--from", "-", "Setting" });
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.err.rfind("rollograph-trace: standard input: ", 0), 0u) << empty.err;
}

// A plot streamed to standard output is the file's bytes; the run's lines and the statistics
// then go to standard error.
TEST_F(TraceCli, PlotsStreamToStandardOutput)
{
    const fs::path file = dir_ / "f.hpgl";
    const std::vector<std::string> words = { "--quiet", "--stats", "EditN=0.5", "Setting", "Start" };
    // The two runs share every word and differ only in where the plot goes, so any difference in
    // their texts comes from the streaming.
    std::vector<std::string> toFile = words, toStream = words;
    toFile.insert(toFile.end(), { "--hpgl", file.string() });
    toStream.insert(toStream.end(), { "--hpgl", "-" });
    const Result written = Run(toFile), streamed = Run(toStream);
    ASSERT_EQ(written.status, 0) << written.err;
    ASSERT_EQ(streamed.status, 0) << streamed.err;
    EXPECT_EQ(streamed.out, ReadFile(file));
    // What the first run printed on standard output must appear on standard error of the second,
    // complete and with nothing added.
    EXPECT_EQ(streamed.err, written.out);
    // Makes sure that the statistics were printed at all: the comparison above would also hold for
    // two empty texts.
    EXPECT_NE(streamed.err.find(" mm/s\n"), std::string::npos) << streamed.err;
}

// A failed write names the operating system's reason.
TEST_F(TraceCli, AFullStandardOutputIsAnErrorWithItsReason)
{
    // Linux offers this device, where every write fails as on a full disk. Systems without it skip
    // the test.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Two paths to standard output are tried: first the program's printed lines, here the single
    // line of --closing, then the bytes of a picture. Either failure has to end in status 1 and
    // not in a silent success.
    const Result lines = Run({ "--closing" }, { "/dev/null", "/dev/full" });
    EXPECT_EQ(lines.status, 1);
    EXPECT_NE(lines.err.find("no space left on device"), std::string::npos) << lines.err;
    const Result png = Run({ "--png", "-", "Setting" }, { "/dev/null", "/dev/full" });
    EXPECT_EQ(png.status, 1);
    EXPECT_NE(png.err.find("cannot write the PNG to standard output: no space left on device"), std::string::npos)
        << png.err;
}

TEST_F(TraceCli, PngHoldsThePlane)
{
    const fs::path png = dir_ / "plane.png";
    const Result r = Run({ "Setting", "--png", png.string() });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");

    const QImage image(QString::fromStdString(png.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(500, 500));
    // Setting without Start prints nothing but does draw. The blue pixel, 158 to the right of the
    // centre in the middle row, tells the drawn plane from a blank one, and the white centre shows
    // that the background was filled.
    EXPECT_EQ(image.pixelColor(408, 250), QColor(0, 0, 200));
    EXPECT_EQ(image.pixelColor(250, 250), QColor(255, 255, 255));
}

// A full disk, here a file-size limit: the write fails with the system's reason and exit status
// 1, and the picture that was there stays whole, with nothing beside it.
TEST_F(TraceCli, AFileSizeLimitKeepsTheOldPictureAndSaysWhy)
{
    const std::string png = (dir_ / "plane.png").string();
    ASSERT_EQ(Run({ "--png", png }).status, 0);  // a white plane: a small file
    const std::string old = ReadFile(png);
    // sh gives the first argument after the script to $0 and the rest to $@, so no path needs
    // quoting inside the script. exec puts the program in the shell's place, under the limit and
    // with its own exit status. POSIX counts ulimit -f in blocks of 512 bytes, so 4 is 2048 bytes.
    // --quiet is needed: 400 frame lines would themselves pass that limit in the file that takes
    // standard output.
    const rollograph::support::ProgramRun run = rollograph::support::RunProgram(
        "/bin/sh", { "-c", "ulimit -f 4 && exec \"$0\" \"$@\"", program_, "--quiet", "--png", png, "Setting", "Start" },
        dir_);
    ASSERT_TRUE(run.finished);
    // Passing the limit raises SIGXFSZ, which by default kills the process. Status 1 therefore
    // also shows that the program outlives the signal and gets as far as reporting the failed
    // write.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "rollograph-trace: cannot write the PNG file '" + png + "': file too large\n");
    EXPECT_EQ(ReadFile(png), old);
    // The program's temporary files are named after their target with a dot in front, so the
    // prefix .plane finds one left from plane.png but not the picture itself.
    std::size_t temporary = 0;
    for (const auto& entry : fs::directory_iterator(dir_))
        temporary += entry.path().filename().string().starts_with(".plane") ? 1 : 0;
    EXPECT_EQ(temporary, 0u);
}

// The files in the test's folder but the run's own output, temporary files included.
std::vector<std::string> FilesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name != "run.out" && name != "run.err") names.push_back(name);
    }
    // A directory iterator gives its entries in no set order; sorted, the names can be compared
    // with a list written in order.
    std::sort(names.begin(), names.end());
    return names;
}

// A target that cannot be written is found before the words run, which can take minutes: the
// run stops at once, and no output is written, not even those that could have been.
TEST_F(TraceCli, AnUnwritableTargetStopsTheRunBeforeTheWordsAndWritesNothing)
{
    const fs::path fifo = dir_ / "fifo", folder = dir_ / "folder", kept = dir_ / "kept.png";
    // Opening a FIFO for writing normally waits for a reader, and none comes here. A check that
    // opened the target to try it would hang until Run's time limit.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder);
    std::ofstream(kept) << "the old picture";
    const struct {
        const char* name;
        std::string target, why;
    } cases[] = {
        { "MissingFolder", "/nonexistent/x.svg", "no such file or directory" },
        { "Folder", folder.string(), "it is a folder" },
        { "Fifo", fifo.string(), "it is not a regular file" },
        { "Device", "/dev/null", "it is not a regular file" },
    };
    // The PNG and the GIF could both be written and stand before the bad SVG on the command line.
    // The kept picture and the missing new.gif show that all targets are checked before any is
    // touched.
    for (const auto& c : cases) {
        const Result r = Run({ "--png", kept.string(), "--gif", (dir_ / "new.gif").string(), "--svg", c.target,
                               "Setting", "Start" });
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;  // no frame line: the words never ran
        EXPECT_EQ(r.err, "rollograph-trace: cannot write the SVG file '" + c.target + "': " + c.why + "\n") << c.name;
        EXPECT_EQ(ReadFile(kept), "the old picture") << c.name;
        EXPECT_EQ(FilesIn(dir_), (std::vector<std::string> { "fifo", "folder", "kept.png" })) << c.name;
    }
}

// An output that fails once the words have run leaves the others unwritten too: they wait in
// their temporary files until every one is complete.
TEST_F(TraceCli, AnOutputThatFailsAfterTheRunLeavesEveryFileAsItWas)
{
    const std::string png = (dir_ / "plane.png").string(), recipe = (dir_ / "r.txt").string();
    std::ofstream(png) << "the old picture";
    // The animated SVG of a recipe without an animation cannot be written.
    Result r = Run({ "--png", png, "--recipe", recipe, "--animated-svg", (dir_ / "a.svg").string(), "Setting" });
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the recipe draws no animation frame to save"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(png), "the old picture");
    // The PNG and the recipe were complete and still did not take their names: r.txt is missing
    // from the list, and no temporary file is left either.
    EXPECT_EQ(FilesIn(dir_), std::vector<std::string> { "plane.png" });

    // A file-size limit that the small recipe passes and the GIF does not.
    const rollograph::support::ProgramRun limited = rollograph::support::RunProgram(
        "/bin/sh",
        { "-c", "ulimit -f 8 && exec \"$0\" \"$@\"", program_, "--quiet", "--recipe", recipe, "--gif",
          (dir_ / "a.gif").string(), "Setting", "Start" },
        dir_);
    ASSERT_TRUE(limited.finished);
    // The limit of 8 blocks, 4096 bytes in POSIX's count, has to stay between the size of the
    // recipe and that of the GIF. If the GIF ever shrank below it, the run would succeed and this
    // test would no longer reach the failure.
    EXPECT_EQ(limited.status, 1) << limited.err;
    EXPECT_NE(limited.err.find("cannot write the GIF file '" + (dir_ / "a.gif").string() + "': file too large"),
              std::string::npos)
        << limited.err;
    EXPECT_EQ(FilesIn(dir_), std::vector<std::string> { "plane.png" });
}

// The temporary files wait beside their targets while the words run: a run ended by a signal
// then removes them, and still ends by that signal.
TEST_F(TraceCli, ARunEndedBySignalLeavesNoTemporaryFile)
{
    const std::string gif = (dir_ / "long.gif").string();
    // A long run, ended once its temporary file shows (at most 10 s later, else it ends anyway).
    const std::string script = "\"$0\" --quiet --gif \"$1\" EditN=100000 Setting Start & child=$!; tries=0; "
                               "until ls -a \"$2\" | grep -q '^\\.long\\.gif\\.' || [ $tries -ge 1000 ]; do "
                               "sleep 0.01; tries=$((tries + 1)); done; kill -TERM $child; wait $child; echo $?";
    // The shell stays the parent here, without exec, because it has to watch the folder, send the
    // signal and collect the child's status. In the script $0 is the program, $1 the GIF and $2
    // the folder.
    const rollograph::support::ProgramRun run =
        rollograph::support::RunProgram("/bin/sh", { "-c", script, program_, gif, dir_.string() }, dir_);
    ASSERT_TRUE(run.finished);
    // A shell reports a child ended by a signal as 128 plus its number, so SIGTERM, 15, gives 143.
    // A program that cleaned up and then exited in the ordinary way would give another number.
    EXPECT_EQ(run.out, std::to_string(128 + SIGTERM) + "\n") << run.err;
    EXPECT_EQ(FilesIn(dir_), std::vector<std::string> {});
}

// Should a file fail as the files take their names (here its target became a folder while the
// words ran, seconds after the check), the message says which were written and which not.
TEST_F(TraceCli, AFileThatFailsAsTheFilesTakeTheirNamesIsToldWithThoseWritten)
{
    const std::string png = (dir_ / "a.png").string(), svg = (dir_ / "b.svg").string();
    const std::string recipe = (dir_ / "r.txt").string();
    // EditN=20 has to keep the words running until the loop has seen the temporary SVG and mkdir
    // has put a folder in the target's place. Waiting for that temporary file places mkdir after
    // the early check. wait comes last, so the shell ends with the program's own status.
    const std::string script = "\"$0\" --quiet --png \"$1\" --svg \"$2\" --recipe \"$3\" EditN=20 Setting Start & "
                               "child=$!; tries=0; until ls -a \"$4\" | grep -q '^\\.b\\.svg\\.' || [ $tries -ge 1000 ]; "
                               "do sleep 0.01; tries=$((tries + 1)); done; mkdir \"$2\"; wait $child";
    const rollograph::support::ProgramRun run =
        rollograph::support::RunProgram("/bin/sh", { "-c", script, program_, png, svg, recipe, dir_.string() }, dir_);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 1);
    // Files take their names in the order PNG, SVG, recipe. The PNG is already in place when the
    // SVG meets the folder, and the recipe is then not tried, which is why the message puts one on
    // each side of the failure.
    EXPECT_EQ(run.err, "rollograph-trace: cannot write the SVG file '" + svg + "': is a directory; written before it: '" +
                           png + "'; not written: '" + recipe + "'\n");
    // b.svg in this list is the folder the script made, not a picture.
    EXPECT_EQ(FilesIn(dir_), (std::vector<std::string> { "a.png", "b.svg" }));
}

// One file under two names, a hard link or a symbolic link, is one file: two outputs to it are
// refused before anything runs.
TEST_F(TraceCli, TwoOutputsToOneFileUnderTwoNamesAreRefused)
{
    const fs::path file = dir_ / "a.png", hard = dir_ / "hard.png", soft = dir_ / "soft.png";
    std::ofstream(file) << "the old picture";
    fs::create_hard_link(file, hard);
    fs::create_symlink(file, soft);
    for (const fs::path& other : { hard, soft }) {
        // Each round pairs the plain name with one of its other names. Comparing path texts would
        // miss both, since the hard link differs in name only and the symbolic link has to be
        // followed.
        const Result r = Run({ "--png", file.string(), "--svg", other.string(), "Setting", "Start" });
        EXPECT_EQ(r.status, 2) << other;
        EXPECT_EQ(r.out, "") << other;
        EXPECT_EQ(r.err, "rollograph-trace: --png and --svg both write '" + file.string() + "' and '" + other.string() +
                             "', which are one file: give each output a file of its own\n");
        EXPECT_EQ(ReadFile(file), "the old picture");
    }
    // A link to another file is another file, written through the link.
    const fs::path elsewhere = dir_ / "b.svg";
    std::ofstream(elsewhere) << "the old figure";
    // Removes the link itself and not a.png behind it, so the name is free for a link to b.svg.
    fs::remove(soft);
    fs::create_symlink(elsewhere, soft);
    const Result r = Run({ "--png", file.string(), "--svg", soft.string(), "Setting" });
    EXPECT_EQ(r.status, 0) << r.err;
    // The old text is gone from the link's target and an SVG stands there. Together with the next
    // check this shows that the write went through the link and did not replace it with a file.
    EXPECT_EQ(ReadFile(elsewhere).rfind("<?xml", 0), 0u);
    EXPECT_TRUE(fs::is_symlink(soft));
}
} // namespace

namespace {

TEST_F(TraceCli, PngCarriesItsRecipeAndReplaysToTheSamePixels)
{
    const std::string first = (dir_ / "paused.png").string(), again = (dir_ / "again.png").string();
    const std::string recipe = (dir_ / "paused.txt").string();
    // The words cover what a recipe has to keep in order: words inside a wait, a Start within a
    // wait and a wait nested in that one (@5:@2:), then changes made after the animation.
    Result r = Run({ "--quiet", "EditN=0.1", "Setting", "Start", "@3:SetUvnitrR1", "@5:Start", "@5:@2:Picture",
                     "EditR0=8", "TrackBar1=3", "--png", first, "--recipe", recipe });
    ASSERT_EQ(r.status, 0) << r.err;
    // A recipe is its version line and then one word to a line, in the order given. Options such
    // as --quiet and --png are not part of it.
    const std::string text = "rollograph-recipe 1\nEditN=0.1\nSetting\nStart\n@3:SetUvnitrR1\n@5:Start\n"
                             "@5:@2:Picture\nEditR0=8\nTrackBar1=3\n";
    EXPECT_EQ(ReadFile(recipe), text);
    const QImage saved(QString::fromStdString(first));
    // The PNG holds the same text under this key, which is where --from finds it.
    EXPECT_EQ(saved.text("rollograph-recipe").toStdString(), text);

    r = Run({ "--quiet", "--from", first, "--png", again });
    ASSERT_EQ(r.status, 0) << r.err;
    // The replayed recipe contains two Starts, yet no sum of frames is printed: a replay rebuilds
    // the state without reporting its lines.
    EXPECT_EQ(r.out, "");
    const QImage replayed(QString::fromStdString(again));
    EXPECT_EQ(replayed.convertToFormat(QImage::Format_RGB888), saved.convertToFormat(QImage::Format_RGB888));
    EXPECT_EQ(replayed.text("rollograph-recipe").toStdString(), text);

    // Words after the recipe run from its state; the recipe file alone starts there too. The
    // slider's word stays where it moved, before the Start it paces.
    r = Run({ "--quiet", "--from", recipe, "Start", "--recipe", recipe });
    ASSERT_EQ(r.status, 0) << r.err;
    // Only the Start given after --from is reported. The same file is both source and target in
    // this run, so the recipe must be read before it is replaced, and it comes back with Start
    // added at its end.
    EXPECT_EQ(r.out, "frames 41 travel 6.4402649398590759\n");
    EXPECT_EQ(ReadFile(recipe), "rollograph-recipe 1\nEditN=0.1\nSetting\nStart\n@3:SetUvnitrR1\n@5:Start\n"
                                "@5:@2:Picture\nEditR0=8\nTrackBar1=3\nStart\n");
}

TEST_F(TraceCli, UnusableFromFileRunsNothing)
{
    const fs::path later = dir_ / "later.txt", stranded = dir_ / "stranded.txt";
    std::ofstream(later) << "rollograph-recipe 2\nSetting\n";
    std::ofstream(stranded) << "rollograph-recipe 1\nEditN=0.05\nSetting\nStart\n@30:Start\n";
    const std::string missing = (dir_ / "missing.png").string();
    for (const auto& [file, why] :
         { std::pair<std::string, std::string> { missing, "'" + missing + "': no such file or directory" },
           { later.string(), "'" + later.string() + "': line 1: recipe version '2'" },
           { stranded.string(), "'" + stranded.string() + "': line 5: frame 30 never comes" } }) {
        const Result r = Run({ "--from", file, "Setting" });
        EXPECT_EQ(r.status, 2) << file;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("rollograph-trace: " + why), std::string::npos) << r.err;
    }
}

TEST_F(TraceCli, VectorPicturesCarryTheRecipeAndReplayToTheSamePixels)
{
    // A picture taken inside a wait, so that the vector pictures show the frame's circles too.
    const std::string png = (dir_ / "paused.png").string(), svg = (dir_ / "paused.svg").string();
    const std::string pdf = (dir_ / "paused.pdf").string();
    Result r = Run({ "--quiet", "EditN=0.2", "Setting", "Start", "@30:Picture", "--png", png, "--svg", svg, "--pdf", pdf });
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string picture = ReadFile(svg);
    // The labels are those Inkscape shows for its layers. The last part, @30:Picture, comes from
    // the recipe and shows that it is in the file.
    for (const char* part : { "<svg", "inkscape:label=\"Trace\"", "id=\"trace\"", "inkscape:label=\"Course\"",
                              "inkscape:label=\"Circle 1\"", "inkscape:label=\"Circle 2\"", "@30:Picture" }) {
        EXPECT_NE(picture.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(ReadFile(pdf).rfind("%PDF-", 0), 0u);

    const QImage saved = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB888);
    // Both rounds write the same again.png. The fatal check of the status keeps the second from
    // comparing the picture that the first one left behind.
    for (const std::string& from : { svg, pdf }) {
        const std::string again = (dir_ / "again.png").string();
        r = Run({ "--quiet", "--from", from, "--png", again });
        ASSERT_EQ(r.status, 0) << from << ": " << r.err;
        EXPECT_EQ(QImage(QString::fromStdString(again)).convertToFormat(QImage::Format_RGB888), saved) << from;
    }

    const std::string unwritable = (dir_ / "no-such-folder" / "x.svg").string();
    r = Run({ "--quiet", "Setting", "--svg", unwritable });
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write the SVG file '" + unwritable + "'"), std::string::npos) << r.err;
}

// Undo takes over a state replayed out of the twin's sight: the vector picture after it is the
// one its recipe draws, not the figures drawn before the step was undone.
TEST_F(TraceCli, VectorPictureAfterUndoIsTheFigureItsRecipeDraws)
{
    const std::string svg = (dir_ / "undone.svg").string(), recipe = (dir_ / "undone.txt").string();
    const std::string again = (dir_ / "again.svg").string(), before = (dir_ / "before.svg").string();
    // Two Undos and one Redo leave one step undone, so the state to draw was reached by going back
    // and then forward, not by running the words straight through.
    Result r = Run({ "--quiet", "EditN=0.2", "Setting", "Start", "EditR1=3", "Setting", "Start", "Undo", "Undo",
                     "Redo", "--svg", svg, "--recipe", recipe });
    ASSERT_EQ(r.status, 0) << r.err;
    r = Run({ "--quiet", "--from", recipe, "--svg", again });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(svg), ReadFile(again));
    r = Run({ "--quiet", "EditN=0.2", "Setting", "Start", "EditR1=3", "Setting", "Start", "--svg", before });
    ASSERT_EQ(r.status, 0) << r.err;
    // The same words without Undo and Redo must give another file. Otherwise the equality above
    // would also hold for a program that ignored both.
    EXPECT_NE(ReadFile(svg), ReadFile(before));
}

// The plotter formats and the statistics at a page's size: the twin's files are the bytes the
// core writes for its recipe with that page (as the program's save writes them), and --stats
// prints the statistics of that figure.
TEST_F(TraceCli, PlotFilesAndStatisticsFollowThePageOptions)
{
    const fs::path profile = dir_ / "slow.profile";
    std::ofstream(profile) << "# a slow plotter\nfeed = 900\npen_down = M3 S90\n";
    // These values are written out a second time in the PageSetup below. The two must be changed
    // together, or the files will differ for no fault of the program.
    const std::vector<std::string> page = { "--page", "A4", "--size", "180", "--pen", "0.3", "--margin", "10",
                                            "--layers", "trace,course", "--tolerance", "0.1", "--speed", "40" };
    std::vector<std::string> args = page;
    // Every vector picture and plot of the table, each by its option into a file of its extension.
    struct File {
        std::string file, option;
        rollograph::VectorFormat format;
    };
    std::vector<File> files;
    // Goes by the core's own table, so a vector format added there is tested without a change
    // here. Rows without a vector format are passed over, and the first extension names the file.
    for (const rollograph::PictureFileFormat& row : rollograph::PictureFileFormats()) {
        if (row.vector) files.push_back({ "f." + std::string(row.extensions[0]), std::string(row.option), *row.vector });
    }
    for (const auto& f : files) args.insert(args.end(), { f.option, (dir_ / f.file).string() });
    args.insert(args.end(), { "--gcode-profile", profile.string(), "--recipe", (dir_ / "f.txt").string(), "--stats",
                              "--quiet", "EditN=3", "Setting", "Start" });
    const Result r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    rollograph::PageSetup setup;
    setup.paper = rollograph::Paper::A4;
    setup.figureWidthMm = 180;
    setup.marginMm = 10;
    setup.layers = rollograph::LayerBit(rollograph::PictureLayer::Trace) |
                   rollograph::LayerBit(rollograph::PictureLayer::Course);
    setup.toleranceMm = 0.1;
    setup.speedMmPerS = 40;
    // This and the next line repeat by hand what slow.profile says, so the comparison also tests
    // how the program reads a profile.
    setup.gcode.feedMmPerMin = 900;
    setup.gcode.penDown = { "M3 S90" };
    // With a profile given, the statistics take their times from its feed. The last check of this
    // test sees that in the printed feed of 900.
    setup.timedByProfile = true;
    const std::string recipe = ReadFile(dir_ / "f.txt");
    for (const auto& f : files) {
        std::ostringstream expected;
        const rollograph::ExportResult written = rollograph::ExportFigure(recipe, f.format, setup, expected);
        ASSERT_TRUE(written) << written.why;
        // Compared inside EXPECT_TRUE so that a failure names the file and does not print two
        // whole plots.
        EXPECT_TRUE(ReadFile(dir_ / f.file) == expected.str()) << f.file;
    }
    // The profile's own pen-down command must stand on a line of its own, directly before a
    // drawing move.
    EXPECT_NE(ReadFile(dir_ / "f.gcode").find("\nM3 S90\nG1 "), std::string::npos);

    std::string why;
    const std::optional<rollograph::PlotStatistics> stats = rollograph::MeasureFigure(recipe, setup, why);
    ASSERT_TRUE(stats) << why;
    // After the animation's last line.
    EXPECT_EQ(r.out.substr(r.out.find('\n') + 1), rollograph::StatisticsText(*stats));
    // The 900 is from the profile; the travel of 3000 is not set there, so a value the profile
    // leaves out keeps its default.
    EXPECT_NE(r.out.find(" at feed 900, travel 3000 mm/min\n"), std::string::npos) << r.out;
}

// A G-code profile that cannot be used stops the run before anything runs or is written, naming
// the file and the fault.
TEST_F(TraceCli, UnusableGcodeProfileRunsNothing)
{
    const fs::path bad = dir_ / "bad.profile", gcode = dir_ / "f.gcode";
    std::ofstream(bad) << "feed = 1500\nfeed = 20\n";
    const struct {
        fs::path profile;
        const char* why;
    } cases[] = { { bad, "line 2: " }, { dir_, "it is a folder" }, { dir_ / "none", "no such file" } };
    for (const auto& c : cases) {
        const Result r = Run({ "--gcode-profile", c.profile.string(), "--gcode", gcode.string(), "Setting", "Start" });
        // A profile is something the run reads, so its faults end in 2 like those of a --from
        // file, where an output that cannot be written ends in 1.
        EXPECT_EQ(r.status, 2) << c.profile;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("cannot use the G-code profile '" + c.profile.string() + "': " + c.why), std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(gcode));
    }
}

// A recipe beyond its limits (five field texts of control characters, each written \x01 in it:
// over 1 MiB) is left out of every picture, which is written all the same, and standard error
// says so for each file.
TEST_F(TraceCli, ARecipeLeftOutIsSaidForEachPicture)
{
    // Each control character takes four characters in the recipe, so five fields of 60000 make
    // 1,200,000 bytes, over the 1,048,576 of 1 MiB; four fields would make 960,000 and fit. The
    // text is spread over fields because Linux takes at most 128 KiB in a single argument.
    const std::string text(60000, '\x01');
    std::vector<std::string> args = { "--quiet" };
    for (const char* field : { "EditX1", "EditX2", "EditY1", "EditR0", "EditR1" })
        args.push_back(std::string(field) + "=" + text);
    const char* files[] = { "f.png", "f.svg", "f.pdf" };
    for (const char* file : files) {
        // Takes the option from the extension: the text after the dot of f.png gives --png.
        const std::string option = std::string("--") + (std::strchr(file, '.') + 1);
        args.insert(args.end(), { option, (dir_ / file).string() });
    }
    const Result r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* file : files) {
        EXPECT_NE(r.err.find((dir_ / file).string()), std::string::npos) << file << ": " << r.err;
        EXPECT_TRUE(fs::is_regular_file(dir_ / file)) << file;
    }
    // One line for each of the three pictures and nothing more, so the notice is neither repeated
    // nor given once for all.
    EXPECT_EQ(SplitLines(r.err).size(), 3u) << r.err;
    EXPECT_NE(r.err.find("': the recipe is left out (the recipe breaks its limits"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(dir_ / "f.svg").find("rollograph:recipe"), std::string::npos);
}

// Every animation file, written from the recipe of the picture, carries that recipe; the GIF
// shows the --scale and --fps asked for in its screen size and its first frame's delay.
TEST_F(TraceCli, AnimationsCarryTheRecipeAndFollowThePacingAndScale)
{
    const auto in = [this](const char* name) { return (dir_ / name).string(); };
    const Result r = Run({ "--quiet", "--recipe", in("recipe.txt"), "--gif", in("a.gif"), "--webm", in("a.webm"), "--mp4",
                           in("a.mp4"), "--animated-svg", in("a.svg"), "--fps", "10", "--scale=2", "EditN=0.05", "Setting",
                           "Start" });
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string recipe = ReadFile(dir_ / "recipe.txt");
    // An empty recipe file would make the comparisons below say little, so the text must at least
    // hold the word that draws.
    ASSERT_NE(recipe.find("Start"), std::string::npos);
    for (const char* file : { "a.gif", "a.webm", "a.mp4" }) {
        std::string why;
        EXPECT_EQ(rollograph::FindAnimationRecipeText(ReadFile(dir_ / file), why), recipe) << file << ": " << why;
    }
    EXPECT_NE(ReadFile(dir_ / "a.svg").find("<animate"), std::string::npos);
    // --from starts again from a saved animation's recipe.
    const Result again = Run({ "--from", in("a.mp4"), "--recipe", in("again.txt") });
    // A fresh run that only reads the MP4 and writes its recipe must give back the same bytes as
    // the run that made it.
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(ReadFile(dir_ / "again.txt"), recipe);
    const std::string gif = ReadFile(dir_ / "a.gif");
    // A GIF starts with a 6-byte signature and a 7-byte screen descriptor, 13 bytes in all; the
    // reads below need them.
    ASSERT_GT(gif.size(), 13u);
    // The width is stored low byte first: 1000 is 0x03E8, so the bytes are E8 03. It is the
    // plane's 500 pixels times the scale of 2. The cast to uint8_t is needed because a plain char
    // may be signed, and E8 would then turn negative and spoil the sum.
    EXPECT_EQ(uint8_t(gif[6]) | uint8_t(gif[7]) << 8, 1000);  // the logical screen's width
    // These three bytes open a frame's graphic control block. One byte of flags follows, which
    // puts the delay at offsets 4 and 5, again low byte first. At 10 frames a second a frame lasts
    // 0.1 s, or 10 hundredths.
    const std::size_t control = gif.find("\x21\xF9\x04");
    ASSERT_NE(control, std::string::npos);
    EXPECT_EQ(uint8_t(gif[control + 4]) | uint8_t(gif[control + 5]) << 8, 10);  // hundredths of a second
}

} // namespace
