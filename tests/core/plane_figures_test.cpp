// The plane as figures: the circles that stand on it under copy and not-xor drawing, the trace
// as runs of pixel points, and a replay with the plane's rasterisation off.

#include "core/numbers/fp.h"
#include "core/fp_testing.h"
#include "core/mechanism_rig.h"
#include "core/figures/plane_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace rollograph {
namespace {

using namespace testing_rig;

// As the plane maps a point, in extended precision, short of rounding to whole pixels.
PixelPoint Mapped(const Plane& plane, TPoint3 p)
{
    return { static_cast<double>(static_cast<long double>(plane.ScaleX) * p.x + plane.OffsetX),
             static_cast<double>(static_cast<long double>(plane.OffsetY) - static_cast<long double>(plane.ScaleY) * p.y) };
}

struct FiguresRig : Rig {
    PlaneFigures figures { m.Draw2D };
    FiguresRig() { m.SetDrawingObserver(&figures); }
};

// Runs a handler in the wait of one frame, and counts the circles standing on the plane there.
class WaitHost : public TickingHost {
public:
    WaitHost(const PlaneFigures& figures, int64_t atFrame, std::function<void(Mechanism&)> handler = { })
        : figures_(figures), atFrame_(atFrame), handler_(std::move(handler))
    {
    }
    void ProcessEvents(Mechanism& mechanism) override
    {
        if (frames == atFrame_ && !ran_) {
            ran_ = true;
            wheels1InWait = figures_.Wheels1().size();
            wheels2InWait = figures_.Wheels2().size();
            if (handler_) handler_(mechanism);
        }
        mechanism.Timer1Timer();
    }
    std::size_t wheels1InWait = 0, wheels2InWait = 0;

private:
    const PlaneFigures& figures_;
    int64_t atFrame_;
    bool ran_ = false;
    std::function<void(Mechanism&)> handler_;
};

TEST(PlaneFigures, SetUpLeavesTheCourseAndTheStartConfigurationMapped)
{
    FiguresRig r;
    r.m.CircleDraw(r.fields);
    ASSERT_EQ(r.figures.Courses().size(), 1u);
    ASSERT_EQ(r.figures.Wheels1().size(), 1u);
    ASSERT_EQ(r.figures.Wheels2().size(), 1u);
    const PixelWheel& course = r.figures.Courses()[0];
    EXPECT_EQ(course.centre, (PixelPoint { 250, 250 }));
    EXPECT_EQ(course.rx, 100);
    EXPECT_EQ(course.ry, 100);
    const PixelWheel& wheel1 = r.figures.Wheels1()[0];
    EXPECT_EQ(wheel1.centre, (PixelPoint { 410, 250 }));
    EXPECT_EQ(wheel1.rx, 60);
    EXPECT_EQ(wheel1.line1From, (PixelPoint { 470, 250 }));  // the mark
    const PixelWheel& wheel2 = r.figures.Wheels2()[0];
    EXPECT_EQ(wheel2.rx, 25);
    EXPECT_EQ(wheel2.line1From, Mapped(r.m.Draw2D, r.m.PenCur));  // the pen arm starts at the pen
}

TEST(PlaneFigures, UnequalAndMirroredScalesGivePositiveRadiiPerAxis)
{
    FiguresRig r;
    r.fields[Field::EditX1] = "25";
    r.fields[Field::EditX2] = "-25";
    r.fields[Field::EditY1] = "-50";
    r.fields[Field::EditY2] = "50";
    r.m.CircleDraw(r.fields);
    const PixelWheel& course = r.figures.Courses()[0];
    EXPECT_EQ(course.rx, 100);
    EXPECT_EQ(course.ry, 50);
    EXPECT_EQ(r.figures.Wheels1()[0].centre, (PixelPoint { 90, 250 }));
}

TEST(PlaneFigures, TheTraceOfAnAnimationIsOneRunThroughEveryPenPoint)
{
    FiguresRig r;
    r.m.CircleDraw(r.fields);
    TickingHost host;
    r.m.Roll(host);
    ASSERT_EQ(r.figures.RunCount(), 1u);
    const std::span<const PixelPoint> run = r.figures.Run(0);
    // The set-up's own segment may add the start pen point, a rounding away from frame 1's.
    ASSERT_GE(run.size(), host.pens.size());
    ASSERT_LE(run.size(), host.pens.size() + 1);
    const std::size_t skip = run.size() - host.pens.size();
    for (std::size_t i = 0; i < host.pens.size(); ++i) {
        ASSERT_EQ(run[skip + i], Mapped(r.m.Draw2D, host.pens[i])) << "frame " << i + 1;
    }
    EXPECT_EQ(r.figures.PointCount(), run.size());
}

TEST(PlaneFigures, AWaitShowsTheDrawPassAndAnEndedAnimationOnlyTheSetUp)
{
    struct Case {
        int64_t frame;
        std::size_t inWait;  // circles of each wheel standing in that frame's wait
    };
    // Frame 1 draws over the start configuration in not-xor mode: the wheels stand just there,
    // once. From frame 2 on, the draw pass stands beside the set-up's wheels.
    for (const Case c : { Case { 1, 1 }, Case { 2, 2 }, Case { 400, 2 } }) {
        FiguresRig r;
        r.m.CircleDraw(r.fields);
        WaitHost host(r.figures, c.frame);
        EXPECT_EQ(r.m.Roll(host), 400);
        EXPECT_EQ(host.wheels1InWait, c.inWait) << "frame " << c.frame;
        EXPECT_EQ(host.wheels2InWait, c.inWait) << "frame " << c.frame;
        ASSERT_EQ(r.figures.Wheels1().size(), 1u);
        EXPECT_EQ(r.figures.Wheels1()[0].line1From, Mapped(r.m.Draw2D, { 22, 0, 1 }));
        EXPECT_EQ(r.figures.Wheels2().size(), 1u);
        EXPECT_EQ(r.figures.Courses().size(), 1u);
    }
}

// A wheel whose drawing fails part-way stands with the parts the bitmap shows.
TEST(PlaneFigures, AWheelThatFailsPartWayStandsWithItsDrawnParts)
{
    FiguresRig r;
    r.fields[Field::EditP] = "1e9";  // the pen arm reaches past the 32-bit pixels
    EXPECT_EQ(ErrorOf([&] { r.m.CircleDraw(r.fields); }), FpError::Kind::Invalid);
    EXPECT_GT(CountPixels(r.Picture(), kBlue), 100);
    ASSERT_EQ(r.figures.Wheels2().size(), 1u);
    EXPECT_EQ(r.figures.Wheels2()[0].lines, 0);
    EXPECT_EQ(r.figures.Wheels2()[0].rx, 25);
    EXPECT_EQ(r.figures.Wheels1()[0].lines, 2);

    // Reported with fewer parts, a wheel keeps only the lines drawn; it is a figure of its own,
    // which the whole wheel with the same data does not toggle away.
    for (const int parts : { 1, 2, 3 }) {
        FiguresRig f;
        f.m.CircleDraw(f.fields);
        WheelFigure w;
        w.centre = { 1, 1, 1 };
        w.radius = 2;
        w.line1From = { 1, 2, 1 };
        w.line2To = { 3, 4, 1 };
        w.parts = parts;
        f.figures.Wheel2(w, PenMode::NotXor);
        w.parts = parts == 3 ? 1 : 3;
        f.figures.Wheel2(w, PenMode::NotXor);
        ASSERT_EQ(f.figures.Wheels2().size(), 3u) << parts;
        const PixelWheel& p = f.figures.Wheels2()[1];
        EXPECT_EQ(p.lines, parts - 1);
        EXPECT_EQ(p.line1From, parts >= 2 ? Mapped(f.m.Draw2D, w.line1From) : PixelPoint { }) << parts;
        EXPECT_EQ(p.line2To, parts == 3 ? Mapped(f.m.Draw2D, w.line2To) : PixelPoint { }) << parts;
    }
}

TEST(PlaneFigures, ASetUpInAWaitLeavesItsCopyModeCircles)
{
    FiguresRig r;
    r.m.CircleDraw(r.fields);
    r.fields[Field::EditR1] = "5";
    WaitHost host(r.figures, 100, [&](Mechanism& m) { m.CircleDraw(r.fields); });
    EXPECT_EQ(r.m.Roll(host), 0);
    EXPECT_EQ(host.wheels1InWait, 2u);
    // The interrupted animation draws nothing more: what stands is the nested set-up's figure.
    ASSERT_EQ(r.figures.Wheels1().size(), 1u);
    EXPECT_EQ(r.figures.Wheels1()[0].rx, 50);
    EXPECT_EQ(r.figures.Wheels2().size(), 1u);
    EXPECT_EQ(r.figures.Courses().size(), 1u);
    EXPECT_EQ(r.figures.RunCount(), 0u);
}

TEST(PlaneFigures, ACopyModeFigureDrawnAgainStandsOnce)
{
    FiguresRig r;
    r.m.CircleDraw(r.fields);
    r.m.DrawWheel1(r.m.Centre1, r.m.Mark1, 0, 200, 0);
    r.m.DrawWheel2(r.m.Centre2, r.m.Mark2, 0, 0, 200);
    EXPECT_EQ(r.figures.Wheels1().size(), 1u);
    EXPECT_EQ(r.figures.Wheels2().size(), 1u);
}

TEST(PlaneFigures, AnAbandonedWaitKeepsItsDrawPassForTheNextStart)
{
    struct Abandon { };
    struct AbandoningHost : TickingHost {
        void ProcessEvents(Mechanism& m) override
        {
            if (frames == 5) throw Abandon { };
            m.Timer1Timer();
        }
    };
    FiguresRig r;
    r.m.CircleDraw(r.fields);
    AbandoningHost abandoning;
    EXPECT_THROW(r.m.Roll(abandoning), Abandon);
    EXPECT_EQ(r.figures.Wheels1().size(), 2u);
    TickingHost host;
    r.m.Roll(host);
    EXPECT_EQ(r.figures.Wheels1().size(), 1u);
    EXPECT_EQ(r.figures.Wheels2().size(), 1u);
    EXPECT_EQ(r.figures.RunCount(), 1u);
}

// Everything the figures hold, in order, to compare two of them.
std::vector<double> Contents(const PlaneFigures& f)
{
    std::vector<double> all;
    for (const auto& layer : { f.Courses(), f.Wheels1(), f.Wheels2() }) {
        all.push_back(static_cast<double>(layer.size()));
        for (const PixelWheel& w : layer) {
            for (const PixelPoint p : { w.centre, w.line1From, w.line1To, w.line2From, w.line2To }) {
                all.push_back(p.x);
                all.push_back(p.y);
            }
            all.push_back(w.rx);
            all.push_back(w.ry);
            all.push_back(w.lines);
        }
    }
    for (std::size_t i = 0; i < f.RunCount(); ++i) {
        all.push_back(static_cast<double>(f.Run(i).size()));
        for (const PixelPoint& p : f.Run(i)) {
            all.push_back(p.x);
            all.push_back(p.y);
        }
    }
    return all;
}

// An unseen animation leaves the wheels of a waiting frame off the bitmap and out of its
// observer's figures, and a look at the plane in the wait puts them on both: then the bitmap
// and the figures are a seen animation's, in the wait and at the end, also after an
// animation abandoned in its wait.
TEST(PlaneFigures, AnUnseenAnimationTellsTheSameFiguresAsASeenOne)
{
    struct Abandon { };
    struct Case {
        const char* name;
        int64_t frame;  // the wait looked into
        bool abandon;   // the animation is abandoned there, and another started
    };
    struct Seen {
        std::vector<double> inWait, atEnd;
        Bitmap pictureInWait, atEndPicture;
        bool pendingInWait = false;
    };
    for (const Case c : { Case { "frame 1's wait", 1, false }, Case { "frame 3's wait", 3, false },
                          Case { "abandoned in frame 5's wait", 5, true } }) {
        Seen seen[2];
        for (const bool unseen : { false, true }) {
            FiguresRig r;
            r.m.SetUnseen(unseen);
            r.m.CircleDraw(r.fields);
            Seen& s = seen[unseen];
            WaitHost host(r.figures, c.frame, [&](Mechanism& m) {
                const Bitmap before = m.Draw2D.Image();
                m.Materialise();
                s.inWait = Contents(r.figures);
                s.pendingInWait = !(before == m.Draw2D.Image());
                s.pictureInWait = m.Draw2D.Image();
                if (c.abandon) throw Abandon { };
            });
            if (c.abandon) {
                EXPECT_THROW(r.m.Roll(host), Abandon);
                TickingHost again;
                r.m.Roll(again);
            } else {
                r.m.Roll(host);
            }
            s.atEnd = Contents(r.figures);
            s.atEndPicture = r.m.Draw2D.Image();
        }
        EXPECT_FALSE(seen[0].pendingInWait) << c.name;
        EXPECT_TRUE(seen[1].pendingInWait) << c.name;
        EXPECT_EQ(seen[0].inWait, seen[1].inWait) << c.name;
        EXPECT_EQ(seen[0].atEnd, seen[1].atEnd) << c.name;
        EXPECT_TRUE(seen[0].pictureInWait == seen[1].pictureInWait) << c.name;
        EXPECT_TRUE(seen[0].atEndPicture == seen[1].atEndPicture) << c.name;
    }
}

// Segments by world x (y = 0) and the runs they must leave, as pixel x under the default window.
TEST(PlaneFigures, SegmentsJoinIntoRunsByTheirEnds)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> segments;
        std::vector<std::vector<double>> runs;
    };
    const Case cases[] = {
        { "continuing", { { 0, 1 }, { 1, 2 }, { 2, 3 } }, { { 250, 260, 270, 280 } } },
        { "gap starts a run", { { 0, 1 }, { 2, 3 } }, { { 250, 260 }, { 270, 280 } } },
        { "empty segments add no point", { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 2 } }, { { 250, 260, 270 } } },
        { "an empty segment elsewhere breaks the run", { { 0, 1 }, { 2, 2 }, { 2, 3 } }, { { 250, 260 }, { 270, 280 } } },
        { "only empty segments", { { 1, 1 }, { 1, 1 } }, { } },
        { "back over itself", { { 0, 1 }, { 1, 0 } }, { { 250, 260, 250 } } },
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.m.CircleDraw(rig.fields);
        PlaneFigures figures(rig.m.Draw2D);
        figures.TraceSegment({ 9, 9, 1 }, { 8, 8, 1 }, PenMode::Copy);
        figures.Cleared();
        for (const auto& [from, to] : c.segments) {
            figures.TraceSegment({ from, 0, 1 }, { to, 0, 1 }, PenMode::NotXor);
        }
        std::vector<std::vector<double>> runs;
        for (std::size_t i = 0; i < figures.RunCount(); ++i) {
            runs.emplace_back();
            for (const PixelPoint& p : figures.Run(i)) runs.back().push_back(p.x);
        }
        EXPECT_EQ(runs, c.runs) << c.name;
    }
}

// Random draws of a pool of wheels in both modes against a plain model: not-xor toggles a
// wheel, copy makes it stand for good, until the plane is cleared. Enough wheels to grow the
// index and make its probe chains collide.
TEST(PlaneFigures, ToggleAndCopyAgreeWithAPlainModelOverRandomDraws)
{
    Rig rig;
    rig.m.CircleDraw(rig.fields);
    PlaneFigures figures(rig.m.Draw2D);
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> pick(0, 299);
    std::array<bool, 300> copied { }, toggled { };
    for (int step = 0; step < 20000; ++step) {
        const int id = pick(random);
        // Copies are rare, so that most wheels come and go by toggles.
        const bool notXor = random() % 16 != 0;
        WheelFigure w;
        w.centre = { static_cast<double>(id % 17), static_cast<double>(id / 17), 1 };
        w.radius = 1;
        w.line1To = { id == 0 ? -0.0 : 0.0, 0, 1 };
        figures.Wheel1(w, notXor ? PenMode::NotXor : PenMode::Copy);
        const auto at = static_cast<std::size_t>(id);
        (notXor ? toggled[at] : copied[at]) = notXor ? !toggled[at] : true;
        if (step % 1000 == 999 || step == 19999) {
            std::vector<int> actual, expected;
            for (const PixelWheel& p : figures.Wheels1()) {
                actual.push_back(static_cast<int>(p.centre.x - 250) / 10 + 17 * static_cast<int>(250 - p.centre.y) / 10);
            }
            for (std::size_t i = 0; i < 300; ++i) {
                if (copied[i] || toggled[i]) expected.push_back(static_cast<int>(i));
            }
            std::sort(actual.begin(), actual.end());
            ASSERT_EQ(actual, expected) << "after step " << step;
        }
    }
    figures.Cleared();
    EXPECT_TRUE(figures.Wheels1().empty());
}

// Everything the mechanism reports, in order, as numbers.
class Recorder final : public DrawingObserver {
public:
    void Cleared() override { events.push_back({ 0 }); }
    void Course(TPoint3 c, double r, PenMode mode) override { events.push_back({ 1, Mode(mode), c.x, c.y, r }); }
    void Wheel1(const WheelFigure& w, PenMode mode) override { Wheel(2, w, mode); }
    void Wheel2(const WheelFigure& w, PenMode mode) override { Wheel(3, w, mode); }
    void TraceSegment(TPoint3 from, TPoint3 to, PenMode mode) override
    {
        events.push_back({ 4, Mode(mode), from.x, from.y, to.x, to.y });
    }
    std::vector<std::vector<double>> events;

private:
    static double Mode(PenMode mode) { return mode == PenMode::Copy ? 0 : 1; }
    void Wheel(double kind, const WheelFigure& w, PenMode mode)
    {
        events.push_back({ kind, Mode(mode), w.centre.x, w.centre.y, w.radius, w.line1From.x, w.line1From.y,
                           w.line1To.x, w.line1To.y, w.line2From.x, w.line2From.y, w.line2To.x, w.line2To.y });
    }
};

struct Outcome {
    std::optional<FpError::Kind> error;
    int64_t frames = 0;
    std::vector<double> state;
    std::vector<std::vector<double>> events;
    bool white = true;
};

Outcome RunWith(bool rasterising, const std::array<const char*, 4>& fieldsYAndR0)
{
    Rig r;
    Recorder recorder;
    r.m.SetDrawingObserver(&recorder);
    r.m.Draw2D.SetRasterising(rasterising);
    r.fields[Field::EditY1] = fieldsYAndR0[0];
    r.fields[Field::EditY2] = fieldsYAndR0[1];
    r.fields[Field::EditR0] = fieldsYAndR0[2];
    r.fields[Field::EditV1] = fieldsYAndR0[3];
    TickingHost host;
    Outcome o;
    o.error = ErrorOf([&] {
        r.m.CircleDraw(r.fields);
        r.m.Roll(host);
    });
    o.frames = host.frames;
    const Mechanism& m = r.m;
    for (const TPoint3& p : { m.Centre1, m.Mark1, m.Centre2, m.Mark2, m.PenPrev, m.PenCur, m.NextCentre2 }) {
        o.state.push_back(p.x);
        o.state.push_back(p.y);
    }
    o.state.push_back(m.Travel);
    o.state.push_back(m.Step2);
    o.state.push_back(m.Draw2D.Pen().PenWidth());
    o.events = std::move(recorder.events);
    o.white = CountPixels(r.Picture(), kWhite) == 500 * 500;
    return o;
}

TEST(PlaneRasterising, OffRaisesTheSameErrorsAndLeavesTheSameStateWithoutAPixel)
{
    struct Case {
        const char* name;
        std::array<const char*, 4> y1y2r0v1;
        std::optional<FpError::Kind> error;
        bool pixels = false;  // whether anything falls on the plane
        int64_t frames = 0;   // frames drawn before the end or the error
    };
    const Case cases[] = {
        { "whole animation", { "-25", "25", "10", "1" }, std::nullopt, true, 400 },
        // A y scale of 5e7 with row 0 at y = 25: the rim of circle 1 leaves the 32-bit rows when
        // it swings below y = -17.9, part-way round.
        { "mapping fails mid-animation", { "24.99999", "25", "10", "1" }, FpError::Kind::Invalid, false, 254 },
        { "course radius 0", { "-25", "25", "0", "1" }, FpError::Kind::DivisionByZero, true, 1 },
        { "speed 0", { "-25", "25", "10", "0" }, FpError::Kind::DivisionByZero, true },
        { "set-up maps the course off the rows", { "24.9999999", "25", "10", "1" }, FpError::Kind::Invalid },
    };
    for (const Case& c : cases) {
        const Outcome on = RunWith(true, c.y1y2r0v1);
        const Outcome off = RunWith(false, c.y1y2r0v1);
        EXPECT_EQ(on.error, c.error) << c.name;
        EXPECT_EQ(off.error, on.error) << c.name;
        EXPECT_EQ(on.frames, c.frames) << c.name;
        EXPECT_EQ(off.frames, on.frames) << c.name;
        EXPECT_EQ(off.state, on.state) << c.name;
        EXPECT_EQ(off.events, on.events) << c.name;
        EXPECT_TRUE(off.white) << c.name;
        EXPECT_EQ(on.white, !c.pixels) << c.name;
    }
}

} // namespace
} // namespace rollograph
