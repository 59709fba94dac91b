// The trace drawn on: a dash as long as each path, moved along it from hidden to whole, frame by
// frame.

#include "core/animation/animated_svg.h"

#include "core/figures/svg_picture.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace rollograph {

void TraceTimes::Cleared()
{
    figures_.Cleared();
    runs_.clear();
}

void TraceTimes::TraceSegment(TPoint3 from, TPoint3 to, PenMode mode)
{
    const std::size_t runs = figures_.RunCount(), points = figures_.PointCount();
    figures_.TraceSegment(from, to, mode);
    // A segment belongs to the frame whose draw pass is under way (or, drawn by an erase
    // pass, to the frame that follows it).
    const int64_t now = frames_.Next();
    if (figures_.RunCount() > runs)
        runs_.push_back({ now, now });
    else if (figures_.PointCount() > points)
        runs_.back().push_back(now);
}

namespace {

void AppendNumber(std::string& out, double value, int decimals)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    out.append(text, result.ptr);
}

// As AppendNumber, without the trailing zeros of the fraction: key times and values come by
// the thousand.
void AppendShort(std::string& out, double value, int decimals)
{
    AppendNumber(out, value, decimals);
    if (decimals == 0) return;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
}

// How far along its path the dash has revealed it (pixels) at a time (ticks).
struct Knot {
    int64_t ticks = 0;
    double drawn = 0;
};

// A knot between two others may go when the straight line between them passes within this
// many pixels of it: the drawn end stays where the frames put it to well under a pixel.
constexpr double kKnotTolerance = 0.25;
// Knots looked ahead from the last kept one: bounds the work on a path of even pace.
constexpr std::size_t kKnotWindow = 64;

// `knots` less those the line between their neighbours kept passes close enough to.
std::vector<Knot> Simplified(const std::vector<Knot>& knots)
{
    if (knots.size() <= 2) return knots;
    std::vector<Knot> kept { knots.front() };
    std::size_t anchor = 0;
    while (anchor + 1 < knots.size()) {
        // The farthest knot that the line from the anchor reaches with every knot between
        // close to it.
        std::size_t reach = anchor + 1;
        for (std::size_t next = anchor + 2; next < knots.size() && next - anchor <= kKnotWindow; ++next) {
            const Knot& a = knots[anchor];
            const Knot& b = knots[next];
            bool close = true;
            for (std::size_t i = anchor + 1; i < next && close; ++i) {
                const double t = static_cast<double>(knots[i].ticks - a.ticks) / static_cast<double>(b.ticks - a.ticks);
                close = std::abs(a.drawn + t * (b.drawn - a.drawn) - knots[i].drawn) <= kKnotTolerance;
            }
            if (!close) break;
            reach = next;
        }
        kept.push_back(knots[reach]);
        anchor = reach;
    }
    return kept;
}

class DrawOn final : public SvgTraceDecoration {
public:
    DrawOn(const PlaneFigures& figures, std::span<const TraceTimes::Run> runs, const Schedule& schedule)
        : figures_(figures), runs_(runs), schedule_(schedule)
    {
        // Enough decimals in the key times to tell one tick from the next.
        for (int64_t total = schedule_.TotalTicks(); total >= 100000; total /= 10) ++decimals_;
    }

    void Decorate(std::size_t run, std::size_t first, std::size_t last, double length, std::string& attributes,
                  std::string& children) const override
    {
        // A dash a little longer than the path, and a gap as long: offset by its length the
        // path is hidden, at 0 it is whole.
        const double dash = std::ceil(length) + 1;
        std::string dashText;
        AppendNumber(dashText, dash, 0);
        attributes += " stroke-dasharray=\"" + dashText + " " + dashText + "\"";

        // Each frame's segments are drawn on while the first frame shown that holds them is on
        // screen, so that the path stands as the GIF's frame does at that frame's end, however
        // the pace changes. The lengths are the points' own, scaled to the path's as written
        // (a clipped path is shorter).
        const std::span<const PixelPoint> points = figures_.Run(run);
        const TraceTimes::Run& frames = runs_[run];
        double whole = 0;
        for (std::size_t i = first; i <= last; ++i) whole += Distance(points[i - 1], points[i]);
        const double scale = whole > 0 ? length / whole : 0;

        std::vector<Knot> knots;
        double drawn = 0;
        for (std::size_t i = first; i <= last;) {
            const TickSpan shown = schedule_.Revealed(frames[i]);
            if (knots.empty() || knots.back().ticks < shown.start) knots.push_back({ shown.start, drawn });
            // Every segment this span reveals.
            for (; i <= last && schedule_.Revealed(frames[i]).start <= shown.start; ++i)
                drawn += scale * Distance(points[i - 1], points[i]);
            knots.push_back({ shown.end, std::min(drawn, length) });
        }
        knots.back().drawn = length;
        const int64_t total = schedule_.TotalTicks();
        if (knots.front().ticks > 0) knots.insert(knots.begin(), { 0, 0 });
        if (knots.back().ticks < total) knots.push_back({ total, length });

        std::string times, values;
        for (const Knot& k : Simplified(knots)) {
            if (!times.empty()) {
                times += ";";
                values += ";";
            }
            AppendShort(times, static_cast<double>(k.ticks) / static_cast<double>(total), decimals_);
            if (k.drawn <= 0)
                values += dashText;
            else if (k.drawn >= length)
                values += "0";
            else
                AppendShort(values, dash - k.drawn, 2);
        }
        children = "<animate attributeName=\"stroke-dashoffset\" dur=\"";
        AppendNumber(children, static_cast<double>(total) / static_cast<double>(schedule_.ticksPerSecond), 3);
        children += "s\" repeatCount=\"indefinite\" keyTimes=\"" + times + "\" values=\"" + values + "\"/>";
    }

private:
    static double Distance(PixelPoint a, PixelPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

    const PlaneFigures& figures_;
    std::span<const TraceTimes::Run> runs_;
    const Schedule& schedule_;
    int decimals_ = 6;
};

} // namespace

void WriteAnimatedSvg(std::ostream& out, const PlaneFigures& figures, std::span<const TraceTimes::Run> runs,
                      const Schedule& schedule, std::string_view recipe)
{
    const DrawOn drawOn(figures, runs, schedule);
    WriteSvg(out, figures, PageSetup(), recipe, &drawOn);
}

} // namespace rollograph
