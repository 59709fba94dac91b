// The mechanism's state as the program starts it.

#include "core/mechanism/mechanism.h"
#include "core/mechanism/panel_logic.h"

#include <gtest/gtest.h>

namespace rollograph {
namespace {

TEST(MechanismState, StartsAtZero)
{
    Mechanism m;
    for (double v : { m.RCourse, m.R1, m.R2, m.PenFactor, m.V1, m.V2, m.Step1, m.Step2, m.Travel }) EXPECT_EQ(v, 0);
    for (const TPoint3& p : { m.Centre0, m.Centre1, m.Mark1, m.Centre2, m.Mark2, m.NextCentre1, m.NextMark1,
                              m.CarriedCentre2, m.CarriedMark2, m.NextCentre2, m.NextMark2, m.PenPrev, m.PenCur }) {
        EXPECT_EQ(p, (TPoint3 { 0, 0, 0 }));
    }
    for (bool flag : { m.Inside1, m.Inside2, m.Plus1, m.Plus2, m.Ticked }) EXPECT_FALSE(flag);
}

TEST(MechanismState, TickSetsTicked)
{
    Mechanism m;
    m.Timer1Timer();
    EXPECT_TRUE(m.Ticked);
}

// The wait clears the tick first and processes events until one comes, however many passes
// that takes.
class SlowHost : public RollHost {
public:
    void ProcessEvents(Mechanism& mechanism) override
    {
        EXPECT_FALSE(mechanism.Ticked);
        if (++passes % 3 == 0) mechanism.Timer1Timer();
    }
    int passes = 0;
};

TEST(MechanismState, WaitEndsOnlyWithATick)
{
    Mechanism m;
    SetStartFlags(m);
    m.Draw2D.SetPlaneSize(500, 500);
    m.CircleDraw(FieldTexts());
    m.Draw2D.Turns = 0;  // one frame
    m.Ticked = true;     // a tick from before the animation does not count
    SlowHost host;
    EXPECT_EQ(m.Roll(host), 1);
    EXPECT_EQ(host.passes, 3);
    EXPECT_TRUE(m.Ticked);
}

} // namespace
} // namespace rollograph
