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
        runs_.back().push_back(now);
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

    void Decorate(std::size_t run, std::size_t first, std::size_t last, double length, std::string& attributes,
                  std::string& children) const override
    {
        // A dash a little longer than the path, and a gap as long: offset by its length the
        // path is hidden, at 0 it is whole.
        std::string dash;
        AppendNumber(dash, std::ceil(length) + 1, 0);
        attributes += " stroke-dasharray=\"" + dash + " " + dash + "\"";

        const double total = static_cast<double>(schedule_.TotalTicks());
        const TraceTimes::Run& frames = runs_[run];
        const double begin = static_cast<double>(schedule_.OnScreen(frames[first]).start) / total;
        const double end = static_cast<double>(schedule_.OnScreen(frames[last]).end) / total;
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
    WriteSvg(out, figures, PageSetup(), recipe, &drawOn);
}

} // namespace rollograph
