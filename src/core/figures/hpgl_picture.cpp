#include "core/figures/hpgl_picture.h"

#include "core/figures/picture_geometry.h"
#include "core/figures/picture_text.h"
#include "core/figures/plot_paths.h"

#include <cmath>
#include <string>

namespace rollograph {

namespace {

// Coordinate pairs per PD instruction: short enough for the small buffers of old plotters.
constexpr std::size_t kPairsPerInstruction = 64;

class HpglPaths final : public PlotPathSink {
public:
    explicit HpglPaths(PictureSink& sink) : sink_(sink) { }

    void Layer(PictureLayer layer) override { sink_ << "SP" << std::to_string(HpglPen(layer)) << ";\n"; }
    void Path(std::span<const PlotPoint> path) override
    {
        long long x = 0, y = 0;
        Units(path[0], x, y);
        Pair("PU", x, y);
        sink_ << ";\n";
        std::size_t pairs = 0;
        long long lastX = x, lastY = y;
        for (std::size_t i = 1; i < path.size(); ++i) {
            Units(path[i], x, y);
            // Points a plotter unit apart can round together; a stroke that does so entirely
            // still leaves its dot.
            const bool last = i + 1 == path.size();
            if (x == lastX && y == lastY && !(last && pairs == 0)) continue;
            if (pairs % kPairsPerInstruction == 0) {
                if (pairs > 0) sink_ << ";\n";
                Pair("PD", x, y);
            } else {
                Pair(",", x, y);
            }
            ++pairs;
            lastX = x;
            lastY = y;
            sink_.Spill();
        }
        sink_ << ";\n";
    }

private:
    static void Units(PlotPoint p, long long& x, long long& y)
    {
        x = std::llround(p.x * kPlotterUnitsPerMm);
        y = std::llround(p.y * kPlotterUnitsPerMm);
    }
    void Pair(const char* before, long long x, long long y)
    {
        sink_ << before << std::to_string(x) << "," << std::to_string(y);
    }

    PictureSink& sink_;
};

} // namespace

int HpglPen(PictureLayer layer)
{
    switch (layer) {
    case PictureLayer::Trace: return 1;
    case PictureLayer::Course: return 2;
    case PictureLayer::Circle1: return 3;
    case PictureLayer::Circle2: return 4;
    case PictureLayer::Background: break;
    }
    return 0;
}

void WriteHpgl(std::ostream& out, const PlaneFigures& figures, const PageSetup& setup)
{
    const PageLayout page = LayOutFigures(figures, setup);
    PictureSink sink(out);
    sink << "IN;\n";
    HpglPaths paths(sink);
    PlotPaths(figures, page, setup.layers.value_or(kTraceLayer), setup.toleranceMm, paths);
    sink << "PU;\nSP0;\n";
    sink.Flush();
}

} // namespace rollograph
