#pragma once
// What stands on the plane now, as figures instead of pixels: the circles of the course and of
// both wheels, and the pen's trace as continuous runs of points. Points are in the plane's
// pixel frame as doubles (x = ScaleX x + OffsetX, y = OffsetY - ScaleY y, formed in extended
// precision and not rounded to whole pixels), under the mapping in force when each figure was
// drawn. Where the vector pictures put them against the bitmap's pixels is
// core/figures/picture_geometry.h's business.
//
// Circles follow the pen mode as the bitmap does: one drawn in not-xor mode toggles (drawn
// again with exactly the same data it is gone), one drawn in copy mode is simply there, and
// not-xor draws of that same figure leave it standing. Such a draw is an animation's first
// draw pass over the set-up's wheels: in that frame's wait the wheels stand just there, so a
// picture taken in it shows them. The trace keeps every segment since the plane was last
// cleared. An unseen animation tells of its waiting frame's wheels only when they are put on
// the bitmap (Mechanism::Materialise, which cannot throw: memory failing there ends the
// program).

#include "core/figures/big_buffer.h"
#include "core/mechanism/mechanism.h"
#include "core/raster/plane.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace rollograph {

struct PixelPoint {
    double x = 0, y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// A circle as it stands on the plane, with its two lines (none for the course). The radii are
// along x and along y; they differ when the plane's scales do. `lines` counts the lines that
// were drawn (core/mechanism/mechanism.h's WheelFigure::parts less the circle); the others are
// left at (0, 0).
struct PixelWheel {
    PixelPoint centre;
    double rx = 0, ry = 0;
    PixelPoint line1From, line1To, line2From, line2To;
    int lines = 0;
};

class PlaneFigures final : public DrawingObserver {
public:
    // Maps with `plane`'s mapping at each figure; the plane must outlive this.
    explicit PlaneFigures(const Plane& plane) : plane_(plane) { }

    void Cleared() override;
    void Course(TPoint3 centre, double radius, PenMode mode) override;
    void Wheel1(const WheelFigure& wheel, PenMode mode) override;
    void Wheel2(const WheelFigure& wheel, PenMode mode) override;
    void TraceSegment(TPoint3 from, TPoint3 to, PenMode mode) override;

    // The page: the plane's bitmap size, in pixels.
    int Width() const { return plane_.Image().Width(); }
    int Height() const { return plane_.Image().Height(); }

    // The circles standing on the plane, in the order they were drawn (a removal may move the
    // last one into the gap).
    std::span<const PixelWheel> Courses() const { return courses_.Figures(); }
    std::span<const PixelWheel> Wheels1() const { return wheels1_.Figures(); }
    std::span<const PixelWheel> Wheels2() const { return wheels2_.Figures(); }

    // The trace: RunCount() continuous runs of at least two points each. A segment that starts
    // where the last one ended continues its run; a segment of no length adds no point.
    std::size_t RunCount() const { return runStarts_.size(); }
    std::span<const PixelPoint> Run(std::size_t i) const;
    std::size_t PointCount() const { return points_.size(); }

private:
    // The circles of one colour: a dense list, and an open-addressing index from the exact
    // world data to the list position, so that a toggle finds its figure in constant time
    // however many figures a copy-mode run has left standing.
    class Layer {
    public:
        void Draw(const WheelFigure& world, const PixelWheel& pixels, PenMode mode);
        void Clear();
        std::span<const PixelWheel> Figures() const { return pixels_; }

    private:
        static constexpr uint32_t kEmpty = UINT32_MAX;
        std::size_t Find(const WheelFigure& key) const;  // the slot holding key, or an empty one
        void Grow();
        void EraseSlot(std::size_t slot);

        // How a standing figure was drawn: in copy mode, and an odd number of times in not-xor.
        enum : uint8_t { kCopied = 1, kToggled = 2 };

        std::vector<WheelFigure> keys_;
        std::vector<PixelWheel> pixels_;
        std::vector<uint8_t> drawn_;
        std::vector<uint32_t> slots_;  // list positions; size a power of two, at most half full
    };

    // The trace's points, contiguous; a long trace's would otherwise cost more in copies and
    // page faults as it grows than in recording it.
    class PointStore {
    public:
        PointStore() = default;
        PointStore(const PointStore& other);
        PointStore& operator=(const PointStore&) = delete;

        void push_back(PixelPoint p)
        {
            if (size_ == capacity_) Grow(size_ + 1);
            static_cast<PixelPoint*>(buffer_.Data())[size_++] = p;
        }
        void clear() { size_ = 0; }
        std::size_t size() const { return size_; }
        std::span<const PixelPoint> Points() const { return { static_cast<const PixelPoint*>(buffer_.Data()), size_ }; }

    private:
        void Grow(std::size_t least);

        BigBuffer buffer_;
        std::size_t size_ = 0, capacity_ = 0;
    };

    PixelPoint Map(TPoint3 p) const;
    PixelWheel MapWheel(const WheelFigure& wheel, bool lines) const;

    const Plane& plane_;
    Layer courses_, wheels1_, wheels2_;
    PointStore points_;
    std::vector<std::size_t> runStarts_;
    // The world end of the last segment, and whether points_ ends with it in an open run.
    TPoint3 lastEnd_;
    bool haveEnd_ = false;
    bool runOpen_ = false;
};

} // namespace rollograph
