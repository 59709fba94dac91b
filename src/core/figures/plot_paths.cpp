#include "core/figures/plot_paths.h"

#include "core/figures/picture_geometry.h"
#include "core/figures/simplify.h"

#include <algorithm>
#include <vector>

namespace rollograph {

namespace {

// Gathers each polyline of a layer in pixels, simplifies it, and hands it on in millimetres.
class Plotter final : public StrokeSink {
public:
    Plotter(const PageLayout& page, double toleranceMm, PlotPathSink& sink)
        : page_(page), tolerancePx_(toleranceMm / page.mmPerPixel),
          chordTolerancePx_(std::max(toleranceMm, kMinChordToleranceMm) / page.mmPerPixel), sink_(sink)
    {
    }

    void Begin(PixelPoint p) override
    {
        pixels_.clear();
        pixels_.push_back(p);
    }
    void To(PixelPoint p) override { pixels_.push_back(p); }
    void End() override
    {
        kept_.clear();
        SimplifyPath(pixels_, tolerancePx_, kept_);
        Send(kept_);
    }
    void Ellipse(const EllipseArc& arc, bool) override
    {
        const int pieces = ChordPieces(arc, chordTolerancePx_);
        kept_.clear();
        for (int i = 0; i <= pieces; ++i) kept_.push_back(arc.At(arc.from + (arc.to - arc.from) * i / pieces));
        Send(kept_);
    }

private:
    void Send(std::span<const PixelPoint> points)
    {
        path_.clear();
        for (const PixelPoint& p : points) {
            const PlotPoint q { page_.figureLeftMm + p.x * page_.mmPerPixel,
                                page_.pageHeightMm - (page_.figureTopMm + p.y * page_.mmPerPixel) };
            if (path_.empty() || !(q == path_.back())) path_.push_back(q);
        }
        if (path_.empty()) return;
        if (path_.size() == 1) path_.push_back(path_[0]);
        sink_.Path(path_);
    }

    const PageLayout& page_;
    double tolerancePx_, chordTolerancePx_;
    PlotPathSink& sink_;
    std::vector<PixelPoint> pixels_, kept_;
    std::vector<PlotPoint> path_;
};

} // namespace

void PlotPaths(const PlaneFigures& figures, const PageLayout& page, LayerSet layers, double toleranceMm,
               PlotPathSink& sink)
{
    Plotter plotter(page, toleranceMm, sink);
    for (int i = 0; i < kPictureLayerCount; ++i) {
        const auto layer = static_cast<PictureLayer>(i);
        if (layer == PictureLayer::Background || !Contains(layers, layer)) continue;
        sink.Layer(layer);
        DrawLayer(figures, layer, plotter);
    }
}

} // namespace rollograph
