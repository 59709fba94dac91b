// The size of a vector picture from its trace's points: what each writer puts down per point,
// measured on figures that do not retrace themselves, and the layers and headers around them.

#include "core/figures/figure_size.h"

#include <algorithm>

namespace rollograph {

namespace {

struct Rate {
    uint64_t fixed;     // the header, the course, the wheels, the recipe
    uint64_t perPoint;  // one point of the trace
};

Rate RateOf(VectorFormat format)
{
    switch (format) {
    case VectorFormat::Svg: return { 3'000, 14 };    // " L 123.45 678.90", two decimals each
    case VectorFormat::Pdf: return { 3'000, 6 };     // the same in a deflated content stream
    case VectorFormat::Hpgl: return { 1'000, 10 };   // "1234,5678," in plotter units
    case VectorFormat::Gcode: return { 2'000, 20 };  // "G1 X123.456 Y78.901" per line
    }
    return { 3'000, 14 };
}

} // namespace

uint64_t EstimatedFigureBytes(VectorFormat format, int64_t tracePoints)
{
    const Rate rate = RateOf(format);
    const uint64_t points = static_cast<uint64_t>(std::max<int64_t>(tracePoints, 0));
    return rate.fixed + rate.perPoint * points;
}

} // namespace rollograph
