// The sheet's plotter outputs and its format table: pens in the order of first use, the pen
// changes between them, one pen a Theta-Rho file, the plotters' frame (y up), and the names of
// the files a per-pen output writes.

#include "core/sheet/sheet_formats.h"
#include "core/sheet/sheet_plotter.h"

#include "sheet/sheet_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace rollograph {
namespace {

using namespace sheet_fixtures;

// Items red, blue, a hidden green one, red again: two pens.
Sheet TwoPens()
{
    Sheet sheet;
    sheet.items = { Item("A", PenOf({ kRed }, 0.3), 60, 0), Item("B", PenOf({ kBlue }, 0.3), 150, 0),
                    Item("C", PenOf({ Colour { 0, 255, 0 } }, 0.3), 105, 0, false), Item("D", PenOf({ kRed }, 0.3), 105, 90) };
    // Limits each item to its trace, so that the coordinates and point counts expected below come
    // from the trace alone.
    for (SheetItem& item : sheet.items) item.parts = kItemTrace;
    return sheet;
}

// Passes one default figure for each item, the hidden one included, because the writers throw when
// the two counts differ.
std::string Written(SheetWriter write, const Sheet& sheet, const SheetOutputOptions& options = { })
{
    const Figures figures(sheet.items.size(), Figure());
    std::ostringstream out;
    write(out, sheet, figures, options);
    return out.str();
}

// Keeps the lines in file order and without their newline, so the expected strings below have none
// either.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& start)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(start)) lines.push_back(line);
    return lines;
}

TEST(SheetPlotter, HpglSelectsEachPenInTurnInThePlottersFrame)
{
    const Sheet sheet = TwoPens();
    const std::string hpgl = Written(WriteSheetHpgl, sheet);
    EXPECT_TRUE(hpgl.starts_with("IN;\nSP1;\n")) << hpgl;
    EXPECT_TRUE(hpgl.ends_with("PU;\nSP0;\n")) << hpgl;
    // Item D is red like item A and is drawn with pen 1 before the change to pen 2, so SP1 does
    // not come back after SP2. The closing SP0 puts the pen away.
    EXPECT_EQ(LinesStartingWith(hpgl, "SP"), (std::vector<std::string> { "SP1;", "SP2;", "SP0;" }));
    // Item A's trace, plane y 20 of 100 on a 50 mm box centred at (60, 148.5): 133.5 mm down the
    // page, 163.5 mm up from its foot; x from 35 + 5 to 35 + 45 mm, drawn either way.
    const std::vector<std::string> starts = LinesStartingWith(hpgl, "PU");
    // HPGL has 40 units to the millimetre: x is 40 mm or 80 mm, so 1600 or 3200, and y is 163.5 x
    // 40 = 6540. Either end passes, since the trace may be drawn in either direction.
    ASSERT_GE(starts.size(), 1u);
    EXPECT_TRUE(starts[0] == "PU1600,6540;" || starts[0] == "PU3200,6540;") << starts[0];
}

TEST(SheetPlotter, GcodeNamesEachPenAndChangesPensBetweenThemAsTheProfileSays)
{
    const Sheet sheet = TwoPens();
    struct Case {
        const char* name;
        std::vector<std::string> penChange;
    };
    for (const Case& c : { Case { "the default pause", { "M0" } }, Case { "a tool change", { "M5", "M6 T2" } },
                           Case { "no pause", { } } }) {
        SheetOutputOptions options;
        options.gcode.penChange = c.penChange;
        const std::string gcode = Written(WriteSheetGcode, sheet, options);
        // The change to pen 2 is expected as one unbroken run: the pen's comment, the profile's
        // lines as they stand, then the first travel move. With no lines in the profile, the move
        // follows the comment directly. Pen 1's comment is followed at once by its move in all
        // three cases, as no change comes before the first pen.
        std::string between = "; pen 2: blue 0.3 mm\n";
        for (const std::string& line : c.penChange) between += line + "\n";
        EXPECT_NE(gcode.find("; pen 1: red 0.3 mm\nG0 "), std::string::npos) << c.name << "\n" << gcode;
        EXPECT_NE(gcode.find(between + "G0 "), std::string::npos) << c.name << "\n" << gcode;
        EXPECT_LT(gcode.find("; pen 1"), gcode.find("; pen 2")) << c.name;
        // Two pen comments for three visible items: the second red item shares the first one's
        // section.
        EXPECT_EQ(LinesStartingWith(gcode, "; pen ").size(), 2u) << c.name;
        EXPECT_NE(gcode.find(std::string(kPlotColourNote)), std::string::npos) << c.name;
        EXPECT_TRUE(gcode.ends_with("G0 X0 Y0 F3000\nM2\n") || gcode.ends_with("G0 X0 Y0\nM2\n")) << c.name;
    }
    // A colour of its own is named without the '#' that G-code parameters start with.
    Sheet own;
    own.items = { Item("A", PenOf({ Colour { 0x12, 0xab, 0x34 } }, 0.5), 105, 0) };
    const std::string gcode = Written(WriteSheetGcode, own);
    EXPECT_NE(gcode.find("; pen 1: 12ab34 0.5 mm\n"), std::string::npos) << gcode;
    EXPECT_EQ(gcode.find('#'), std::string::npos);
}

TEST(SheetPlotter, ThetaRhoWritesOnePenAFile)
{
    const Sheet sheet = TwoPens();
    SheetOutputOptions options;
    // Pens are counted from 1 in order of first use, so 2 is blue, which only item B uses.
    options.pen = 2;
    const std::string blue = Written(WriteSheetThetaRho, sheet, options);
    EXPECT_NE(blue.find("pen 2 of 2, blue 0.3 mm"), std::string::npos) << blue;
    // Lines starting with '#' are comments in a Theta-Rho file; what is left should be one point a
    // line.
    const std::vector<std::string> points = [&] {
        std::vector<std::string> lines;
        std::istringstream in(blue);
        for (std::string line; std::getline(in, line);)
            if (!line.starts_with('#')) lines.push_back(line);
        return lines;
    }();
    ASSERT_GE(points.size(), 2u);
    for (const std::string& line : points) {
        std::istringstream in(line);
        // Rho starts outside its range, so a line without a second number leaves it at -1 and
        // fails the check.
        double theta = 0, rho = -1;
        in >> theta >> rho;
        EXPECT_TRUE(rho >= 0 && rho <= 1) << line;
    }
    // Pen 1 draws two items: more points.
    options.pen = 1;
    EXPECT_GT(Written(WriteSheetThetaRho, sheet, options).size(), blue.size());
    // The numbers just outside 1 to 2. The empty output shows that the pen is checked before the
    // header is written.
    for (const int pen : { 0, 3 }) {
        options.pen = pen;
        std::ostringstream out;
        EXPECT_THROW(WriteSheetThetaRho(out, sheet, Figures(sheet.items.size(), Figure()), options), std::invalid_argument)
            << pen;
        EXPECT_TRUE(out.str().empty());
    }
}

TEST(SheetPlotter, WritersRefuseFiguresThatDoNotMatchTheItemsWritingNothing)
{
    const Sheet sheet = TwoPens();
    // One figure is given for four items. Going through the format table instead of naming the
    // writers means that a format added to it is tested here as well.
    for (const SheetFileFormat& format : SheetFileFormats()) {
        std::ostringstream out;
        EXPECT_THROW(format.write(out, sheet, Figures(1, Figure()), { }), std::invalid_argument)
            << format.Picture().name;
        EXPECT_TRUE(out.str().empty()) << format.Picture().name;
    }
}

TEST(SheetFormats, EachRowIsItsFigureFormatsAndPerPenFilesAreNamedForTheirPens)
{
    for (const SheetFileFormat& format : SheetFileFormats()) {
        EXPECT_EQ(format.Picture().vector, format.vector);
        // Compares addresses: the lookup must return the table's own row, which also means that no
        // two rows share a vector format.
        EXPECT_EQ(SheetFileFormatOf(format.vector), &format);
        EXPECT_EQ(format.plots, format.Picture().plotted) << format.Picture().name;
        EXPECT_FALSE(format.help.empty());
    }
    // The extension is matched whatever its case, and a name whose extension is not in the table
    // gives null.
    EXPECT_EQ(SheetFileFormatForName("plot.GCODE"), SheetFileFormatOf(VectorFormat::Gcode));
    EXPECT_EQ(SheetFileFormatForName("plot.plt"), SheetFileFormatOf(VectorFormat::Hpgl));
    EXPECT_EQ(SheetFileFormatForName("plot.rgsheet"), nullptr);

    const SheetFileFormat& thr = *SheetFileFormatOf(VectorFormat::ThetaRho);
    // Each row holds the path, the pen's number, the pen and the expected name. The number and the
    // pen's colour go between the stem and the format's own extension, which replaces .txt and is
    // added where there is none. A gradient is named for its first colour, and a colour without a
    // name by its hex digits. The dot in the folder a.b is left alone.
    const std::tuple<const char*, int, Pen, const char*> names[] = {
        { "out/rose.thr", 2, PenOf({ kRed, kBlue }, 0.3), "out/rose-2-red.thr" },
        { "rose", 1, PenOf({ Colour { 0x12, 0xab, 0x34 } }, 0.3), "rose-1-12ab34.thr" },
        { "a.b/rose.txt", 12, Pen { }, "a.b/rose-12-black.thr" },
    };
    for (const auto& [path, number, pen, expected] : names) EXPECT_EQ(PerPenFileName(path, thr, number, pen), expected);

    Sheet sheet = TwoPens();
    EXPECT_EQ(SheetPens(sheet), (std::vector<Pen> { PenOf({ kRed }, 0.3), PenOf({ kBlue }, 0.3) }));
    // Item D was sharing item A's pen. Opacity is part of what makes two pens equal, so at half
    // opacity it needs a pen of its own: red, blue and the translucent red.
    sheet.items[3].pen.opacity = 0.5;
    EXPECT_EQ(SheetPens(sheet).size(), 3u);
}

} // namespace
} // namespace rollograph
