/*
 * Compares two panel states with their own equality and, only on a mismatch, goes through their
 * parts to build the message. The result converts to a pass or a failure inside EXPECT_TRUE, which
 * prints the parts named.
 */
#pragma once
// Comparing two panels' whole state, with a message that names what differs; words from their
// command-line form.

#include "core/recipe/command.h"
#include "core/recipe/panel.h"
#include "support/words.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace rollograph::testing_panel {

using support::Words;

// Success when the states are equal; otherwise a failure naming the parts that differ.
inline ::testing::AssertionResult SameState(const PanelState& a, const PanelState& b)
{
    // This comparison alone decides the verdict; the checks below only add words. A difference
    // that none of them looks at still fails, with nothing named for it.
    if (a == b) return ::testing::AssertionSuccess();
    std::ostringstream out;
    const Mechanism& m = a.mechanism;
    const Mechanism& n = b.mechanism;
    const PlaneState& p = m.Draw2D;
    const PlaneState& q = n.Draw2D;
    if (!(p.Picture == q.Picture)) out << " bitmap;";
    if (!(p.PenState == q.PenState)) out << " pen;";
    // Numbers are compared exactly, with no tolerance, so even a last-digit difference is
    // reported.
    if (p.ScaleX != q.ScaleX || p.ScaleY != q.ScaleY || p.OffsetX != q.OffsetX || p.OffsetY != q.OffsetY)
        out << " mapping;";
    if (p.X1 != q.X1 || p.X2 != q.X2 || p.Y1 != q.Y1 || p.Y2 != q.Y2) out << " world window;";
    if (p.Turns != q.Turns || !(p.CurColor == q.CurColor)) out << " turns or colour;";
    if (m.RCourse != n.RCourse || m.R1 != n.R1 || m.R2 != n.R2 || m.PenFactor != n.PenFactor || m.V1 != n.V1 ||
        m.V2 != n.V2)
        out << " parameters;";
    if (m.Inside1 != n.Inside1 || m.Inside2 != n.Inside2 || m.Plus1 != n.Plus1 || m.Plus2 != n.Plus2)
        out << " flags;";
    // One differing point is enough to name the whole group.
    if (!(m.Centre0 == n.Centre0 && m.Centre1 == n.Centre1 && m.Mark1 == n.Mark1 && m.Centre2 == n.Centre2 &&
          m.Mark2 == n.Mark2 && m.PenPrev == n.PenPrev && m.PenCur == n.PenCur))
        out << " positions;";
    if (m.DrawPassShown != n.DrawPassShown) out << " draw pass shown;";
    if (!(a.fields == b.fields)) out << " field texts;";
    if (a.captions != b.captions) out << " captions;";
    if (a.slider != b.slider) out << " slider;";
    // Each part brings its own leading blank and semicolon, so two differences read "the states
    // differ in: pen; slider;".
    return ::testing::AssertionFailure() << "the states differ in:" << out.str();
}

} // namespace rollograph::testing_panel
