// The word interpreter of rollograph-trace, driven in-process.

#include "tools/trace_help.h"
#include "tools/trace_words.h"


#include "support/param_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace rollograph::trace {
namespace {

// One argument and what parsing it must give. `kind` is compared only for a valid word, so in the
// refused rows it is a mere filler.
struct WordCase {
    const char* arg;
    bool valid;
    Word::Kind kind;
    const char* why;  // a part of the reason when not valid
};

class ParseWordTest : public testing::TestWithParam<WordCase> { };

TEST_P(ParseWordTest, AcceptsThePanelsWordsOnly)
{
    const WordCase& c = GetParam();
    std::string why;
    const std::optional<Word> w = ParseWord(c.arg, why);
    // Stops here on a mismatch, because the next step reads through `w`, which is empty for a
    // refused word.
    ASSERT_EQ(w.has_value(), c.valid) << why;
    if (c.valid) {
        EXPECT_EQ(w->kind, c.kind);
    } else {
        // Looks for a part only, so the rest of the message can be reworded without touching the
        // table.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// The text after '=' is not judged here: it may be empty or hold another '='. Prefixes can be
// stacked and SetY2 can carry a size, as in @3:@12:SetY2:600x400, which still gives the kind
// SetY2. Case matters, so "setting" is refused, and Picture is refused without its @K: prefix.
INSTANTIATE_TEST_SUITE_P(
    Trace, ParseWordTest,
    testing::Values(WordCase { "Setting", true, Word::Kind::Setting, "" },
                    WordCase { "Start", true, Word::Kind::Start, "" },
                    WordCase { "SetY2", true, Word::Kind::SetY2, "" },
                    WordCase { "SetSmysl2", true, Word::Kind::Toggle, "" },
                    WordCase { "EditP=1.5", true, Word::Kind::SetText, "" },
                    WordCase { "EditX1=", true, Word::Kind::SetText, "" },
                    WordCase { "EditR0=a=b", true, Word::Kind::SetText, "" },
                    WordCase { "EditY2=30", true, Word::Kind::SetText, "" },
                    WordCase { "@3:@12:SetY2:600x400", true, Word::Kind::SetY2, "" },
                    WordCase { "TrackBar1=11", false, Word::Kind::TrackBar, "TrackBar1" },
                    WordCase { "Picture", false, Word::Kind::Picture, "@K:Picture" },
                    WordCase { "EditQ=1", false, Word::Kind::SetText, "EditQ" },
                    WordCase { "setting", false, Word::Kind::Setting, "setting" },
                    WordCase { "", false, Word::Kind::Setting, "unknown word" }),
    // The case's place, then its word: words repeat with other expectations.
    [](const auto& test) { return std::to_string(test.index) + "_" + support::Identifier(test.param.arg); });

// The leading space and the trailing " x" must survive, although the text is no plain number:
// parsing neither trims nor converts it.
TEST(ParseWord, KeepsTheTextAsTyped)
{
    std::string why;
    const std::optional<Word> w = ParseWord("EditR0= 1e2 x", why);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->field, Field::EditR0);
    EXPECT_EQ(w->text, " 1e2 x");
}

// Options may stand between words without disturbing the order of the words, and a file name may
// follow its option as the next argument or after '='.
TEST(ParseCommandLine, TakesOptionsAnywhere)
{
    std::string why;
    const auto cl = ParseCommandLine({ "Setting", "--quiet", "--png", "a.png", "Start" }, why);
    ASSERT_TRUE(cl) << why;
    EXPECT_TRUE(cl->quiet);
    EXPECT_FALSE(cl->help);
    EXPECT_EQ(cl->png, "a.png");
    ASSERT_EQ(cl->words.size(), 2u);
    EXPECT_EQ(cl->words[1].kind, Word::Kind::Start);

    const auto joined = ParseCommandLine({ "--png=b.png" }, why);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->png, "b.png");
    EXPECT_TRUE(joined->words.empty());
}

// Without --help this line would be refused twice over, for an unknown word and for --png without
// a file. Neither the fault before --help nor the one after it may count.
TEST(ParseCommandLine, HelpWinsOverEverythingElse)
{
    std::string why;
    const auto cl = ParseCommandLine({ "Bogus", "--help", "--png" }, why);
    ASSERT_TRUE(cl) << why;
    EXPECT_TRUE(cl->help);
}

// The faults are an unknown option, a missing file name, an empty one, Stop without its @K:
// prefix, and a short option.
TEST(ParseCommandLine, RefusesTheWholeLineForOneBadArgument)
{
    // The first line spells out its type because the bare braces after it give the compiler
    // nothing to deduce the element type from.
    for (const std::vector<std::string_view>& args :
         { std::vector<std::string_view> { "Setting", "--loud" }, { "Setting", "--png" }, { "--png=" },
           { "Setting", "Start", "Stop" }, { "-q" } }) {
        // Made anew for each line, so a reason left by the line before cannot satisfy the check
        // that one was given.
        std::string why;
        EXPECT_FALSE(ParseCommandLine(args, why)) << args.back();
        EXPECT_FALSE(why.empty());
    }
}

// Each string has to occur somewhere in the help; order and layout are left open. A new word or
// option needs its entry here to be covered.
TEST(HelpText, DescribesEveryWordAndOption)
{
    const std::string help(HelpText());
    for (const char* s : { "Usage: rollograph-trace", "--quiet", "--png FILE", "--svg FILE", "--pdf FILE",
                           "--recipe FILE", "--from FILE", "--closing", "--help", "--version", "NAME=TEXT",
                           "EditY2=TEXT", "SetY2:WxH", "SetUvnitrR1", "SetUvnitrR2", "SetSmysl1", "SetSmysl2",
                           "Setting", "Start", "TrackBar1=N", "@K:WORD", "@K:Picture", "@K:Stop", "frame K X Y",
                           "frames N travel T", "error:", "Exit status:", "Examples:" }) {
        EXPECT_NE(help.find(s), std::string::npos) << s;
    }
    EXPECT_NE(std::string(UsageLine()).find("rollograph-trace [OPTION]... [WORD]..."), std::string::npos);
}

// The page and plot options: what each sets, and the first fault of a line that cannot be laid out.
struct PlotOptionCase {
    // `expected` and `stats` are read only when `why` is empty, so the refused rows leave the
    // setup at its defaults.
    const char* name;
    std::vector<std::string_view> args;
    const char* why;  // a part of the reason; empty when the line is read
    PageSetup expected;
    bool stats = false;
};

// Begins with a default PageSetup, so a row names only the fields its options change and the
// comparison also shows that the others kept their defaults. The parameter is a plain function
// pointer: the lambdas passed in cannot capture anything.
PageSetup Setup(void (*change)(PageSetup&))
{
    PageSetup setup;
    change(setup);
    return setup;
}

class PlotOptionTest : public testing::TestWithParam<PlotOptionCase> { };

TEST_P(PlotOptionTest, SetsThePageOrSaysWhatIsWrong)
{
    const PlotOptionCase& c = GetParam();
    std::string why;
    const auto cl = ParseCommandLine(c.args, why);
    // A refused line has no setup to compare, so this branch ends the test before `cl` is read.
    if (*c.why != '\0') {
        ASSERT_FALSE(cl);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        return;
    }
    ASSERT_TRUE(cl) << why;
    EXPECT_EQ(cl->plot.page, c.expected);
    EXPECT_EQ(cl->plot.stats, c.stats);
    // The values of the options, such as "a4" or "0.3", must not be taken for words.
    EXPECT_TRUE(cl->words.empty());
}

// Paper names are read in either case and the unit may be left out. Two of the refused rows fail
// only when the sizes are put together: a figure 150 mm wide exceeds the 148 mm of A5, and A4 with
// margins of 20 mm leaves 210 - 2 * 20 = 170 mm for a figure of 180. 1e999 is beyond the range of
// a double and is refused as a value, not as a speed out of range.
INSTANTIATE_TEST_SUITE_P(
    Trace, PlotOptionTest,
    testing::Values(
        PlotOptionCase { "A4At180", { "--page", "a4", "--size=180mm", "--pen", "0.3", "--svg", "a.svg" }, "",
                         Setup([](PageSetup& s) { s.paper = Paper::A4, s.figureWidthMm = 180; }) },
        PlotOptionCase { "CustomLandscape", { "--page=200x150mm", "--landscape", "--margin", "5", "--pdf", "a.pdf" }, "",
                         Setup([](PageSetup& s) {
                             s.paper = Paper::Custom, s.paperWidthMm = 200, s.paperHeightMm = 150;
                             // The sides stay as typed, 200 by 150; --landscape is kept as a flag
                             // of its own.
                             s.landscape = true, s.marginMm = 5;
                         }) },
        PlotOptionCase { "LayersToleranceSpeedStats",
                         { "--layers", "Trace,circle-2", "--tolerance", "0", "--speed", "20mm/s", "--stats", "--hpgl", "a.hpgl" }, "",
                         Setup([](PageSetup& s) {
                             // Each layer is one bit, and the list becomes their union whatever
                             // the case of the names.
                             s.layers = LayerBit(PictureLayer::Trace) | LayerBit(PictureLayer::Circle2);
                             // Zero is a valid tolerance, unlike a figure width of zero, which the
                             // SizeZero row sees refused.
                             s.toleranceMm = 0, s.speedMmPerS = 20;
                         }),
                         true },
        PlotOptionCase { "AllLayers", { "--layers=all", "--gcode", "a.gcode" }, "", Setup([](PageSetup& s) { s.layers = kAllLayers; }) },
        PlotOptionCase { "UnknownPaper", { "--page", "B5" }, "--page takes a paper name", { } },
        PlotOptionCase { "PaperTooSmall", { "--page", "5x300" }, "from 10 to 10000 mm", { } },
        PlotOptionCase { "SizeNotANumber", { "--size", "1e3x" }, "--size takes", { } },
        PlotOptionCase { "SizeMissing", { "--size" }, "--size takes", { } },
        PlotOptionCase { "SizeZero", { "--size", "0" }, "the figure's width must be from 1 to 5000 mm", { } },
        PlotOptionCase { "PenTooWide", { "--pen", "25" }, "the pen's width must be from 0.01 to 20 mm", { } },
        PlotOptionCase { "NegativeMargin", { "--margin", "-1" }, "the margin must be", { } },
        PlotOptionCase { "SpeedInfinite", { "--speed", "1e999" }, "--speed takes", { } },
        PlotOptionCase { "TooBigForA5", { "--page", "A5", "--size", "150", "--svg", "a.svg" }, "does not fit on A5", { } },
        PlotOptionCase { "MarginEatsThePage", { "--page", "A4", "--size", "180", "--margin", "20", "--pdf", "a.pdf" },
                         "inside margins of 20 mm", { } },
        PlotOptionCase { "UnknownLayer", { "--layers", "trace,ink" }, "no layer 'ink'", { } },
        PlotOptionCase { "EmptyLayer", { "--layers", "trace," }, "an empty layer name", { } }),
    [](const auto& test) { return std::string(test.param.name); });

TEST(HelpText, DescribesThePlotOptionsAndTheRecipesEscapes)
{
    const std::string help(HelpText());
    // The doubled backslashes make the search look for the escape as the help spells it, a
    // backslash and then uFFFE, not for the character itself.
    for (const char* s : { "--page NAME|WxHmm", "--size MM", "--margin MM", "--pen MM", "--landscape",
                           "--layers LIST", "--tolerance MM", "--speed MM/S", "--hpgl FILE", "--gcode FILE",
                           "--gcode-profile FILE", "--stats", "\\uFFFE", "\\uFFFF" }) {
        EXPECT_NE(help.find(s), std::string::npos) << s;
    }
}

// Stands in for the program's output and keeps what an Interpreter prints, line by line, for the
// tests to compare.
class Lines : public Output {
public:
    // Stores a copy, so the caller's text need not outlive the call.
    void Line(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

// Reads words the way the program does. A line that is refused marks the test as failed and yields
// no words. It uses EXPECT_TRUE because the ASSERT macros cannot be used in a function that
// returns a value.
std::vector<Word> Words(std::vector<std::string_view> args)
{
    std::string why;
    const auto cl = ParseCommandLine(args, why);
    EXPECT_TRUE(cl) << why;
    return cl ? cl->words : std::vector<Word> {};
}

// The state before the first word, on which the tests below build: a square picture of 500 by 500,
// the first circle's flag off, the second's on, and nothing printed.
TEST(Interpreter, StartsAsThePanelDoes)
{
    Lines out;
    Interpreter in(out);
    EXPECT_EQ(in.mechanism().Draw2D.Image().Width(), 500);
    EXPECT_EQ(in.mechanism().Draw2D.Image().Height(), 500);
    EXPECT_FALSE(in.mechanism().Inside1);
    EXPECT_TRUE(in.mechanism().Inside2);
    EXPECT_EQ(in.fields()[Field::EditY2], "25");
    EXPECT_TRUE(out.lines.empty());
}

// The first caption of each toggle follows from the starting state: R1 goes to In and R2 to Out,
// and both Smysl signs turn to minus. A second press brings the earlier caption back.
TEST(Interpreter, TogglesPrintTheirLabelsNewCaptions)
{
    Lines out;
    Interpreter in(out);
    in.Run(Words({ "SetUvnitrR1", "SetUvnitrR1", "SetUvnitrR2", "SetSmysl1", "SetSmysl2", "SetSmysl2" }));
    EXPECT_EQ(out.lines, (std::vector<std::string> { "StaticText12 1.Circ In", "StaticText12 1.Circ Out",
                                                     "StaticText3 2.Circ Out", "StaticText18  -", "StaticText19  -",
                                                     "StaticText19  +" }));
}

// SetY2 has to come after the edits it reads and before Setting. The picture is square, so a width
// of 10 gives a height of 10, written back as "10.00". Setting then spreads 500 pixels over 10
// units, a ScaleY of 50; with the initial 25 it would be 20.
TEST(Interpreter, SetY2DerivesTheTopThatTheSetUpReads)
{
    Lines out;
    Interpreter in(out);
    in.Run(Words({ "EditX1=0", "EditX2=10", "EditY1=0", "SetY2", "Setting" }));
    EXPECT_EQ(out.lines, (std::vector<std::string> { "EditY2 10.00" }));
    EXPECT_EQ(in.fields()[Field::EditY2], "10.00");
    EXPECT_EQ(in.mechanism().Draw2D.ScaleY, 50);
}

// Start fails first because no Setting has run. Then 1e308 - (-1e308) is more than a double can
// hold, so SetY2 overflows. The X fields are put back before EditV1=0 brings on the division by
// zero. SetSmysl1 still prints its caption at the end, so no error stops the list.
TEST(Interpreter, ErrorsEndTheWordAndTheNextWordsRun)
{
    Lines out;
    Interpreter in(out);
    in.Run(Words({ "Start", "EditX1=-1e308", "EditX2=1e308", "SetY2", "EditX1=-25", "EditX2=25", "EditV1=0",
                   "Setting", "Start", "SetSmysl1" }));
    EXPECT_EQ(out.lines, (std::vector<std::string> { "error: Invalid floating point operation.",
                                                     "error: Floating point overflow.",
                                                     "error: Floating point division by zero.", "StaticText18  -" }));
    // The SetY2 that failed must leave the field as it was.
    EXPECT_EQ(in.fields()[Field::EditY2], "25");
}

TEST(Interpreter, StartPrintsEachFramesPenPointAndTheEnd)
{
    Lines out;
    Interpreter in(out);
    in.Run(Words({ "Setting", "Start" }));
    // 400 frames and the closing line. This has to hold before the lines are indexed; frame 400 is
    // at index 399.
    ASSERT_EQ(out.lines.size(), 401u);
    EXPECT_EQ(out.lines[0], "frame 1 15.75 0");
    EXPECT_EQ(out.lines[399].rfind("frame 400 ", 0), 0u);
    EXPECT_EQ(out.lines[400], "frames 400 travel 62.831853071796168");

    // The printed pen point reads back to the same doubles.
    double x = 0, y = 0;
    // Both numbers must be read before they are compared. The comparison is exact, so printing
    // with fewer digits would fail here.
    ASSERT_EQ(std::sscanf(out.lines[399].c_str(), "frame 400 %lf %lf", &x, &y), 2);
    EXPECT_EQ(x, in.mechanism().PenPrev.x);
    EXPECT_EQ(y, in.mechanism().PenPrev.y);
}

// The second constructor argument turns the frame lines off; the closing line with the totals
// still comes.
TEST(Interpreter, QuietLeavesOutTheFrames)
{
    Lines out;
    Interpreter in(out, true);
    // Two turns: the rounded sum of 800 steps stays just below 40 pi, so one more frame runs.
    in.Run(Words({ "EditN=2", "Setting", "Start" }));
    // A turn of 400 frames travels 20 pi, so a frame adds pi / 20, about 0.157. 801 of them make
    // 125.82, one step beyond 40 pi, about 125.66.
    EXPECT_EQ(out.lines, (std::vector<std::string> { "frames 801 travel 125.82078577626908" }));
}

} // namespace
} // namespace rollograph::trace
