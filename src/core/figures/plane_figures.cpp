/*
 * Turns drawing callbacks into a record of what stands on the plane, mapping each figure to pixels
 * as it arrives, so a later change of mapping leaves earlier ones alone. Circles pass through
 * MapWheel to the Layer of their kind, where the world data is the identity and the pixel data is
 * what readers get. In a Layer, keys_, pixels_ and drawn_ share list positions, and slots_ holds
 * those positions by hash. Trace segments append to one point store that runStarts_ cuts into
 * runs.
 */
#include "core/figures/plane_figures.h"

#include "core/numbers/fp.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

namespace rollograph {

namespace {

// Points are compared by x and y; w is never read.
bool SamePoint(TPoint3 a, TPoint3 b) { return a.x == b.x && a.y == b.y; }

bool SameFigure(const WheelFigure& a, const WheelFigure& b)
{
    return SamePoint(a.centre, b.centre) && a.radius == b.radius && SamePoint(a.line1From, b.line1From)
           && SamePoint(a.line1To, b.line1To) && SamePoint(a.line2From, b.line2From)
           && SamePoint(a.line2To, b.line2To) && a.parts == b.parts;
}

// Agrees with SameFigure: adding 0.0 makes -0.0 hash as 0.0.
uint64_t HashFigure(const WheelFigure& f)
{
    const double values[] = { f.centre.x, f.centre.y, f.radius, f.line1From.x, f.line1From.y,
                              f.line1To.x, f.line1To.y, f.line2From.x, f.line2From.y,
                              f.line2To.x, f.line2To.y };
    uint64_t h = 0x243F6A8885A308D3u ^ static_cast<uint64_t>(f.parts);
    for (const double v : values) {
        h = (h ^ std::bit_cast<uint64_t>(v + 0.0)) * 0x9E3779B97F4A7C15u;
        // The product mixes upwards only; the shift brings high bits down to the low ones that
        // Find's mask keeps.
        h ^= h >> 29;
    }
    return h;
}

} // namespace

void PlaneFigures::Layer::Draw(const WheelFigure& world, const PixelWheel& pixels, PenMode mode)
{
    // With no slots, Find's mask would wrap round to the largest size_t and index outside the
    // table.
    if (slots_.empty()) Grow();
    std::size_t slot = Find(world);
    if (slots_[slot] != kEmpty) {
        uint8_t& drawn = drawn_[slots_[slot]];
        // Two not-xor draws go 2, then 0, and the figure leaves; copy followed by two not-xor
        // draws goes 1, 3, 1, so it stays.
        drawn = static_cast<uint8_t>(mode == PenMode::Copy ? drawn | kCopied : drawn ^ kToggled);
        if (drawn != 0) return;
        // Not-xor over the same figure takes it away; the last figure fills the gap.
        const uint32_t gap = slots_[slot];
        // This must come before the list changes, because EraseSlot rehashes entries through
        // keys_. It may also move the last figure's slot, so that one is looked up only
        // afterwards.
        EraseSlot(slot);
        const std::size_t last = keys_.size() - 1;
        if (gap != last) {
            slots_[Find(keys_[last])] = gap;
            keys_[gap] = keys_[last];
            pixels_[gap] = pixels_[last];
            drawn_[gap] = drawn_[last];
        }
        keys_.pop_back();
        pixels_.pop_back();
        drawn_.pop_back();
        return;
    }
    // With 16 slots, eight figures fit; the ninth (18 > 16) doubles the table. Growing rehashes
    // everything, so the slot found earlier is stale.
    if ((keys_.size() + 1) * 2 > slots_.size()) {
        Grow();
        slot = Find(world);
    }
    slots_[slot] = static_cast<uint32_t>(keys_.size());
    keys_.push_back(world);
    pixels_.push_back(pixels);
    drawn_.push_back(mode == PenMode::Copy ? kCopied : kToggled);
}

void PlaneFigures::Layer::Clear()
{
    keys_.clear();
    pixels_.clear();
    drawn_.clear();
    std::fill(slots_.begin(), slots_.end(), kEmpty);
}

std::size_t PlaneFigures::Layer::Find(const WheelFigure& key) const
{
    const std::size_t mask = slots_.size() - 1;
    // The probe ends only because at least half the slots are empty.
    std::size_t slot = HashFigure(key) & mask;
    while (slots_[slot] != kEmpty && !SameFigure(keys_[slots_[slot]], key)) slot = (slot + 1) & mask;
    return slot;
}

void PlaneFigures::Layer::Grow()
{
    // Sizes run 16, 32, 64, keeping the power of two the mask needs. Positions are rebuilt from
    // keys_, so the old slots can be dropped.
    slots_.assign(std::max<std::size_t>(16, slots_.size() * 2), kEmpty);
    for (std::size_t i = 0; i < keys_.size(); ++i) slots_[Find(keys_[i])] = static_cast<uint32_t>(i);
}

void PlaneFigures::Layer::EraseSlot(std::size_t slot)
{
    // Linear probing without tombstones: every later entry of the probe chain whose home slot
    // does not lie between the gap and itself moves back into the gap.
    const std::size_t mask = slots_.size() - 1;
    std::size_t gap = slot;
    slots_[gap] = kEmpty;
    for (std::size_t next = (gap + 1) & mask; slots_[next] != kEmpty; next = (next + 1) & mask) {
        const std::size_t home = HashFigure(keys_[slots_[next]]) & mask;
        // The second form handles a chain that wraps past the table's end. With 16 slots, gap 14
        // and next 1, an entry with home 15 stays, while one with home 14 moves into the gap, or
        // Find would stop there and miss it.
        const bool staysPut = gap <= next ? gap < home && home <= next : gap < home || home <= next;
        if (staysPut) continue;
        slots_[gap] = slots_[next];
        slots_[next] = kEmpty;
        gap = next;
    }
}

static_assert(std::is_trivially_copyable_v<PixelPoint>);

PlaneFigures::PointStore::PointStore(const PointStore& other)
{
    if (other.size_ == 0) return;
    Grow(other.size_);
    std::memcpy(buffer_.Data(), other.buffer_.Data(), other.size_ * sizeof(PixelPoint));
    size_ = other.size_;
}

void PlaneFigures::PointStore::Grow(std::size_t least)
{
    const std::size_t capacity = std::max({ std::size_t { 4096 }, capacity_ * 2, least });
    // Checked before the multiplication below, which could otherwise wrap to a small byte count.
    if (capacity > SIZE_MAX / sizeof(PixelPoint)) throw std::bad_alloc();
    buffer_.Grow(capacity * sizeof(PixelPoint));
    capacity_ = capacity;
}

PixelPoint PlaneFigures::Map(TPoint3 p) const
{
    // As ScreenX and ScreenY form them, short of rounding to whole pixels. The plane has just
    // mapped the point without failing, so the double is finite.
    return { static_cast<double>(static_cast<Ext>(plane_.ScaleX) * p.x + plane_.OffsetX),
             static_cast<double>(static_cast<Ext>(plane_.OffsetY) - static_cast<Ext>(plane_.ScaleY) * p.y) };
}

PixelWheel PlaneFigures::MapWheel(const WheelFigure& wheel, bool lines) const
{
    PixelWheel w;
    w.centre = Map(wheel.centre);
    w.rx = std::fabs(static_cast<double>(static_cast<Ext>(plane_.ScaleX) * wheel.radius));
    w.ry = std::fabs(static_cast<double>(static_cast<Ext>(plane_.ScaleY) * wheel.radius));
    if (!lines) return w;
    // Only the lines that were drawn: a line that failed may not map at all.
    w.lines = std::clamp(wheel.parts - 1, 0, 2);
    if (w.lines >= 1) {
        w.line1From = Map(wheel.line1From);
        w.line1To = Map(wheel.line1To);
    }
    if (w.lines >= 2) {
        w.line2From = Map(wheel.line2From);
        w.line2To = Map(wheel.line2To);
    }
    return w;
}

void PlaneFigures::Cleared()
{
    courses_.Clear();
    wheels1_.Clear();
    wheels2_.Clear();
    points_.clear();
    runStarts_.clear();
    // Without this, a segment starting at the old end would count as continuing a run whose points
    // are gone.
    haveEnd_ = false;
    runOpen_ = false;
}

void PlaneFigures::Course(TPoint3 centre, double radius, PenMode mode)
{
    WheelFigure course;
    course.centre = centre;
    course.radius = radius;
    courses_.Draw(course, MapWheel(course, false), mode);
}

void PlaneFigures::Wheel1(const WheelFigure& wheel, PenMode mode)
{
    wheels1_.Draw(wheel, MapWheel(wheel, true), mode);
}

void PlaneFigures::Wheel2(const WheelFigure& wheel, PenMode mode)
{
    wheels2_.Draw(wheel, MapWheel(wheel, true), mode);
}

void PlaneFigures::TraceSegment(TPoint3 from, TPoint3 to, PenMode)
{
    const bool continues = haveEnd_ && SamePoint(from, lastEnd_);
    lastEnd_ = to;
    haveEnd_ = true;
    // A zero-length segment elsewhere closes the run but still moves lastEnd_. After A-B, C-C,
    // C-D, the last segment continues from C yet finds no open run, so it starts a new one with C
    // and D.
    if (SamePoint(from, to)) {
        if (!continues) runOpen_ = false;
        return;
    }
    if (!continues || !runOpen_) {
        runStarts_.push_back(points_.size());
        points_.push_back(Map(from));
        runOpen_ = true;
    }
    points_.push_back(Map(to));
}

std::span<const PixelPoint> PlaneFigures::Run(std::size_t i) const
{
    const std::size_t begin = runStarts_[i];
    // Starts 0 and 3 with five points give runs of three and two; i must be below RunCount().
    const std::size_t end = i + 1 < runStarts_.size() ? runStarts_[i + 1] : points_.size();
    return points_.Points().subspan(begin, end - begin);
}

} // namespace rollograph
