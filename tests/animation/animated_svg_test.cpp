// The animated SVG: well formed, a few KB, its final state rendered like the static SVG, and its
// trace drawn on in the time the frames take.

#include "animation_testing.h"

#include "core/figures/figure_export.h"
#include "core/animation/figure_file.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rollograph {
namespace {

using testing::HaveProgram;
using testing::RecipeOf;
using testing::RunProgram;
using testing::Save;
using support::TempFolder;

const std::string kDefault = RecipeOf({ "Setting", "Start" });

std::string StaticSvg(const std::string& recipe)
{
    std::ostringstream out;
    const ExportResult result = ExportFigure(recipe, VectorFormat::Svg, PageSetup(), out);
    EXPECT_TRUE(result) << result.why;
    return out.str();
}

// The pixels rsvg-convert renders of the SVG file, as RGB bytes (through ffmpeg's PNG decoder).
std::string Render(const TempFolder& dir, const std::string& name, const std::string& svg)
{
    const std::string file = dir.File(name + ".svg", svg), png = dir.File(name + ".png");
    int status = -1;
    RunProgram("rsvg-convert -o '" + png + "' '" + file + "'", &status);
    EXPECT_EQ(status, 0) << name;
    return RunProgram("ffmpeg -v error -i '" + png + "' -f rawvideo -pix_fmt rgb24 -");
}

TEST(AnimatedSvg, IsWellFormedSmallAndRendersItsFinalStateLikeTheStaticSvg)
{
    for (const char* program : { "rsvg-convert", "xmllint", "ffmpeg" })
        if (!HaveProgram(program)) GTEST_SKIP() << program << " is not installed (./dev installs it)";
    const std::string animated = Save(kDefault, AnimationFormat::Svg);
    EXPECT_LT(animated.size(), 10u << 10);
    TempFolder dir;
    int status = -1;
    RunProgram("xmllint --noout '" + dir.File("check.svg", animated) + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
    const std::string still = Render(dir, "static", StaticSvg(kDefault)), moving = Render(dir, "animated", animated);
    ASSERT_EQ(still.size(), 500u * 500 * 3);
    ASSERT_EQ(moving.size(), still.size());
    // Cairo's dashing may round a pixel at a run's ends differently, by a level or two.
    int differ = 0;
    for (std::size_t i = 0; i < still.size(); ++i)
        differ += std::abs(static_cast<unsigned char>(still[i]) - static_cast<unsigned char>(moving[i])) > 2;
    EXPECT_EQ(differ, 0);
}

TEST(AnimatedSvg, TheTraceIsDrawnOnFromItsFirstSegmentToTheEndOfItsLastFrame)
{
    // 402 frames, 9.02 s: the first segment comes with frame 2 (tick 2 of 451), the last
    // ends with frame 400's 20 ms (tick 401); then the finished picture's second.
    const std::string svg = Save(kDefault, AnimationFormat::Svg);
    const std::string animate = "<animate attributeName=\"stroke-dashoffset\" dur=\"9.020s\" "
                                "repeatCount=\"indefinite\" keyTimes=\"";
    const std::size_t at = svg.find(animate);
    ASSERT_NE(at, std::string::npos) << svg;
    const std::size_t times = at + animate.size(), timesEnd = svg.find('"', times);
    const std::string keyTimes = svg.substr(times, timesEnd - times);
    EXPECT_EQ(keyTimes.substr(0, 11), "0;0.004435;");
    EXPECT_EQ(keyTimes.substr(keyTimes.size() - 11), ";0.889135;1");
    // The recipe goes where an opened SVG is looked at for it.
    std::string why;
    EXPECT_EQ(FindRecipeText(svg, why).value_or(why), kDefault);
}

TEST(AnimatedSvg, ACapShortensTheAnimation)
{
    AnimationOptions options;
    options.timing.seconds = 2;  // every 5th of 401 frames: 81 frames of 20 ms, then 1 s
    EXPECT_NE(Save(kDefault, AnimationFormat::Svg, options).find("dur=\"2.620s\""), std::string::npos);
}

} // namespace
} // namespace rollograph
