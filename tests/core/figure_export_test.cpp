// Vector figures from recipes and from the figures standing on a plane: the trace an SVG draws
// is the pen's path of the replayed session, both SVG and PDF carry the recipe back, the faults
// users met come out right and alike on both paths, a recipe that cannot run writes nothing,
// and a recipe that cannot be carried is said to be left out.

#include "core/figures/figure_export.h"
#include "core/figures/plane_figures.h"
#include "core/figures/xml_recipe.h"
#include "core/figures/xml_text.h"
#include "core/picture_testing.h"
#include "core/recipe/recipe.h"
#include "core/recipe/recipe_recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace rollograph {
namespace {

using namespace testing_picture;

// Collects the pen points "frame K X Y" of a session, in world coordinates.
class PenPoints : public SessionOutput {
public:
    void Line(std::string_view line) override
    {
        double x = 0, y = 0;
        long long frame = 0;
        if (std::sscanf(std::string(line).c_str(), "frame %lld %lf %lf", &frame, &x, &y) == 3)
            points.push_back({ x, y });
    }
    std::vector<PixelPoint> points;
};

constexpr std::string_view kRecipe = "rollograph-recipe 1\nEditN=0.25\nSetting\nStart\n";

// The recipe an SVG or a PDF carries, as the figure file reader finds it.
std::optional<std::string> FindRecipeText(const std::string& picture, std::string& why)
{
    return picture.starts_with("%PDF-") ? FindPdfRecipe(picture, why) : FindSvgRecipe(picture, why);
}

// Every vector format, from the table.
std::vector<VectorFormat> VectorFormats()
{
    std::vector<VectorFormat> formats;
    for (const PictureFileFormat& row : PictureFileFormats())
        if (row.vector) formats.push_back(*row.vector);
    return formats;
}

std::string Export(std::string_view recipe, VectorFormat format, const PageSetup& setup = { })
{
    std::ostringstream out;
    const ExportResult result = ExportFigure(recipe, format, setup, out);
    EXPECT_TRUE(result) << result.why;
    EXPECT_EQ(result.warning, "");
    return out.str();
}

TEST(FigureExport, SvgTraceIsThePenPathOfTheReplay)
{
    const std::vector<std::string> paths = LayerPaths(Export(kRecipe, VectorFormat::Svg), "trace");
    ASSERT_EQ(paths.size(), 1u);
    const auto trace = PathPoints(paths[0]);

    PenPoints pen;
    Session session(pen);
    std::string why;
    ASSERT_TRUE(RunRecipe(session, *ReadRecipe(kRecipe, why), why)) << why;
    ASSERT_GT(pen.points.size(), 10u);
    // One point per frame: frame 1 draws the pen where the set-up left it, and the trace
    // starts there.
    ASSERT_EQ(trace.size(), pen.points.size());
    const Plane& plane = session.mechanism().Draw2D;
    for (std::size_t i = 0; i < pen.points.size(); ++i) {
        // At the centre of the pixel the bitmap lights, to two decimals.
        const double x = plane.ScaleX * pen.points[i].x + plane.OffsetX + 0.5;
        const double y = plane.OffsetY - plane.ScaleY * pen.points[i].y + 0.5;
        EXPECT_NEAR(trace[i].first, x, 0.005 + 1e-9) << "frame " << i + 1;
        EXPECT_NEAR(trace[i].second, y, 0.005 + 1e-9) << "frame " << i + 1;
    }
}

TEST(FigureExport, SvgAndPdfCarryTheRecipeBackAndThePlotterFormatsNone)
{
    for (const VectorFormat format : VectorFormats()) {
        if (FileFormatOf(format).carriesRecipe) {
            std::string why;
            const std::optional<std::string> back = FindRecipeText(Export(kRecipe, format), why);
            ASSERT_TRUE(back) << why;
            EXPECT_EQ(*back, kRecipe);
        } else {
            EXPECT_EQ(Export(kRecipe, format).find("rollograph-recipe"), std::string::npos);
        }
    }
}

TEST(FigureExport, RecipeThatCannotRunOrAPageThatCannotBeWritesNothing)
{
    struct Case {
        std::string_view recipe, why;
        double figureWidthMm = kDefaultFigureWidthMm;
    };
    const Case cases[] = {
        { "hello\n", "line 1" },
        { "rollograph-recipe 2\nSetting\n", "version" },
        { "rollograph-recipe 1\nSetting\nJump\n", "line 3" },
        { "rollograph-recipe 1\nEditN=0.05\nSetting\nStart\n@999:Setting\n", "line 5: frame 999 never comes" },
        { "rollograph-recipe 1\n@1:Start\n", "line 2: frame 1 never comes" },
        { kRecipe, "the figure's width must be from 1 to 5000 mm", 0 },
    };
    for (const Case& c : cases) {
        PageSetup setup;
        setup.figureWidthMm = c.figureWidthMm;
        for (const VectorFormat format : VectorFormats()) {
            std::ostringstream out;
            const ExportResult result = ExportFigure(c.recipe, format, setup, out);
            EXPECT_FALSE(result) << c.recipe;
            EXPECT_NE(result.why.find(c.why), std::string::npos) << c.recipe << " gave: " << result.why;
            EXPECT_TRUE(out.str().empty()) << c.recipe;
        }
        std::string why;
        EXPECT_FALSE(MeasureFigure(c.recipe, setup, why));
        EXPECT_NE(why.find(c.why), std::string::npos) << c.recipe << " gave: " << why;
    }
}

TEST(FigureExport, ProgressThatThrowsCancelsWithNothingWritten)
{
    struct Cancel : ReplayProgress {
        int64_t seen = 0;
        void Frames(int64_t frames) override
        {
            seen = frames;
            throw std::runtime_error("cancelled");
        }
    } cancel;
    std::ostringstream out;
    EXPECT_THROW(ExportFigure("rollograph-recipe 1\nEditN=200\nSetting\nStart\n", VectorFormat::Svg, PageSetup(), out,
                              &cancel),
                 std::runtime_error);
    EXPECT_GT(cancel.seen, 0);
    EXPECT_TRUE(out.str().empty());
}

// The twin's way: a session whose observer saw every figure, and the recipe its recorder made.
struct Live {
    Session session;
    PlaneFigures figures { session.mechanism().Draw2D };
    std::optional<std::string> recipe;
    std::string leftOut;

    explicit Live(const std::vector<std::string>& words)
    {
        session.mechanism().SetDrawingObserver(&figures);
        std::vector<Command> commands;
        for (const std::string& word : words) {
            std::string why;
            commands.push_back(*ParseCommand(word, TextForm::Raw, why));
        }
        EXPECT_FALSE(session.Run(commands));
        recipe = session.panel().RecipeText(leftOut);
    }
    ExportResult Write(std::ostream& out, VectorFormat format, const PageSetup& setup = { }) const
    {
        return WriteFigure(out, figures, format, setup, recipe.value_or(std::string()), leftOut);
    }
};

// The numbers of an SVG's figures (their attributes and path data), but not of its header.
std::vector<double> FigureNumbers(const std::string& svg)
{
    std::vector<double> numbers;
    const std::string body = svg.substr(svg.find("<g id=\"course\""));
    for (const char* name : { " cx=\"", " cy=\"", " r=\"", " rx=\"", " ry=\"", " d=\"" }) {
        const std::string attribute = name;
        for (std::size_t at = body.find(attribute); at != std::string::npos; at = body.find(attribute, at + 1)) {
            const std::size_t value = at + attribute.size();
            std::istringstream values(body.substr(value, body.find('"', value) - value));
            for (std::string word; values >> word;) {
                if (word != "M" && word != "L" && word != "C") numbers.push_back(std::stod(word));
            }
        }
    }
    return numbers;
}

// The faults users met, each as the twin's words: the picture comes out the same from the
// figures standing on the plane and from the recipe replayed, in every format, and shows
// what the bitmap shows.
struct Fault {
    const char* name;
    std::vector<std::string> words;
    std::function<void(const std::string& svg)> check;
};

const Fault kFaults[] = {
    { "PenArmFailsAtSetUp", { "EditP=1e9", "Setting" },
      [](const std::string& svg) {
          // Circle 2 was drawn before its pen arm failed: it is in its layer, without lines.
          const std::size_t layer = svg.find("<g id=\"circle-2\"");
          EXPECT_EQ(svg.find("<circle cx=\"445.00\" cy=\"250.00\" r=\"24.00\"/>", layer), svg.find("<circle", layer));
          EXPECT_EQ(LayerPaths(svg, "circle-2").size(), 0u);
      } },
    { "PictureInTheFirstFramesWait", { "Setting", "Start", "@1:Picture" },
      [](const std::string& svg) {
          // The wheels stand where the first draw pass put them, over the set-up's.
          EXPECT_EQ(Count(svg, "<circle"), 3u);
          EXPECT_EQ(LayerPaths(svg, "circle-1").size(), 2u);
      } },
    { "PictureInALaterWait", { "EditN=2", "Setting", "Start", "@300:Picture" },
      [](const std::string& svg) { EXPECT_EQ(Count(svg, "<circle"), 5u); } },
    { "PenArmReachesPixel1e9", { "EditP=-5e7", "Setting" },
      [](const std::string& svg) {
          EXPECT_NE(svg.find("<path d=\"M 500.00 251.00 L 470.50 251.00\"/>"), std::string::npos);
      } },
    { "CourseOfRadius2e8CrossingThePlane", { "EditR0=2e7", "EditX1=19999975", "EditX2=20000025", "Setting" },
      [](const std::string& svg) {
          const std::vector<std::string> course = LayerPaths(svg, "course");
          ASSERT_EQ(course.size(), 1u);
          // The arc through the plane, a pixel inside the course's rim at x = 250.
          for (const auto& [x, y] : PathPoints(course[0])) EXPECT_NEAR(x, 249, 0.006);
      } },
    { "CourseOfRadius1e9CrossingThePlane", { "EditR0=1e8", "EditX1=99999975", "EditX2=100000025", "Setting" },
      [](const std::string& svg) { EXPECT_EQ(LayerPaths(svg, "course").size(), 1u); } },
    { "NoncharacterInAFieldText", { "EditN=0.1\xEF\xBF\xBE", "EditV2=\xEF\xBF\xBF", "Setting", "Start" },
      [](const std::string& svg) {
          std::string why;
          const std::optional<std::string> text = FindSvgRecipe(svg, why);
          ASSERT_TRUE(text) << why;
          const std::optional<Recipe> back = ReadRecipe(*text, why);
          ASSERT_TRUE(back) << why;
          EXPECT_EQ(back->commands[0].text, "0.1\xEF\xBF\xBE");
          EXPECT_EQ(back->commands[1].text, "\xEF\xBF\xBF");
      } },
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class FaultCase : public testing::TestWithParam<Fault> { };

TEST_P(FaultCase, LiveFiguresAndTheReplayedRecipeGiveTheSameBytes)
{
    const Live live(GetParam().words);
    ASSERT_TRUE(live.recipe) << live.leftOut;
    for (const VectorFormat format : VectorFormats()) {
        PageSetup setup;
        setup.layers = kAllLayers;
        std::ostringstream fromPlane, fromRecipe;
        const ExportResult written = live.Write(fromPlane, format, setup);
        ASSERT_TRUE(written) << written.why;
        EXPECT_EQ(written.warning, "");
        const ExportResult replayed = ExportFigure(*live.recipe, format, setup, fromRecipe);
        ASSERT_TRUE(replayed) << replayed.why;
        EXPECT_TRUE(fromPlane.str() == fromRecipe.str()) << "format " << static_cast<int>(format);
    }
    std::ostringstream svg;
    ASSERT_TRUE(live.Write(svg, VectorFormat::Svg));
    // However far the figures reach, nothing comes out beyond the plane's box.
    for (const double v : FigureNumbers(svg.str())) {
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 500);
    }
    GetParam().check(svg.str());
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultCase, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& test) { return std::string(test.param.name); });

TEST(FigureExport, ARecipeLeftOutIsSaid)
{
    const Live live({ "Setting" });
    struct Case {
        const char* name;
        std::string recipe, leftOut;
        std::string carried;  // empty: none
        std::string warning;
    };
    const std::string raw = "rollograph-recipe 1\n# a comment\nEditN=1\xEF\xBF\xBE\nSetting\n";
    const Case cases[] = {
        { "carried as it is", *live.recipe, "", *live.recipe, "" },
        { "none to carry", "", "", "", "" },
        { "left out by its maker", "", "it breaks its limits", "", "the recipe is left out (it breaks its limits)" },
        // A recipe text holding U+FFFE raw reads, and its words written again carry it escaped.
        { "written again with its escapes", raw, "", "rollograph-recipe 1\nEditN=1\\uFFFE\nSetting\n", "" },
        { "unreadable", "rollograph-recipe 1\n\x01\n", "", "", "the recipe is left out (line 2: unknown word '\\x01')" },
    };
    for (const Case& c : cases) {
        for (const VectorFormat format : { VectorFormat::Svg, VectorFormat::Pdf }) {
            std::ostringstream out;
            const ExportResult result = WriteFigure(out, live.figures, format, PageSetup(), c.recipe, c.leftOut);
            ASSERT_TRUE(result) << c.name << ": " << result.why;
            EXPECT_EQ(result.warning, c.warning) << c.name;
            std::string why;
            const std::optional<std::string> back = FindRecipeText(out.str(), why);
            EXPECT_EQ(back.value_or(std::string()), c.carried) << c.name;
        }
    }
}

TEST(FigureExport, MeasuringARecipeMeasuresItsFigure)
{
    const Live live({ "EditN=0.5", "Setting", "Start" });
    std::string why;
    const std::optional<PlotStatistics> replayed = MeasureFigure(*live.recipe, PageSetup(), why);
    ASSERT_TRUE(replayed) << why;
    const PlotStatistics direct = MeasurePlot(live.figures, PageSetup());
    EXPECT_EQ(replayed->inkMm, direct.inkMm);
    EXPECT_EQ(replayed->points, direct.points);
    EXPECT_EQ(replayed->peakOverdraw, direct.peakOverdraw);
    EXPECT_GT(direct.inkMm, 100);
}

} // namespace
} // namespace rollograph
