// The size of a vector picture from its trace's points, at the rates of its format's row.

#include "core/figures/figure_size.h"

#include <algorithm>

namespace rollograph {

uint64_t EstimatedFigureBytes(VectorFormat format, int64_t tracePoints)
{
    const PictureFileFormat& row = FileFormatOf(format);
    const uint64_t points = static_cast<uint64_t>(std::max<int64_t>(tracePoints, 0));
    return row.fixedBytes + row.bytesPerPoint * points;
}

} // namespace rollograph
