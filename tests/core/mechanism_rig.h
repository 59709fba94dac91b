#pragma once
// A mechanism as the program starts it: start flags, a white 500 x 500 plane, the panel's
// start texts; and a host whose waits end at once.

#include "core/mechanism/mechanism.h"
#include "core/mechanism/panel_logic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace rollograph::testing_rig {

inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kRed = 255;
inline constexpr uint32_t kGreen = 200u << 8;
inline constexpr uint32_t kBlue = 200u << 16;
inline constexpr uint32_t kBlack = 0;

struct Rig {
    Mechanism m;
    FieldTexts fields;

    Rig()
    {
        SetStartFlags(m);
        m.Draw2D.SetPlaneSize(500, 500);
    }
    const Bitmap& Picture() const { return m.Draw2D.Image(); }
};

// Every wait ends at the first pass through the events.
class TickingHost : public RollHost {
public:
    void ProcessEvents(Mechanism& mechanism) override { mechanism.Timer1Timer(); }
    void FrameDrawn(Mechanism& mechanism, int64_t frame) override
    {
        frames = frame;
        pens.push_back(mechanism.PenCur);
    }

    int64_t frames = 0;
    std::vector<TPoint3> pens;  // the pen point of each frame's draw pass
};

// The colour runs of a pixel row: (first column, colour) at every change.
inline std::vector<std::pair<int, uint32_t>> RowRuns(const Bitmap& b, int y)
{
    std::vector<std::pair<int, uint32_t>> runs;
    for (int x = 0; x < b.Width(); ++x) {
        const uint32_t p = b.Pixel(x, y);
        if (runs.empty() || runs.back().second != p) runs.emplace_back(x, p);
    }
    return runs;
}

inline int CountPixels(const Bitmap& b, uint32_t colour)
{
    int n = 0;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == colour;
    }
    return n;
}

} // namespace rollograph::testing_rig
