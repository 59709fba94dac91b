// The size estimate of a vector picture against the picture written, for each format, on a
// figure that does not retrace itself.

#include "core/figures/figure_size.h"

#include "core/figures/figure_export.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace rollograph {
namespace {

struct SizeCase {
    const char* name;
    VectorFormat format;
};

class FigureSize : public testing::TestWithParam<SizeCase> { };

TEST_P(FigureSize, EstimateIsWithinAFactorOfTwoOfThePictureWritten)
{
    // Ten turns of a figure that never closes: 4000 frames, each a point of the trace.
    const std::string recipe = "rollograph-recipe 1\nEditV2=3.0137\nEditN=10\nSetting\nStart\n";
    std::ostringstream out;
    const ExportResult written = ExportFigure(recipe, GetParam().format, PageSetup(), out);
    ASSERT_TRUE(written) << written.why;
    const double actual = static_cast<double>(out.str().size());
    const double estimate = static_cast<double>(EstimatedFigureBytes(GetParam().format, 4000));
    EXPECT_GT(estimate, actual / 2) << actual;
    EXPECT_LT(estimate, actual * 2) << actual;
}

INSTANTIATE_TEST_SUITE_P(Formats, FigureSize,
                         testing::Values(SizeCase { "Svg", VectorFormat::Svg }, SizeCase { "Pdf", VectorFormat::Pdf },
                                         SizeCase { "Hpgl", VectorFormat::Hpgl },
                                         SizeCase { "Gcode", VectorFormat::Gcode },
                                         SizeCase { "ThetaRho", VectorFormat::ThetaRho }),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(FigureSize, TheReportedFigurePassesTheLimitAndAnEmptyPlaneDoesNot)
{
    // 5000 turns of the start figure: 2,000,000 frames, some 27.5 MB of SVG.
    EXPECT_GT(EstimatedFigureBytes(VectorFormat::Svg, 2'000'000), kLargeFigureBytes);
    EXPECT_LT(EstimatedFigureBytes(VectorFormat::Svg, 0), kLargeFigureBytes);
    EXPECT_EQ(EstimatedFigureBytes(VectorFormat::Pdf, -5), EstimatedFigureBytes(VectorFormat::Pdf, 0));
}

} // namespace
} // namespace rollograph
