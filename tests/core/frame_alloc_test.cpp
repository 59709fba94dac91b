// The animation's frames allocate nothing: every global allocation function of this program is
// replaced by one that counts while counting is switched on, and whole animations run with it
// on, after their set-up has run with it off, with the recorder of the panel's words told of
// every frame.

#include "core/mechanism/mechanism.h"
#include "core/mechanism/panel_logic.h"
#include "core/raster/plane.h"
#include "core/recipe/recipe_recorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <ostream>
#include <string>

namespace {

bool g_counting = false;
long g_allocations = 0;

void* Allocate(std::size_t size)
{
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align)
{
    if (g_counting) ++g_allocations;
    const std::size_t a = static_cast<std::size_t>(align);
    const std::size_t rounded = ((size ? size : 1) + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded)) return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    try {
        return AllocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    try {
        return AllocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace rollograph {
namespace {

// Ticks at once, tells the recorder of each frame as the control panel does, and notes, for
// the first frame that allocated, its number.
class CountingHost final : public RollHost {
public:
    void ProcessEvents(Mechanism& m) override { m.Timer1Timer(); }
    void FrameDrawn(Mechanism&, int64_t frame) override
    {
        recorder.FrameDrawn(frame);
        frames = frame;
        if (g_allocations != 0 && firstAllocatingFrame == 0) firstAllocatingFrame = frame;
    }
    RecipeRecorder recorder;
    int64_t frames = 0;
    int64_t firstAllocatingFrame = 0;
};

struct Case {
    const char* name;
    bool inside1, inside2;
    const char* r0;
    const char* r1;
    const char* r2;
    const char* turns;  // about 400 * turns * r0 frames
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FrameAllocation : public ::testing::TestWithParam<Case> { };

TEST_P(FrameAllocation, FramesOfAnAnimationAllocateNothing)
{
    const Case& c = GetParam();
    // Drawn in full, as the window draws, and unseen, as a replay draws.
    for (const bool unseen : { false, true }) {
        SCOPED_TRACE(unseen ? "unseen" : "drawn in full");
        Mechanism m;
        m.Draw2D.SetPlaneSize(500, 500);
        // The window installs a repaint request; one that keeps the region, as a window would.
        Rect damage;
        m.Draw2D.SetRepaintRequest([&damage](const Rect& r) { damage = damage.United(r); });
        m.SetUnseen(unseen);
        SetStartFlags(m);
        m.Inside1 = c.inside1;
        m.Inside2 = c.inside2;
        FieldTexts f;
        f[Field::EditR0] = std::string(c.r0);
        f[Field::EditR1] = std::string(c.r1);
        f[Field::EditR2] = std::string(c.r2);
        f[Field::EditN] = std::string(c.turns);
        m.CircleDraw(f);

        CountingHost host;
        // Two animations: the second starts where the first stopped, with a trace segment in
        // its first frame.
        for (int run = 0; run < 2; ++run) {
            host.frames = 0;
            host.firstAllocatingFrame = 0;
            g_allocations = 0;
            g_counting = true;
            host.recorder.AnimationStarted();
            const int64_t frames = m.Roll(host);
            host.recorder.AnimationEnded();
            g_counting = false;
            EXPECT_GT(frames, 0) << "animation " << run + 1;
            EXPECT_EQ(host.frames, frames) << "animation " << run + 1;
            EXPECT_EQ(g_allocations, 0) << "animation " << run + 1 << ": first allocation by frame "
                                        << host.firstAllocatingFrame << " of " << frames;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Geometries, FrameAllocation,
    ::testing::Values(Case { "Defaults", false, true, "10", "6", "2.5", "0.5" },
                      Case { "OutsideOutside", false, false, "10", "6", "2.5", "0.5" },
                      Case { "InsideOutside", true, false, "10", "6", "2.5", "0.5" },
                      Case { "InsideInside", true, true, "10", "6", "2.5", "0.5" },
                      // Circles far larger than the plane, clipped in every frame.
                      Case { "HugeRadii", false, true, "1000000", "1000000", "1000000", "5e-6" },
                      // Circle 1 inside a course twice its size: its rim crosses the plane.
                      Case { "HugeRimAcrossPlane", true, false, "2000000", "1000000", "1000000", "2.5e-6" }),
    [](const ::testing::TestParamInfo<Case>& test) { return std::string(test.param.name); });

// The counter itself works: without it, a zero above proves nothing.
TEST(FrameAllocationCounter, CountsAllocationsWhileOn)
{
    // Called through a volatile pointer, so the compiler cannot leave the allocation out.
    void* (*volatile allocate)(std::size_t) = static_cast<void* (*)(std::size_t)>(&::operator new);
    g_allocations = 0;
    g_counting = true;
    void* p = allocate(100);
    g_counting = false;
    ::operator delete(p);
    EXPECT_EQ(g_allocations, 1);
}

} // namespace
} // namespace rollograph
