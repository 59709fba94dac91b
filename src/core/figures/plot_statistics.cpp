#include "core/figures/plot_statistics.h"

#include "core/figures/gcode_picture.h"
#include "core/figures/big_buffer.h"
#include "core/figures/picture_geometry.h"
#include "core/figures/picture_text.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace rollograph {

namespace {

// The passes over each square the trace visits off the page grid (PageSquares): an
// open-addressing table keyed by the square.
class PassCounter {
public:
    // The passes counted over square `key`, made 0 when it is new.
    int64_t& Passes(uint64_t key)
    {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        Slot& s = slots_[Find(key)];
        if (!s.used) {
            s = { key, 0, true };
            ++used_;
        }
        return s.passes;
    }
    // The square with the most passes, and their count; the lowest key among equals.
    std::pair<uint64_t, int64_t> Peak() const
    {
        std::pair<uint64_t, int64_t> peak { 0, 0 };
        for (const Slot& s : slots_) {
            if (s.used && (s.passes > peak.second || (s.passes == peak.second && s.key < peak.first))) peak = { s.key, s.passes };
        }
        return peak;
    }

private:
    struct Slot {
        uint64_t key = 0;
        int64_t passes = 0;
        bool used = false;
    };

    std::size_t Find(uint64_t key) const
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15u) >> 20) & mask;
        while (slots_[i].used && slots_[i].key != key) i = (i + 1) & mask;
        return i;
    }
    void Grow()
    {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot { });
        for (const Slot& s : old) {
            if (s.used) slots_[Find(s.key)] = s;
        }
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// Squares by their column and row, from the page's lower-left corner.
uint64_t SquareKey(int64_t x, int64_t y)
{
    return static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y);
}

// The passes over each square: the page's squares in a grid, any others (rounding at the
// page's edges, a page too fine to hold) in a PassCounter. A stroke moves from a square to its
// neighbour, which the grid keeps close in memory, where a table scatters them; its pages of
// squares never visited are never touched until the peak is read.
class PageSquares {
public:
    PageSquares(double widthMm, double heightMm, double penMm)
    {
        const double cols = std::floor(widthMm / penMm) + 1, rows = std::floor(heightMm / penMm) + 1;
        if (!(cols * rows <= kMaxGrid)) return;
        cols_ = static_cast<uint64_t>(cols);
        rows_ = static_cast<uint64_t>(rows);
        grid_.Grow(cols_ * rows_ * sizeof(int64_t));
    }

    // The passes counted over square `key`, 0 when it is new.
    int64_t& Passes(uint64_t key)
    {
        const uint64_t x = key >> 32, y = key & 0xFFFFFFFFu;
        if (x < cols_ && y < rows_) return Grid()[x * rows_ + y];
        return others_.Passes(key);
    }
    // The square with the most passes, and their count; the lowest key among equals.
    std::pair<uint64_t, int64_t> Peak() const
    {
        std::pair<uint64_t, int64_t> peak = others_.Peak();
        // Column by column, row by row: in the order of the keys.
        const int64_t* passes = Grid();
        for (uint64_t x = 0; x < cols_; ++x) {
            for (uint64_t y = 0; y < rows_; ++y, ++passes) {
                const uint64_t key = x << 32 | y;
                if (*passes > peak.second || (*passes == peak.second && *passes > 0 && key < peak.first)) {
                    peak = { key, *passes };
                }
            }
        }
        return peak;
    }

private:
    // A sheet of A0 at a pen of 0.3 mm takes 11.1 million squares (89 MB, mostly never touched).
    static constexpr double kMaxGrid = 1 << 24;
    int64_t* Grid() const { return static_cast<int64_t*>(grid_.Data()); }

    uint64_t cols_ = 0, rows_ = 0;
    BigBuffer grid_;
    PassCounter others_;
};

class Measure final : public PlotPathSink {
public:
    Measure(double penMm, const PageLayout& page)
        : pen_(penMm), passes_(page.pageWidthMm, page.pageHeightMm, penMm)
    {
        stats_.penMm = penMm;
    }

    void Layer(PictureLayer) override { }
    void Start(PlotPoint p) override
    {
        stats_.travelMm += Distance(last_, p);
        ++stats_.penDowns;
        ++stats_.points;
        inSquare_ = false;
        leftFirst_ = false;
        last_ = p;
        lastInPens_ = InPens(p);
    }
    void To(PlotPoint p) override
    {
        ++stats_.points;
        stats_.inkMm += Distance(last_, p);
        const PlotPoint inPens = InPens(p);
        Cross(lastInPens_, inPens);
        last_ = p;
        lastInPens_ = inPens;
    }
    void End() override
    {
        // A stroke that ends in the square it began in, having left it, closes a loop there:
        // its last pass and its first are one.
        if (leftFirst_ && square_ == first_) --passes_.Passes(first_);
    }
    // The move back to the origin after the last stroke.
    void Return() { stats_.travelMm += Distance(last_, { }); }
    PlotStatistics Result() const
    {
        PlotStatistics stats = stats_;
        const auto [key, passes] = passes_.Peak();
        stats.peakOverdraw = passes;
        if (passes > 0) {
            const auto x = static_cast<int32_t>(key >> 32), y = static_cast<int32_t>(key & 0xFFFFFFFFu);
            stats.peakAt = { (x + 0.5) * pen_, (y + 0.5) * pen_ };
        }
        return stats;
    }

private:
    // Millimetres on a page stay far from overflow, so hypot's care (and its cost) is not needed.
    static double Distance(PlotPoint a, PlotPoint b)
    {
        const double dx = b.x - a.x, dy = b.y - a.y;
        return std::sqrt(dx * dx + dy * dy);
    }
    // A point in pen widths, the squares' units; each stroke point is divided once.
    PlotPoint InPens(PlotPoint p) const { return { p.x / pen_, p.y / pen_ }; }

    // Every square the segment from a to b (in pen widths) crosses, walked from a's to b's
    // (Amanatides and Woo): at each step into whichever neighbour the segment reaches first.
    void Cross(PlotPoint a, PlotPoint b)
    {
        const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
        auto x = static_cast<int64_t>(std::floor(ax)), y = static_cast<int64_t>(std::floor(ay));
        const auto endX = static_cast<int64_t>(std::floor(bx)), endY = static_cast<int64_t>(std::floor(by));
        const double dx = bx - ax, dy = by - ay;
        const int64_t stepX = endX > x ? 1 : -1, stepY = endY > y ? 1 : -1;
        const double inf = HUGE_VAL;
        double nextX = dx == 0 ? inf : (static_cast<double>(stepX > 0 ? x + 1 : x) - ax) / dx;
        double nextY = dy == 0 ? inf : (static_cast<double>(stepY > 0 ? y + 1 : y) - ay) / dy;
        const double deltaX = dx == 0 ? inf : std::fabs(1 / dx), deltaY = dy == 0 ? inf : std::fabs(1 / dy);
        int64_t xSteps = std::llabs(endX - x), ySteps = std::llabs(endY - y);
        Enter(SquareKey(x, y));
        while (xSteps + ySteps > 0) {
            // The count of steps, not the t values, decides where the walk ends: it always
            // ends in b's square.
            if (ySteps == 0 || (xSteps > 0 && nextX < nextY)) {
                x += stepX;
                nextX += deltaX;
                --xSteps;
            } else {
                y += stepY;
                nextY += deltaY;
                --ySteps;
            }
            Enter(SquareKey(x, y));
        }
    }
    // The pen is in square `key`: a new pass there unless it was there already.
    void Enter(uint64_t key)
    {
        if (inSquare_ && key == square_) return;
        if (!inSquare_) first_ = key;
        leftFirst_ = leftFirst_ || inSquare_;
        ++passes_.Passes(key);
        square_ = key;
        inSquare_ = true;
    }

    double pen_;
    PlotStatistics stats_;
    PageSquares passes_;
    PlotPoint last_, lastInPens_;
    uint64_t square_ = 0, first_ = 0;  // the pen's square now, and the stroke's first
    bool inSquare_ = false, leftFirst_ = false;
};

} // namespace

PlotStatistics MeasurePlot(const PlaneFigures& figures, const PageSetup& setup)
{
    const PageLayout page = LayOutFigures(figures, setup);
    Measure measure(setup.penMm, page);
    PlotPaths(figures, page, kTraceLayer, SimplifyingToleranceMm(setup.toleranceMm, kGcodeGridMm), measure);
    measure.Return();
    PlotStatistics stats = measure.Result();
    if (setup.timedByProfile) {
        const GcodeProfile& g = setup.gcode;
        stats.timedByProfile = true;
        stats.feedMmPerMin = g.feedMmPerMin;
        stats.travelMmPerMin = g.travelMmPerMin;
        // The pen goes up once before the first stroke, then down and up for each.
        const double dwells = static_cast<double>(1 + 2 * stats.penDowns) * g.dwellSeconds;
        stats.seconds = 60 * (stats.inkMm / g.feedMmPerMin + stats.travelMm / g.travelMmPerMin) + dwells;
    } else {
        stats.speedMmPerS = setup.speedMmPerS;
        stats.seconds = (stats.inkMm + stats.travelMm) / setup.speedMmPerS;
    }
    return stats;
}

std::string DurationText(double seconds)
{
    const auto s = static_cast<long long>(std::llround(seconds));
    char text[64];
    if (s < 60) {
        std::snprintf(text, sizeof text, "%lld s", s);
    } else if (s < 3600) {
        std::snprintf(text, sizeof text, "%lld min %02lld s", s / 60, s % 60);
    } else {
        const long long minutes = (s + 30) / 60;
        std::snprintf(text, sizeof text, "%lld h %02lld min", minutes / 60, minutes % 60);
    }
    return text;
}

std::string StatisticsText(const PlotStatistics& stats)
{
    std::string text = "ink length: " + DecimalText(stats.inkMm, 1) + " mm\n";
    text += "pen-up travel: " + DecimalText(stats.travelMm, 1) + " mm\n";
    text += "pen-downs: " + std::to_string(stats.penDowns) + "\n";
    text += "points: " + std::to_string(stats.points) + "\n";
    text += "plotting time: " + DurationText(stats.seconds) + " at "
            + (stats.timedByProfile ? "feed " + DecimalText(stats.feedMmPerMin, 3) + ", travel "
                                          + DecimalText(stats.travelMmPerMin, 3) + " mm/min\n"
                                    : DecimalText(stats.speedMmPerS, 2) + " mm/s\n");
    text += "peak overdraw: " + std::to_string(stats.peakOverdraw) + (stats.peakOverdraw == 1 ? " pass" : " passes")
            + " within " + DecimalText(stats.penMm, 3) + " mm";
    if (stats.peakOverdraw > 0) {
        text += " (at " + DecimalText(stats.peakAt.x, 1) + ", " + DecimalText(stats.peakAt.y, 1) + " mm)";
    }
    text += "\n";
    return text;
}

} // namespace rollograph
