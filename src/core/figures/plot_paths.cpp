#include "core/figures/plot_paths.h"

#include "core/figures/picture_geometry.h"
#include "core/figures/simplify.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rollograph {

namespace {

// Gathers each polyline of a layer in pixels a window at a time, simplifies the window, and
// hands its points on in millimetres. The windows are the simplifier's own, so the result is
// the whole polyline's simplified at once.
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
        sent_ = 0;
    }
    void To(PixelPoint p) override
    {
        pixels_.push_back(p);
        if (pixels_.size() <= kSimplifyWindow) return;
        // The window's last point stays, and starts the next window.
        Simplify();
        kept_.pop_back();
        Send(kept_);
        pixels_.erase(pixels_.begin(), pixels_.end() - 1);
    }
    void End() override
    {
        Simplify();
        Send(kept_);
        Finish();
    }
    void Ellipse(const EllipseArc& arc, bool) override
    {
        const int pieces = ChordPieces(arc, chordTolerancePx_);
        sent_ = 0;
        kept_.clear();
        for (int i = 0; i <= pieces; ++i) kept_.push_back(arc.At(arc.from + (arc.to - arc.from) * i / pieces));
        Send(kept_);
        Finish();
    }

private:
    void Simplify()
    {
        kept_.clear();
        SimplifyPath(pixels_, tolerancePx_, kept_);
    }
    void Send(const std::vector<PixelPoint>& points)
    {
        for (const PixelPoint& p : points) {
            const PlotPoint q { page_.figureLeftMm + p.x * page_.mmPerPixel,
                                page_.pageHeightMm - (page_.figureTopMm + p.y * page_.mmPerPixel) };
            if (sent_ == 0) {
                sink_.Start(q);
            } else if (q == last_) {
                continue;
            } else {
                sink_.To(q);
            }
            last_ = q;
            ++sent_;
        }
    }
    void Finish()
    {
        if (sent_ == 0) return;
        if (sent_ == 1) sink_.To(last_);
        sink_.End();
        sent_ = 0;
    }

    const PageLayout& page_;
    double tolerancePx_, chordTolerancePx_;
    PlotPathSink& sink_;
    std::vector<PixelPoint> pixels_, kept_;
    PlotPoint last_;
    std::size_t sent_ = 0;  // points of the path handed on
};

} // namespace

double SimplifyingToleranceMm(double toleranceMm, double gridMm)
{
    return std::max(0.0, toleranceMm - gridMm * std::sqrt(0.5));
}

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
