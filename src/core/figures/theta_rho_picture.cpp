#include "core/figures/theta_rho_picture.h"

#include "core/figures/picture_formats.h"
#include "core/figures/picture_geometry.h"
#include "core/figures/picture_text.h"
#include "core/figures/plot_paths.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rollograph {

namespace {

constexpr double kPi = std::numbers::pi;
// A move's turn of theta is kept below this: a table takes a turn of pi or more as a path of
// its own, and the spiral of a quarter turn is still close to its chord.
constexpr double kMaxTurn = kPi / 2;
// Cuts of one move at most: each halves it, so this is far below any plotter's resolution.
constexpr int kMaxDepth = 48;

struct Polar {
    double theta = 0, rho = 0;  // rho in millimetres until written
};

// The distance from `p` to the segment from `a` to `b`.
double DistanceToSegment(PlotPoint p, PlotPoint a, PlotPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

class ThetaRhoPaths final : public PlotPathSink {
public:
    ThetaRhoPaths(PictureSink& sink, PlotPoint centre, double radiusMm, double spiralToleranceMm)
        : sink_(sink), centre_(centre), radiusMm_(radiusMm), spiralToleranceMm_(spiralToleranceMm)
    {
    }

    // A table draws every move: the layers and the paths all join into one.
    void Layer(PictureLayer) override { }
    void Start(PlotPoint p) override { To(p); }
    void To(PlotPoint p) override
    {
        const PlotPoint q { p.x - centre_.x, p.y - centre_.y };
        if (!started_) {
            started_ = true;
            last_ = q;
            lastPolar_ = { std::atan2(q.y, q.x), std::hypot(q.x, q.y) };
            Write(lastPolar_);
            return;
        }
        Move(last_, lastPolar_, q, 0);
        sink_.Spill();
    }
    void End() override { }

private:
    // `to` in polar terms, its theta the one nearest `from`'s: the arm turns the short way.
    // At the centre theta stays as it was.
    Polar PolarOf(PlotPoint to, const Polar& from) const
    {
        const double rho = std::hypot(to.x, to.y);
        if (rho <= radiusMm_ * 1e-12) return { from.theta, 0 };
        const double turn = std::remainder(std::atan2(to.y, to.x) - from.theta, 2 * kPi);
        return { from.theta + turn, rho };
    }
    // How far the spiral from `a` to `b` strays from the straight move, at three points along.
    static double SpiralStray(PlotPoint a, Polar pa, PlotPoint b, Polar pb)
    {
        double stray = 0;
        for (const double t : { 0.25, 0.5, 0.75 }) {
            const double theta = pa.theta + t * (pb.theta - pa.theta), rho = pa.rho + t * (pb.rho - pa.rho);
            stray = std::max(stray, DistanceToSegment({ rho * std::cos(theta), rho * std::sin(theta) }, a, b));
        }
        return stray;
    }
    // Writes the move from `a` (last written, as `pa`) to `b`, cut in halves until the
    // table's spiral keeps to the straight move.
    void Move(PlotPoint a, Polar pa, PlotPoint b, int depth)
    {
        const Polar pb = PolarOf(b, pa);
        // From the centre every way is straight out: the arm turns there first, a quarter at
        // a time, and the move is a radius.
        if (pa.rho == 0 && pb.rho > 0 && pb.theta != pa.theta) {
            const int quarters = static_cast<int>(std::ceil(std::abs(pb.theta - pa.theta) / kMaxTurn));
            for (int i = 1; i <= quarters; ++i) Write({ pa.theta + (pb.theta - pa.theta) * i / quarters, 0 });
            lastPolar_ = { pb.theta, 0 };
            Move(a, lastPolar_, b, depth);
            return;
        }
        if (depth < kMaxDepth &&
            (std::abs(pb.theta - pa.theta) > kMaxTurn || SpiralStray(a, pa, b, pb) > spiralToleranceMm_)) {
            const PlotPoint middle { (a.x + b.x) / 2, (a.y + b.y) / 2 };
            Move(a, pa, middle, depth + 1);
            Move(last_, lastPolar_, b, depth + 1);
            return;
        }
        last_ = b;
        lastPolar_ = pb;
        Write(pb);
    }
    void Write(const Polar& p)
    {
        const double scale = std::pow(10.0, kThetaRhoDecimals);
        const double rho = std::min(p.rho / radiusMm_, 1.0);
        const long long theta = std::llround(p.theta * scale), r = std::llround(rho * scale);
        // Points that round together are one line.
        if (written_ && theta == writtenTheta_ && r == writtenRho_) return;
        written_ = true;
        writtenTheta_ = theta;
        writtenRho_ = r;
        sink_.Decimal(p.theta, kThetaRhoDecimals) << " ";
        sink_.Decimal(rho, kThetaRhoDecimals) << "\n";
    }

    PictureSink& sink_;
    PlotPoint centre_;
    double radiusMm_, spiralToleranceMm_;
    bool started_ = false, written_ = false;
    PlotPoint last_;  // from the centre, millimetres
    Polar lastPolar_;
    long long writtenTheta_ = 0, writtenRho_ = 0;
};

} // namespace

std::unique_ptr<PlotPathSink> ThetaRhoPathSink(PictureSink& sink, PlotPoint centre, double radiusMm,
                                               double spiralToleranceMm)
{
    return std::make_unique<ThetaRhoPaths>(sink, centre, radiusMm, spiralToleranceMm);
}

void WriteThetaRho(std::ostream& out, const PlaneFigures& figures, const PageSetup& setup)
{
    const PageLayout page = LayOutFigures(figures, setup);
    const double radiusMm = std::min(page.FigureWidthMm(), page.FigureHeightMm()) / 2;
    const PlotPoint centre { page.figureLeftMm + page.FigureWidthMm() / 2,
                             page.pageHeightMm - (page.figureTopMm + page.FigureHeightMm() / 2) };
    // Rounding moves a point by up to half a unit of theta and of rho, each at most the radius
    // times the unit: the grid of plot_paths.h's rule, the radius times the unit wide.
    const double gridMm = radiusMm * std::pow(10.0, -kThetaRhoDecimals);
    const double half = setup.toleranceMm / 2;
    PictureSink sink(out);
    sink << "# Theta-Rho pattern for a sand table, drawn by Rollograph\n"
            "# one \"theta rho\" a line: theta in radians, continuous across turns; rho 0 at the\n"
            "# centre of the figure, 1 at the circle of radius ";
    sink.Decimal(radiusMm, 2) << " mm on the page, the table's edge\n";
    sink << "# " << DescribePage(setup, page) << "\n";
    ThetaRhoPaths paths(sink, centre, radiusMm, std::max(half, kMinChordToleranceMm));
    PlotPaths(figures, page, setup.layers.value_or(FileFormatOf(VectorFormat::ThetaRho).defaultLayers),
              SimplifyingToleranceMm(half, gridMm), paths);
    sink.Flush();
}

} // namespace rollograph
