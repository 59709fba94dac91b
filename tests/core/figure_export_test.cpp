// Vector figures from recipes: the trace an SVG draws is the pen's path of the replayed
// session, both formats carry the recipe back, and a recipe that cannot run writes nothing.

#include "core/figures/figure_export.h"
#include "core/figures/figure_file.h"
#include "core/figures/plane_figures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace rollograph {
namespace {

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

// The numbers of the trace layer's path data, as x, y pairs.
std::vector<PixelPoint> TracePoints(const std::string& svg)
{
    std::vector<PixelPoint> points;
    const std::size_t layer = svg.find("<g id=\"trace\"");
    if (layer == std::string::npos) return points;
    std::size_t at = svg.find("d=\"M ", layer);
    if (at == std::string::npos) return points;
    std::istringstream data(svg.substr(at + 5, svg.find('"', at + 5) - (at + 5)));
    std::string token;
    std::vector<double> numbers;
    while (data >> token)
        if (token != "L") numbers.push_back(std::stod(token));
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) points.push_back({ numbers[i], numbers[i + 1] });
    return points;
}

constexpr std::string_view kRecipe = "rollograph-recipe 1\nEditN=0.25\nSetting\nStart\n";

TEST(FigureExport, SvgTraceIsThePenPathOfTheReplay)
{
    std::ostringstream out;
    std::string why;
    ASSERT_TRUE(ExportFigure(kRecipe, VectorFormat::Svg, out, why)) << why;
    EXPECT_TRUE(why.empty());
    const std::vector<PixelPoint> trace = TracePoints(out.str());

    PenPoints pen;
    Session session(pen);
    Command setN;
    setN.kind = Command::Kind::SetText;
    setN.field = Field::EditN;
    setN.text = "0.25";
    Command start;
    start.kind = Command::Kind::Start;
    ASSERT_FALSE(session.Run(std::vector<Command> { setN, Command {}, start }));
    ASSERT_GT(pen.points.size(), 10u);
    // One point per frame: frame 1 draws the pen where the set-up left it, and the trace
    // starts there.
    ASSERT_EQ(trace.size(), pen.points.size());
    const Plane& plane = session.mechanism().Draw2D;
    for (std::size_t i = 0; i < pen.points.size(); ++i) {
        const double x = plane.ScaleX * pen.points[i].x + plane.OffsetX;
        const double y = plane.OffsetY - plane.ScaleY * pen.points[i].y;
        // The picture gives pixels to two decimals.
        EXPECT_NEAR(trace[i].x, x, 0.005 + 1e-9) << "frame " << i + 1;
        EXPECT_NEAR(trace[i].y, y, 0.005 + 1e-9) << "frame " << i + 1;
    }
}

TEST(FigureExport, BothFormatsCarryTheRecipeBack)
{
    for (const VectorFormat format : { VectorFormat::Svg, VectorFormat::Pdf }) {
        std::ostringstream out;
        std::string why;
        ASSERT_TRUE(ExportFigure(kRecipe, format, out, why)) << why;
        const std::optional<std::string> back = FindRecipeText(out.str(), why);
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(*back, kRecipe);
    }
}

TEST(FigureExport, RecipeThatCannotRunWritesNothing)
{
    struct Case {
        std::string_view recipe, why;
    };
    const Case cases[] = {
        { "hello\n", "line 1" },
        { "rollograph-recipe 2\nSetting\n", "version" },
        { "rollograph-recipe 1\nSetting\nJump\n", "line 3" },
        { "rollograph-recipe 1\nEditN=0.05\nSetting\nStart\n@999:Setting\n", "line 5: frame 999 never comes" },
        { "rollograph-recipe 1\n@1:Start\n", "line 2: frame 1 never comes" },
    };
    for (const Case& c : cases) {
        for (const VectorFormat format : { VectorFormat::Svg, VectorFormat::Pdf }) {
            std::ostringstream out;
            std::string why;
            EXPECT_FALSE(ExportFigure(c.recipe, format, out, why)) << c.recipe;
            EXPECT_NE(why.find(c.why), std::string::npos) << c.recipe << " gave: " << why;
            EXPECT_TRUE(out.str().empty()) << c.recipe;
        }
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
    std::string why;
    EXPECT_THROW(ExportFigure("rollograph-recipe 1\nEditN=200\nSetting\nStart\n", VectorFormat::Svg, out, why, &cancel),
                 std::runtime_error);
    EXPECT_GT(cancel.seen, 0);
    EXPECT_TRUE(out.str().empty());
}

} // namespace
} // namespace rollograph
