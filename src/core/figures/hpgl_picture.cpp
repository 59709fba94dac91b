/*
 * Writes the strokes from PlotPaths as HP-GL instructions in whole plotter units. Start lifts the
 * pen and moves, To adds rounded points, and End closes the instruction left open; they share the
 * last point written and the count of pairs since Start. WriteHpgl lays out the page first, so
 * that a bad setup throws before any output.
 */
#include "core/figures/hpgl_picture.h"

#include "core/figures/picture_formats.h"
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
    void Start(PlotPoint p) override
    {
        Units(p, lastX_, lastY_);
        Pair("PU", lastX_, lastY_);
        sink_ << ";\n";
        // A count of zero makes the next Draw open a new PD, and tells End that nothing was drawn.
        pairs_ = 0;
    }
    void To(PlotPoint p) override
    {
        long long x = 0, y = 0;
        Units(p, x, y);
        // Points a plotter unit apart can round together.
        if (x == lastX_ && y == lastY_) return;
        Draw(x, y);
    }
    void End() override
    {
        // A stroke that rounded together entirely still leaves its dot.
        if (pairs_ == 0) Draw(lastX_, lastY_);
        sink_ << ";\n";
    }

private:
    static void Units(PlotPoint p, long long& x, long long& y)
    {
        // Rounds to the nearest unit: 10.01 mm is 400.4 units and becomes 400.
        x = std::llround(p.x * kPlotterUnitsPerMm);
        y = std::llround(p.y * kPlotterUnitsPerMm);
    }
    void Pair(const char* before, long long x, long long y)
    {
        sink_ << before << std::to_string(x) << "," << std::to_string(y);
    }
    void Draw(long long x, long long y)
    {
        // The first 64 pairs share one PD. At the 65th the count is 64, so the instruction is
        // closed and a new PD carries on from where the pen stands, still down.
        if (pairs_ % kPairsPerInstruction == 0) {
            if (pairs_ > 0) sink_ << ";\n";
            Pair("PD", x, y);
        } else {
            Pair(",", x, y);
        }
        ++pairs_;
        lastX_ = x;
        lastY_ = y;
        sink_.Spill();
    }

    PictureSink& sink_;
    long long lastX_ = 0, lastY_ = 0;
    std::size_t pairs_ = 0;
};

} // namespace

// The result keeps a reference to the sink, which must outlive it.
std::unique_ptr<PlotPathSink> HpglPathSink(PictureSink& sink) { return std::make_unique<HpglPaths>(sink); }

int HpglPen(PictureLayer layer)
{
    switch (layer) {
    case PictureLayer::Trace: return 1;
    case PictureLayer::Course: return 2;
    case PictureLayer::Circle1: return 3;
    case PictureLayer::Circle2: return 4;
    // Leaves the switch for the 0 below, a number no drawn layer uses.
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
    PlotPaths(figures, page, setup.layers.value_or(FileFormatOf(VectorFormat::Hpgl).defaultLayers),
              SimplifyingToleranceMm(setup.toleranceMm, 1.0 / kPlotterUnitsPerMm), paths);
    // The last stroke ends with the pen down, so it is lifted before pen 0 is selected.
    sink << "PU;\nSP0;\n";
    sink.Flush();
}

} // namespace rollograph
