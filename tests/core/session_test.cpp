// The windowless panel: where nested words run, the words whose frames never come, a picture
// inside a wait, the progress hook that can stop a long replay, and the frame observer.

#include "core/recipe/session.h"
#include "panel_testing.h"

#include "support/words.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <string>
#include <vector>

namespace rollograph {
namespace {

using testing_panel::Words;

class Lines : public SessionOutput {
public:
    void Line(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

TEST(Session, NestedWordsRunInTheWaitsTheyName)
{
    Lines out;
    Session s(out, /*quiet=*/true);
    const std::vector<Command> words =
        Words({ "EditN=0.1", "Setting", "Start", "@3:SetSmysl1", "@3:EditN=0.05", "@5:Start", "@5:@2:SetSmysl2", "SetSmysl1" });
    ASSERT_FALSE(s.Run(words));
    // The nested Start runs Turns as the last set-up read it, and ends the outer animation
    // after its wait: it draws nothing more.
    EXPECT_EQ(out.lines, (std::vector<std::string> { "StaticText18  -", "StaticText19  -", "frames 41 travel -6.4402649398590759",
                                                     "frames 0 travel -6.4402649398590759", "StaticText18  +" }));
    EXPECT_EQ(s.Caption(Toggle::SetSmysl1), " +");
    EXPECT_EQ(s.fields()[Field::EditN], "0.05");
}

struct Stranded {
    const char* name;
    std::vector<std::string> words;
    std::size_t index;
    const char* why;
};

class StrandedWord : public testing::TestWithParam<Stranded> { };

TEST_P(StrandedWord, StopsTheRunAndSaysWhy)
{
    Session s;
    const std::optional<RunError> e = s.Run(Words(GetParam().words));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->index, GetParam().index);
    EXPECT_NE(e->reason.find(GetParam().why), std::string::npos) << e->reason;
}

INSTANTIATE_TEST_SUITE_P(
    Session, StrandedWord,
    testing::Values(
        Stranded { "NothingRuns", { "Setting", "@1:Start" }, 1, "frame 1 never comes: no animation was started there" },
        Stranded { "AnimationEnded", { "EditN=0.05", "Setting", "Start", "@22:Start" }, 3, "ended at frame 21" },
        Stranded { "FailedStart", { "Start", "@1:Start" }, 1, "failed before its first frame" },
        Stranded { "FrameHasPassed", { "EditN=0.1", "Setting", "Start", "@5:SetSmysl1", "@4:SetSmysl1" }, 4, "frame 4 has passed" },
        Stranded { "DeeperThanRuns", { "EditN=0.1", "Setting", "Start", "@5:@1:SetSmysl1" }, 3, "no animation was started there" },
        Stranded { "KilledByNestedSetUp", { "EditN=0.1", "Setting", "Start", "@5:Setting", "@6:SetSmysl1" }, 4, "ended at frame 5" },
        Stranded { "AfterPicture", { "EditN=0.1", "Setting", "Start", "@5:Picture", "@6:SetSmysl1" }, 4, "never comes" },
        Stranded { "AfterStop", { "EditN=0.1", "Setting", "Start", "@5:Stop", "@6:SetSmysl1" }, 4, "ended at frame 5" }),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Session, PictureLeavesTheDrawPassForTheNextStart)
{
    Session paused, straight;
    ASSERT_FALSE(paused.Run(Words({ "EditN=0.1", "Setting", "Start", "@7:Picture", "Start" })));
    // The same as a Start in that wait, which takes the circles over.
    ASSERT_FALSE(straight.Run(Words({ "EditN=0.1", "Setting", "Start", "@7:Start" })));
    EXPECT_TRUE(paused.mechanism().Draw2D.Image() == straight.mechanism().Draw2D.Image());
    EXPECT_TRUE(paused.mechanism().PenPrev == straight.mechanism().PenPrev);
}

// Stop ends every running animation where it stands, each telling the frame it stood at, and
// leaves the draw pass for the next Start as a picture in that wait does.
TEST(Session, StopEndsTheAnimationsWhereTheyStand)
{
    Lines out;
    Session stopped(out, /*quiet=*/true);
    ASSERT_FALSE(stopped.Run(Words({ "EditN=0.1", "Setting", "Start", "@6:Start", "@6:@3:Stop" })));
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_EQ(out.lines[0].rfind("frames 3 travel", 0), 0u) << out.lines[0];
    EXPECT_EQ(out.lines[1].rfind("frames 6 travel", 0), 0u) << out.lines[1];
    EXPECT_FALSE(stopped.panel().Animating());

    Session pictured;
    ASSERT_FALSE(pictured.Run(Words({ "EditN=0.1", "Setting", "Start", "@6:Start", "@6:@3:Picture" })));
    EXPECT_TRUE(stopped.mechanism().Draw2D.Image() == pictured.mechanism().Draw2D.Image());
    // The next Start takes the circles over and runs a whole animation again.
    ASSERT_FALSE(stopped.Run(Words({ "Start" })));
    ASSERT_FALSE(pictured.Run(Words({ "Start" })));
    EXPECT_EQ(out.lines.back().rfind("frames 41 travel", 0), 0u) << out.lines.back();
    EXPECT_TRUE(stopped.mechanism().Draw2D.Image() == pictured.mechanism().Draw2D.Image());
}

class Cancel : public ReplayProgress {
public:
    void Frames(int64_t framesSoFar) override
    {
        seen.push_back(framesSoFar);
        if (framesSoFar >= 300) throw std::runtime_error("cancelled");
    }
    std::vector<int64_t> seen;
};

TEST(Session, ProgressIsToldEverySoManyFramesAndCanCancel)
{
    Session s;
    Cancel cancel;
    s.SetProgress(&cancel, 100);
    EXPECT_THROW(s.Run(Words({ "Setting", "Start" })), std::runtime_error);
    EXPECT_EQ(cancel.seen, (std::vector<int64_t> { 100, 200, 300 }));
}

// Notes what it is told: "start" for an animation starting, "K" for frame K drawn, with the
// slider and whether the plane has been filled (the set-up's) since the last note.
class Notes : public FrameObserver {
public:
    void AnimationStarting(const Session& s) override { notes.push_back("start " + Of(s)); }
    void FrameDrawn(const Session& s, int64_t frame) override { notes.push_back(std::to_string(frame) + " " + Of(s)); }
    std::vector<std::string> notes;

private:
    static std::string Of(const Session& s) { return std::to_string(s.Slider()) + (s.Frames() > 0 ? "" : " before"); }
};

TEST(Session, FrameObserverSeesTopLevelStartsAndEveryFrameBeforeItsWait)
{
    Session s;
    Notes notes;
    s.SetFrameObserver(&notes);
    // The slider set in frame 2's wait is the one frame 3 sees; the nested animation is not
    // announced, its frames are; a start that fails before its first frame is announced.
    ASSERT_FALSE(s.Run(Words({ "EditN=0.01", "Setting", "Start", "@2:TrackBar1=3", "@3:Start",
                               "EditV1=0", "Setting", "Start" })));
    EXPECT_EQ(notes.notes, (std::vector<std::string> { "start 1 before", "1 1", "2 1", "3 3", "1 3", "2 3", "3 3", "4 3", "5 3",
                                                        "start 3" }));
}

// Words that draw no frame still reach the progress, nested ones too, so a replay of a recipe
// made only of set-ups can be cancelled between any two of them.
class WordWatch : public ReplayProgress {
public:
    void Frames(int64_t) override { }
    void Word() override
    {
        if (++words == cancelAt) throw std::runtime_error("cancelled");
    }
    void AnimationStarts(const Mechanism&, int64_t framesSoFar, int64_t wordsUntilFrame) override
    {
        starts.push_back({ framesSoFar, wordsUntilFrame });
    }
    int words = 0, cancelAt = 0;
    std::vector<std::pair<int64_t, int64_t>> starts;
};

TEST(Session, ProgressIsToldOfEveryWordAndCanCancelBetweenThem)
{
    Session s;
    WordWatch watch;
    watch.cancelAt = 5;
    s.SetProgress(&watch);
    EXPECT_THROW(s.Run(Words({ "Setting", "Setting", "Setting", "Setting", "Setting", "Setting" })), std::runtime_error);
    EXPECT_EQ(watch.words, 5);
}

// Each animation's start tells how far into it the words still to run reach: the outer one
// waits for @9, the nested one (41 frames) for @9:@3, the last for none.
TEST(Session, AnimationStartsTellTheLastFrameAWordWaitsFor)
{
    Session s;
    WordWatch watch;
    s.SetProgress(&watch);
    ASSERT_FALSE(s.Run(Words({ "EditN=0.1", "Setting", "Start", "@2:SetSmysl1", "@9:Start", "@9:@2:SetSmysl2",
                               "@9:@3:SetSmysl1", "Start" })));
    EXPECT_EQ(watch.starts, (std::vector<std::pair<int64_t, int64_t>> { { 0, 9 }, { 9, 3 }, { 9 + 41, 0 } }));
    EXPECT_EQ(watch.words, 8);
}

} // namespace
} // namespace rollograph
