// The trace drawn on: a dash as long as each run, moved along it from hidden to whole.

#include "core/animation/animated_svg.h"

#include "core/figures/svg_picture.h"

#include <charconv>
#include <cmath>
#include <string>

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
        runs_.back().last = now;
}

namespace {

void AppendNumber(std::string& out, double value, int decimals)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    out.append(text, result.ptr);
}

class DrawOn final : public SvgTraceDecoration {
public:
    DrawOn(std::span<const TraceTimes::Run> runs, const Schedule& schedule) : runs_(runs), schedule_(schedule) { }

    void Decorate(std::size_t index, std::span<const PixelPoint> points, std::string& attributes,
                  std::string& children) const override
    {
        // A dash a little longer than the run, and a gap as long: offset by its length the
        // run is hidden, at 0 it is whole.
        double length = 0;
        for (std::size_t i = 1; i < points.size(); ++i)
            length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
        std::string dash;
        AppendNumber(dash, std::ceil(length) + 1, 0);
        attributes += " stroke-dasharray=\"" + dash + " " + dash + "\"";

        const double total = static_cast<double>(schedule_.TotalTicks());
        const TraceTimes::Run& run = runs_[index];
        const double begin = static_cast<double>(schedule_.OnScreen(run.first).start) / total;
        const double end = static_cast<double>(schedule_.OnScreen(run.last).end) / total;
        std::string times = "0;", values = dash + ";";
        if (begin > 0) {
            AppendNumber(times, begin, 6);
            times += ";";
            values += dash + ";";
        }
        AppendNumber(times, end, 6);
        times += ";1";
        values += "0;0";
        children = "<animate attributeName=\"stroke-dashoffset\" dur=\"";
        AppendNumber(children, total / static_cast<double>(schedule_.ticksPerSecond), 3);
        children += "s\" repeatCount=\"indefinite\" keyTimes=\"" + times + "\" values=\"" + values + "\"/>";
    }

private:
    std::span<const TraceTimes::Run> runs_;
    const Schedule& schedule_;
};

} // namespace

void WriteAnimatedSvg(std::ostream& out, const PlaneFigures& figures, std::span<const TraceTimes::Run> runs,
                      const Schedule& schedule, std::string_view recipe)
{
    const DrawOn drawOn(runs, schedule);
    WriteSvg(out, figures, recipe, &drawOn);
}

} // namespace rollograph
