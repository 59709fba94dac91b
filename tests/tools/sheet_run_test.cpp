// The twin's sheets, run in-process (tools/trace_run.h): figures added to a sheet with their
// pens and places, the sheet written as SVG (read back by Qt's renderer), HP-GL, G-code and
// Theta-Rho pen by pen, its statistics against MeasureSheet, and hostile sheets refused with the
// file named and nothing written.

#include "core/sheet/item_figure.h"
#include "core/sheet/pen_plan.h"
#include "core/sheet/sheet_file.h"
#include "tools/sheet_options.h"
#include "tools/trace_run.h"
#include "tools/trace_words.h"

#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/trace_in_process.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace rollograph {
namespace {

namespace fs = std::filesystem;
using support::ReadWholeFile;
using support::TempFolder;

using Ran = support::TraceRan;

// Runs the twin's command lines in-process and judges them by exit status, printed text and the
// files left behind. The SheetRun fixture builds one sheet through three --add-to-sheet runs; its
// tests read that sheet back as the model and compare each output with it. Other tests write their
// own sheets, to compare two renderings pixel by pixel or to provoke refusals. The option and
// colour tests call the parsers directly and run nothing.
Ran Trace(const std::vector<std::string>& args) { return support::RunTraceInProcess(args); }

// The files of the folder, sorted.
std::vector<std::string> Files(const TempFolder& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.Path())) names.push_back(entry.path().filename().string());
    // The order in which a directory is iterated is unspecified, so lists can be compared only
    // once sorted.
    std::sort(names.begin(), names.end());
    return names;
}

// The sheet of three figures, red, blue and black, added by the twin, as the tests of its
// outputs start from.
class SheetRun : public testing::Test {
protected:
    // Runs before each test on a new fixture object, so every test starts from its own folder and
    // its own sheet. A fatal failure here makes the test body be skipped.
    void SetUp() override
    {
        // With one argument File only gives a path, so the first run finds no sheet there and has
        // to create it.
        sheet_ = folder_.File("plot.rgsheet");
        // Between them the figures cover a colour in capitals, a value joined by an equals sign,
        // and a pen colour, pen width, rotation or figure width left to its default.
        const std::vector<std::vector<std::string>> figures = {
            { "--pen-colour", "red", "--place", "60,80", "--width", "80", "Setting", "Start" },
            { "--pen-colour", "BLUE", "--pen-width", "0.5", "--place", "150,80", "--rotate", "30", "EditR2=2",
              "Setting", "Start" },
            { "--place=105,200", "--width", "120", "EditP=1", "Setting", "Start" },
        };
        // Each run appends to the same file, so the order here is the item order the tests index
        // by: red 0, blue 1, black 2.
        for (const std::vector<std::string>& words : figures) {
            std::vector<std::string> args = { "--quiet", "--add-to-sheet", sheet_ };
            args.insert(args.end(), words.begin(), words.end());
            const Ran run = Trace(args);
            ASSERT_EQ(run.status, 0) << run.err;
        }
    }

    Sheet ReadBack() const
    {
        std::string why;
        std::optional<Sheet> sheet = ReadSheet(ReadWholeFile(sheet_), why);
        // The function returns a value, so the failure is recorded without stopping the test. The
        // caller then gets an empty sheet, which fails its own checks on the counts.
        EXPECT_TRUE(sheet) << why;
        return sheet.value_or(Sheet { });
    }

    TempFolder folder_;
    std::string sheet_;
};

TEST_F(SheetRun, AddedFiguresKeepTheirPensAndPlaces)
{
    const Sheet sheet = ReadBack();
    ASSERT_EQ(sheet.items.size(), 3u);
    // None of the runs names a page, so the sheet must hold the default one.
    EXPECT_EQ(sheet.page, SheetPage { });
    const std::string names[] = { "Figure 1", "Figure 2", "Figure 3" };
    // BLUE comes back in lower case, and the figures without --pen-width get 0.3 mm. The third
    // names no colour and gets black.
    const std::string labels[] = { "red 0.3 mm", "blue 0.5 mm", "black 0.3 mm" };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sheet.items[i].name, names[i]);
        EXPECT_EQ(sheet.items[i].pen.Label(), labels[i]);
        EXPECT_TRUE(sheet.items[i].recipe.starts_with("rollograph-recipe 1\n")) << sheet.items[i].recipe;
    }
    // Whole numbers such as these are exact both as decimal text and as doubles, so they are
    // compared without a tolerance.
    EXPECT_EQ(sheet.items[1].rotationDeg, 30);
    EXPECT_EQ(sheet.items[1].xMm, 150);
    EXPECT_EQ(sheet.items[2].widthMm, 120);
    EXPECT_EQ(sheet.items[2].yMm, 200);
    EXPECT_NE(sheet.items[1].recipe.find("EditR2=2"), std::string::npos);
}

TEST_F(SheetRun, WritesALayerPerPenAndAGroupPerItemForAxiDraw)
{
    const std::string svg = folder_.File("plot.svg");
    const Ran run = Trace({ "--sheet", sheet_, "--svg", svg });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const std::string text = ReadWholeFile(svg);
    QSvgRenderer renderer(QByteArray::fromStdString(text));
    ASSERT_TRUE(renderer.isValid());
    // An A4 page upright, in millimetres: one unit of the view box is one millimetre.
    EXPECT_NEAR(renderer.viewBoxF().width(), 210, 1e-9);
    EXPECT_NEAR(renderer.viewBoxF().height(), 297, 1e-9);

    const std::regex layer("inkscape:groupmode=\"layer\" inkscape:label=\"([^\"]*)\"");
    std::vector<std::string> layers;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), layer); m != std::sregex_iterator(); ++m)
        layers.push_back((*m)[1]);
    // A leading ! in a layer's name tells AxiDraw to pause there. It is expected on the second and
    // third layers, where the pen has to be changed, and not on the first.
    EXPECT_EQ(layers, (std::vector<std::string> { "1 red 0.3 mm", "!2 blue 0.5 mm", "!3 black 0.3 mm" }));

    const Sheet sheet = ReadBack();
    // The three captures are the group's id, its label and the numbers of its matrix.
    const std::regex group("<g id=\"([^\"]*)\" inkscape:label=\"([^\"]*)\" transform=\"matrix\\(([^)]*)\\)\"");
    std::size_t seen = 0;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), group); m != std::sregex_iterator(); ++m, ++seen) {
        // Stops before an extra group would index past the items.
        ASSERT_LT(seen, sheet.items.size());
        const SheetItem& item = sheet.items[seen];
        EXPECT_EQ((*m)[2], item.name);
        EXPECT_TRUE(renderer.elementExists(QString::fromStdString((*m)[1]))) << (*m)[1];
        // The stream splits at white space, so the six numbers must be separated by spaces. One
        // that cannot be read leaves or gives 0, which is then compared like any other value.
        std::istringstream numbers((*m)[3]);
        const ItemTransform t = TransformOf(item, 500, 500);
        // The order a to f is the order in which SVG's matrix() takes its arguments.
        for (const double expected : { t.a, t.b, t.c, t.d, t.e, t.f }) {
            double written = 0;
            numbers >> written;
            EXPECT_NEAR(written, expected, 1e-6) << item.name;
        }
    }
    // Had the pattern matched nothing, the loop would have checked nothing; the count rules that
    // out.
    EXPECT_EQ(seen, 3u);
}

TEST_F(SheetRun, PlotsPenByPenWithThePenChangesBetween)
{
    // Repeated pen_change lines add up instead of replacing each other: the G-code below must hold
    // M5 and then M6 T9.
    const std::string profile = folder_.File("tool.profile", "pen_change = M5\npen_change = M6 T9\n");
    const Ran run = Trace({ "--sheet", sheet_, "--hpgl", folder_.File("plot.hpgl"), "--gcode", folder_.File("plot.gcode"),
                            "--gcode-profile", profile, "--thr", folder_.File("sand.thr") });
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<std::string> pens;
    std::istringstream hpgl(ReadWholeFile(folder_.File("plot.hpgl")));
    for (std::string line; std::getline(hpgl, line);)
        if (line.starts_with("SP")) pens.push_back(line);
    // SP selects a pen in HP-GL, and SP0 at the end puts the last one away.
    EXPECT_EQ(pens, (std::vector<std::string> { "SP1;", "SP2;", "SP3;", "SP0;" }));

    const std::string gcode = ReadWholeFile(folder_.File("plot.gcode"));
    // For the first pen the move follows the comment at once: no change commands are written
    // before it.
    const std::size_t first = gcode.find("; pen 1: red 0.3 mm\nG0 ");
    const std::size_t second = gcode.find("; pen 2: blue 0.5 mm\nM5\nM6 T9\nG0 ");
    const std::size_t third = gcode.find("; pen 3: black 0.3 mm\nM5\nM6 T9\nG0 ");
    // Each position is checked for npos as well as for order. npos is the largest value, so a
    // missing third pen would still satisfy second < third.
    EXPECT_NE(first, std::string::npos) << gcode.substr(0, 400);
    EXPECT_NE(second, std::string::npos);
    EXPECT_NE(third, std::string::npos);
    EXPECT_TRUE(first < second && second < third);

    // The list is the whole folder, so a stray file fails too. Pen number and colour go in before
    // the extension: sand.thr becomes sand-1-red.thr and so on, and no plain sand.thr is left.
    EXPECT_EQ(Files(folder_), (std::vector<std::string> { "plot.gcode", "plot.hpgl", "plot.rgsheet", "sand-1-red.thr",
                                                          "sand-2-blue.thr", "sand-3-black.thr", "tool.profile" }));
    EXPECT_NE(ReadWholeFile(folder_.File("sand-2-blue.thr")).find("pen 2 of 3, blue 0.5 mm"), std::string::npos);
}

// "ink 1234.5 mm, pen-up travel 12.3 mm, pen-downs 3, ..." of the line starting `start`.
std::vector<double> NumbersOfLine(const std::string& text, const std::string& start)
{
    const std::size_t at = text.find(start);
    if (at == std::string::npos) return { };
    // Cutting off the start keeps its own digits out of the result, such as the 1 and the 0.3 of
    // "pen 1 red 0.3 mm: ". On a last line without a newline the count is huge and substr clamps
    // it to the end of the text.
    std::string line = text.substr(at + start.size(), text.find('\n', at) - at - start.size());
    std::vector<double> numbers;
    // The hyphen of "pen-up" is no minus sign here, since no digit follows it. The iterator keeps
    // a pointer to the regex, so this must be a named object that outlives the loop.
    const std::regex number("-?[0-9]+(\\.[0-9]+)?");
    for (auto m = std::sregex_iterator(line.begin(), line.end(), number); m != std::sregex_iterator(); ++m)
        numbers.push_back(std::stod(m->str()));
    return numbers;
}

TEST_F(SheetRun, StatisticsAreThoseOfTheSheetsPlans)
{
    // The tolerance and speed must be those given to MeasureSheet below, or the two sets of
    // figures would describe different plans.
    const Ran run = Trace({ "--sheet", sheet_, "--stats", "--tolerance", "0.1", "--speed", "40" });
    ASSERT_EQ(run.status, 0) << run.err;

    const Sheet sheet = ReadBack();
    std::vector<std::shared_ptr<const ItemFigure>> figures;
    for (const SheetItem& item : sheet.items) {
        std::string why;
        // One figure is pushed per item, so figures[i] belongs to items[i].
        figures.push_back(ReplayItem(item.recipe, why));
        ASSERT_TRUE(figures.back()) << why;
    }
    const SheetStatistics stats = MeasureSheet(sheet, figures, 0.1, 40);
    ASSERT_EQ(stats.pens.size(), 3u);
    // ASSERT leaves only the lambda, so after a failed line the remaining pens are still compared.
    const auto expect = [&](const std::string& start, const PenStatistics& pen) {
        const std::vector<double> n = NumbersOfLine(run.out, start);
        ASSERT_GE(n.size(), 3u) << start << "\n" << run.out;
        // Rounding to one decimal moves a length by 0.05 at most: 12.34 printed as 12.3 is 0.04
        // off. Pen-downs are whole and compared exactly.
        EXPECT_NEAR(n[0], pen.inkMm, 0.05) << start;
        EXPECT_NEAR(n[1], pen.travelMm, 0.05) << start;
        EXPECT_EQ(n[2], static_cast<double>(pen.penDowns)) << start;
    };
    expect("pen 1 red 0.3 mm: ", stats.pens[0]);
    expect("pen 2 blue 0.5 mm: ", stats.pens[1]);
    expect("pen 3 black 0.3 mm: ", stats.pens[2]);
    expect("in all: ", stats.total);
    const std::vector<double> order = NumbersOfLine(run.out, "pen-up travel in the items' order: ");
    ASSERT_GE(order.size(), 2u) << run.out;
    EXPECT_NEAR(order[0], stats.documentTravelMm, 0.05);
    // The line's second number is what the planned order saves: 900 mm in the items' order against
    // 650 mm planned would print 250.
    EXPECT_NEAR(order[1], stats.documentTravelMm - stats.total.travelMm, 0.05);
    // Planning may never make the pen-up travel longer than plotting the items as they stand.
    EXPECT_GE(stats.documentTravelMm, stats.total.travelMm);
}

// Inked: some channel well below white.
std::vector<bool> Inked(const QImage& image)
{
    // Row by row, so pixel (x, y) sits at y * width + x, and images of equal size can be compared
    // index by index.
    std::vector<bool> inked;
    inked.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The lowest channel finds ink of any colour used here: the red pen has 214 in red but
            // 39 in green. On a smoothed edge a pixel half covered by that red has about 147 in
            // green and still counts; white has 255.
            inked.push_back(std::min({ qRed(p), qGreen(p), qBlue(p) }) < 160);
        }
    }
    return inked;
}

// The SVG as Qt's renderer draws it and the PNG as the sheet's own raster draws it, both at
// 10 pixels a millimetre, ink the same pixels: the two writers put the same strokes in the same
// places, with the same widths.
TEST(SheetRunning, TheSvgAndThePngInkTheSamePixels)
{
    TempFolder folder;
    Sheet sheet;
    sheet.page.paper = Paper::Custom;
    sheet.page.paperWidthMm = 120;
    sheet.page.paperHeightMm = 90;
    const struct {
        const char* recipe;
        Colour colour;
        double width, x, y, rotation, size;
    } items[] = {
        { "rollograph-recipe 1\nSetting\nStart\n", Colour { 0xd6, 0x27, 0x28 }, 0.3, 35, 45, 0, 60 },
        { "rollograph-recipe 1\nEditR2=2\nSetting\nStart\n", Colour { 0x1f, 0x5f, 0xbf }, 0.5, 85, 40, 30, 55 },
        { "rollograph-recipe 1\nEditP=1\nSetting\nStart\n", Colour { }, 0.8, 60, 60, -75, 70 },
    };
    // The sheet is built in memory, without --add-to-sheet, so the test depends only on the
    // writers of the outputs.
    for (const auto& i : items) {
        SheetItem item;
        item.recipe = i.recipe;
        item.pen.colours = { i.colour };
        item.pen.widthMm = i.width;
        item.xMm = i.x;
        item.yMm = i.y;
        item.rotationDeg = i.rotation;
        item.widthMm = i.size;
        sheet.items.push_back(item);
    }
    const std::string file = folder.File("three.rgsheet", WriteSheet(sheet));
    // 254 dots an inch are 10 a millimetre, as an inch is 25.4 mm.
    const Ran run = Trace({ "--sheet", file, "--svg", folder.File("three.svg"), "--png", folder.File("three.png"),
                            "--dpi", "254", "--pdf", folder.File("three.pdf") });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ReadWholeFile(folder.File("three.pdf")).starts_with("%PDF-"));

    const QImage png(QString::fromStdString(folder.File("three.png")));
    // 120 by 90 mm at 10 pixels a millimetre. A picture that failed to load has no size and stops
    // the test here.
    ASSERT_EQ(png.size(), QSize(1200, 900));
    QImage svg(png.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the renderer paints only what the SVG draws, so the
    // background has to be filled first.
    svg.fill(Qt::white);
    QSvgRenderer renderer(QString::fromStdString(folder.File("three.svg")));
    ASSERT_TRUE(renderer.isValid());
    QPainter painter(&svg);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    // Painting must be finished before the pixels are read.
    painter.end();

    const std::vector<bool> a = Inked(png), b = Inked(svg);
    std::size_t both = 0, either = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A bool counts as 0 or 1. both is the ink the pictures share and either is the ink in at
        // least one of them.
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    // Two blank pictures would agree perfectly and divide zero by zero below.
    ASSERT_GT(either, 10'000u);
    // The share of common ink: 9,700 shared pixels out of 10,000 just pass. The rest is left for
    // edges that the two renderers smooth differently.
    EXPECT_GE(static_cast<double>(both) / static_cast<double>(either), 0.97) << both << " of " << either;

    // The picture carries the sheet: it is written again from the picture alone.
    const Ran again = Trace({ "--sheet", folder.File("three.png"), "--svg", folder.File("again.svg") });
    ASSERT_EQ(again.status, 0) << again.err;
    // Compared byte for byte, so page, pens, places and recipes must all survive the way through
    // the picture.
    EXPECT_EQ(ReadWholeFile(folder.File("again.svg")), ReadWholeFile(folder.File("three.svg")));
}

// A sheet file as the program writes it, with one item of `recipe`.
std::string OneItemSheet(const std::string& recipe)
{
    Sheet sheet;
    SheetItem item;
    // The name holds a terminal escape sequence that clears the screen; messages have to show it
    // as printable text.
    item.name = "Odd \x1b[2J";
    item.recipe = recipe;
    sheet.items.push_back(item);
    return WriteSheet(sheet);
}

struct HostileCase {
    // GoogleTest finds this by argument lookup and prints the case's name instead of its raw
    // bytes.
    friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    int status;
    std::string err;  // a part of standard error; "{dir}" stands for the folder
    std::vector<std::string> more;  // options after --sheet {dir}/in.rgsheet --svg {dir}/out.svg
};

class HostileSheet : public testing::TestWithParam<HostileCase> { };

TEST_P(HostileSheet, IsRefusedNamingTheFileAndNothingIsWritten)
{
    const HostileCase& c = GetParam();
    TempFolder folder;
    // Only the path: the case "missing" matches none of the branches below, so nothing is created
    // for it.
    const std::string in = folder.File("in.rgsheet");
    // As a std::string, so that == compares the characters and not the pointers.
    const std::string name = c.name;
    if (name == "folder") fs::create_directory(in);
    if (name == "FIFO") {
        // Opening a FIFO for reading blocks until a writer comes, and there is none, so a reader
        // that simply opened it would hang the test.
        ASSERT_EQ(::mkfifo(in.c_str(), 0600), 0);
    }
    if (name == "not a sheet") folder.File("in.rgsheet", "rollograph-recipe 1\nSetting\n");
    // The first line comes on top of a full limit's worth of characters, so the file is too large
    // by the length of that line.
    if (name == "too large") folder.File("in.rgsheet", "rollograph-sheet 1\n" + std::string(kMaxSheetFileBytes, '#'));
    // Halt stands on the third line of the recipe, which is the line the message must name.
    if (name == "a word that cannot run") folder.File("in.rgsheet", OneItemSheet("rollograph-recipe 1\nSetting\nHalt\n"));
    if (name == "past the budget") folder.File("in.rgsheet", OneItemSheet("rollograph-recipe 1\nSetting\nStart\n"));
    std::vector<std::string> args = { "--sheet", in, "--svg", folder.File("out.svg") };
    args.insert(args.end(), c.more.begin(), c.more.end());
    // Taken after the input is in place and before the run, so the comparison at the end finds an
    // out.svg or any leftover file.
    const std::vector<std::string> before = Files(folder);

    const Ran run = Trace(args);
    EXPECT_EQ(run.status, c.status);
    std::string err = c.err;
    // Every case needs {dir} in its text: without it find gives npos and replace throws. Only the
    // first one is replaced.
    err.replace(err.find("{dir}"), 5, folder.Path().string());
    EXPECT_NE(run.err.find(err), std::string::npos) << run.err;
    // The raw escape byte must not reach the terminal, whichever message is printed.
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(Files(folder), before);
}

// Exit status 2 stands for input that is refused, 3 for a sheet that passes the frame limit. The
// doubled backslash in the expected text is one printed backslash, so the name appears as \x1B[2J.
INSTANTIATE_TEST_SUITE_P(
    Sheets, HostileSheet,
    testing::Values(
        HostileCase { "missing", 2, "cannot read the sheet '{dir}/in.rgsheet': no such file or directory", { } },
        HostileCase { "folder", 2, "cannot read the sheet '{dir}/in.rgsheet': it is a folder", { } },
        HostileCase { "FIFO", 2, "cannot read the sheet '{dir}/in.rgsheet': it is a FIFO", { } },
        HostileCase { "not a sheet", 2,
                      "cannot read the sheet '{dir}/in.rgsheet': it is neither a Rollograph sheet nor a PNG picture of one",
                      { } },
        HostileCase { "too large", 2, "cannot read the sheet '{dir}/in.rgsheet': the sheet file is larger than 24 MB",
                      { } },
        HostileCase { "a word that cannot run", 2, "'{dir}/in.rgsheet', item 1 'Odd \\x1B[2J': line 3", { } },
        HostileCase { "past the budget", 3, "'{dir}/in.rgsheet', item 1 'Odd \\x1B[2J': the items would draw more "
                                            "than 10 animation frames in all", { "--max-frames", "10" } }),
    [](const auto& test) {
        // Test names may hold only letters, digits and underscores: "too large" becomes too_large.
        std::string name = test.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(SheetRunning, AFigureIsNotAddedToASheetThatCannotBeReadNorWhenItsWordsFail)
{
    TempFolder folder;
    const std::string broken = folder.File("broken.rgsheet", "rollograph-sheet 99\n");
    Ran run = Trace({ "--quiet", "--add-to-sheet", broken, "Setting" });
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot read the sheet '" + broken + "': line 1"), std::string::npos) << run.err;
    // The file that could not be read must keep its content and not be replaced by a new sheet.
    EXPECT_EQ(ReadWholeFile(broken), "rollograph-sheet 99\n");

    const std::string fresh = folder.File("fresh.rgsheet");
    // The first word is good and the second fails, and even so no sheet may be left behind.
    run = Trace({ "--quiet", "--add-to-sheet", fresh, "Setting", "@5:Stop" });
    EXPECT_EQ(run.status, 2);
    EXPECT_FALSE(fs::exists(fresh));
}

struct OptionCase {
    const char* name;
    // The views point at string literals, which last as long as the program, so the cases can be
    // stored before any test runs.
    std::vector<std::string_view> args;
    const char* why;  // a part of the reason
};

class SheetOptionRefused : public testing::TestWithParam<OptionCase> { };

TEST_P(SheetOptionRefused, SaysWhy)
{
    std::string why;
    // Only the parser is called, so none of the files named in the cases has to exist.
    EXPECT_FALSE(trace::ParseCommandLine(GetParam().args, why));
    EXPECT_NE(why.find(GetParam().why), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetOptionRefused,
    testing::Values(
        OptionCase { "Words", { "--sheet", "s.rgsheet", "--svg", "a.svg", "Setting" }, "--sheet takes no words" },
        OptionCase { "ThePage", { "--sheet", "s.rgsheet", "--svg", "a.svg", "--page", "A3" },
                     "--page does not go with --sheet" },
        OptionCase { "Landscape", { "--sheet", "s.rgsheet", "--svg", "a.svg", "--landscape" },
                     "--landscape does not go with --sheet" },
        OptionCase { "AnAnimation", { "--sheet", "s.rgsheet", "--gif", "a.gif" }, "--gif does not go with --sheet" },
        OptionCase { "Nothing", { "--sheet", "s.rgsheet" }, "--sheet writes nothing without --png, --svg" },
        OptionCase { "PerPenToStandardOutput", { "--sheet", "s.rgsheet", "--thr", "-" },
                     "--thr with --sheet writes a file per pen" },
        OptionCase { "ColourWithoutSheet", { "--pen-colour", "red", "--svg", "a.svg", "Setting" },
                     "--pen-colour does not apply without --add-to-sheet" },
        OptionCase { "UnknownColour", { "--add-to-sheet", "s.rgsheet", "--pen-colour", "mauve", "Setting" },
                     "--pen-colour takes a palette colour" },
        OptionCase { "TooManyColours", { "--add-to-sheet", "s.rgsheet", "--pen-colour",
                                         "red-red-red-red-red-red-red-red-red-red-red-red-red-red-red-red-red" },
                     "--pen-colour takes" },
        OptionCase { "PenTooWide", { "--add-to-sheet", "s.rgsheet", "--pen-width", "21" }, "0.01 to 20 mm" },
        OptionCase { "PlaceWithoutY", { "--add-to-sheet", "s.rgsheet", "--place", "10" }, "--place takes" },
        OptionCase { "TurnedTooFar", { "--add-to-sheet", "s.rgsheet", "--rotate", "400" }, "-360 to 360 degrees" },
        OptionCase { "TooNarrow", { "--add-to-sheet", "s.rgsheet", "--width", "0.5" }, "1 to 5000 mm" },
        OptionCase { "DpiWithoutSheet", { "--dpi", "300", "--png", "a.png", "Setting" },
                     "--dpi does not apply without --sheet" },
        OptionCase { "DpiWithoutPicture", { "--sheet", "s.rgsheet", "--svg", "a.svg", "--dpi", "300" },
                     "--dpi does not apply without --png" },
        OptionCase { "DpiTooFine", { "--sheet", "s.rgsheet", "--png", "a.png", "--dpi", "1201" },
                     "--dpi takes a density from 72 to 1200" },
        OptionCase { "DpiFractional", { "--sheet", "s.rgsheet", "--png", "a.png", "--dpi", "96.5" },
                     "--dpi takes a density" },
        OptionCase { "BothSheets", { "--sheet", "s.rgsheet", "--add-to-sheet", "t.rgsheet", "--svg", "a.svg" },
                     "--add-to-sheet does not go with --sheet" }),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SheetRunning, PenColoursReadNamesHexAndGradients)
{
    const Colour red { 0xd6, 0x27, 0x28 }, blue { 0x1f, 0x5f, 0xbf }, own { 0x12, 0xab, 0x34 };
    // Names and hex digits are read in either case, and a gradient keeps its order and its
    // repeated colours: the last one gives own, red, own.
    const std::pair<const char*, std::vector<Colour>> read[] = {
        { "red", { red } }, { "RED-Blue", { red, blue } }, { "#12AB34-red-#12ab34", { own, red, own } },
    };
    for (const auto& [text, colours] : read) {
        const auto got = trace::ReadPenColours(text);
        // Fatal, because the next line dereferences the result.
        ASSERT_TRUE(got) << text;
        EXPECT_EQ(*got, colours) << text;
    }
    // A hyphen at either end or a doubled one leaves an empty colour, which is refused and not
    // skipped; #12ab3 is one digit short.
    for (const char* text : { "", "red-", "-red", "red--blue", "#12ab3", "mauve" })
        EXPECT_FALSE(trace::ReadPenColours(text)) << text;
}

} // namespace
} // namespace rollograph
