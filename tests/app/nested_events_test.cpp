// Random sessions at the control panel, each from a fixed seed: set-ups, starts, toggles,
// slider moves, field edits, derived tops and closed windows, pressed at random moments while
// animations run, animations inside animations included. Nothing may crash or hang, every
// report is one of the three arithmetic messages, and the picture follows the rules for
// commands pressed during an animation:
// - a set-up ends the animation it was pressed in, and those that one runs inside, when the
//   wait returns: nothing more is drawn, and a set-up that went through leaves its fresh start
//   configuration alone on the plane;
// - a "Start" runs a whole animation inside the wait; the interrupted one then ends at once
//   without drawing, so no circles are left standing;
// - an animation that neither a set-up nor a start interrupts, and that meets no arithmetic
//   error of its own, runs until circle 1 has gone its turns around the course.
// "Exit" pressed inside nested animations ends the process at once, with exit code 0.
// Pictures saved at random moments, and one at the end of each session, carry the recipe of
// all that: the twin, started from each saved PNG, draws exactly its pixels.
#include "app_test_support.h"

#include "app/picture.h"
#include "core/numbers/fp.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

using apptest::PanelTest;
using apptest::Reports;
using rollograph::Bitmap;
using rollograph::Field;
using rollograph::FieldTexts;
using rollograph::Mechanism;

namespace {

constexpr long double kTwoPi = 6.283185307179586477L;
constexpr double kStep1 = 0.15707963267948966;

// Ends the test program if the session has not finished in time: a hang is a failure too.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
                  std::fprintf(stderr, "nested events: the session hangs\n");
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

bool IsArithmeticReport(const QString& text)
{
    return text == QLatin1String("Invalid floating point operation.")
        || text == QLatin1String("Floating point division by zero.")
        || text == QLatin1String("Floating point overflow.");
}

// Each wait ends at once.
struct ImmediateHost : rollograph::RollHost {
    void ProcessEvents(Mechanism& m) override { m.Timer1Timer(); }
};

struct Flags {
    bool inside1, inside2, plus1, plus2;
};

Flags FlagsOf(const Mechanism& m) { return { m.Inside1, m.Inside2, m.Plus1, m.Plus2 }; }

// A mechanism on a fresh 500 x 500 plane with the given flags, set up from `fields`.
struct Fresh {
    Mechanism m;
    Fresh(const FieldTexts& fields, Flags flags)
    {
        m.Inside1 = flags.inside1;
        m.Inside2 = flags.inside2;
        m.Plus1 = flags.plus1;
        m.Plus2 = flags.plus2;
        m.Draw2D.SetPlaneSize(500, 500);
        m.CircleDraw(fields);
    }
};

// The picture of a set-up followed by an animation that was interrupted in its wait number
// `wait` by a "Start": the first animation's frames 1 .. wait-1 complete, then a whole
// animation from where they left circle 1. Computed without nesting: a first animation made to
// end after wait-1 frames (its number of turns cut to fall between two frames' travel), then
// an ordinary one with the set-up's number of turns.
Bitmap InterruptedByStart(const FieldTexts& fields, Flags flags, int wait)
{
    Fresh f(fields, flags);
    ImmediateHost host;
    const double turns = f.m.Draw2D.Turns;
    if (wait >= 2) {
        f.m.Draw2D.Turns = ((wait - 1) - 0.5) * kStep1 / (6.283185307179586 * f.m.RCourse);
        EXPECT_EQ(f.m.Roll(host), wait - 1);
        f.m.Draw2D.Turns = turns;
    }
    f.m.Roll(host);
    return f.m.Draw2D.Image();
}

enum class Plan {
    Chaos,         // several random actions
    NestedStart,   // exactly one action, a "Start"
    NestedSetting  // exactly one action, a set-up
};

enum class Act {
    Setting, Start, ToggleInside1, ToggleInside2, ToggleDirection1, ToggleDirection2, Slider,
    EditField, DeriveTop, ClosePanel, ClosePlane, SavePicture
};

// One animation that is running, or has just ended.
struct Animation {
    int ticks = 0;                 // ticks of the pacing timer that ended its waits so far
    std::size_t reportsAtStart = 0;
    std::size_t reportsByActions = 0;  // reports of the actions pressed inside it
    // A set-up or another animation ran inside this one: the picture right after the last of
    // them, and, for a set-up that went through, what it was set up from.
    bool interrupted = false;
    Bitmap afterInterruption;
    bool interruptedBySetUp = false;
    FieldTexts setUpFields;
    Flags setUpFlags { };
    int nestedStartWait = 0;  // the wait a "Start" was pressed in (plan NestedStart)
};

class NestedEventsTest : public PanelTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // On real time, at full pace: the user's moments come on real time, at random, and must
        // fall inside the animations as well as between them.
        panel->Timer1()->setInterval(20);
        QObject::connect(panel->Timer1(), &QTimer::timeout, panel, [this] {
            if (!running_.empty()) ++running_.back()->ticks;
        });
        user_.setSingleShot(true);
        QObject::connect(&user_, &QTimer::timeout, panel, [this] { UserMoment(); });
        ASSERT_TRUE(folder_.isValid());
        services.dialogs.saveFile = [this](QWidget*, const QString&, const QString&, const QString&,
                                           const rollograph::app::SaveAnswer& reply) {
            reply(folder_.filePath(QStringLiteral("picture-%1.png").arg(saved_.size() + 1)));
        };
    }

    void TearDown() override
    {
        user_.stop();
        PanelTest::TearDown();
    }

    // Saves the picture through the plane's Save Picture…, noting the bitmap it had.
    void SavePicture()
    {
        const QString path = folder_.filePath(QStringLiteral("picture-%1.png").arg(saved_.size() + 1));
        Draw2D->SavePicture();
        saved_.emplace_back(path, panel->State.Draw2D.Image());
    }

    // Every picture saved holds the bitmap as it stood, and the twin redraws it from its recipe.
    void CheckSavedPictures()
    {
        for (const auto& [path, bitmap] : saved_) {
            SCOPED_TRACE(::testing::Message() << "seed " << GetParam() << ", " << qPrintable(path));
            EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB888),
                      rollograph::app::PictureImage(bitmap).convertToFormat(QImage::Format_RGB888));
            EXPECT_TRUE(apptest::TwinRedraws(path));
        }
    }

    int Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    template <class T, std::size_t N>
    const T& Pick(const T (&items)[N])
    {
        return items[Random(0, static_cast<int>(N) - 1)];
    }

    QLineEdit* Edit(Field f)
    {
        QLineEdit* const edits[rollograph::kFieldCount] = {
            panel->EditX1(), panel->EditX2(), panel->EditY1(), panel->EditY2(), panel->EditR0(), panel->EditR1(),
            panel->EditR2(), panel->EditP(), panel->EditN(), panel->EditV1(), panel->EditV2(),
        };
        return edits[static_cast<int>(f)];
    }

    // A field and a text for it: ordinary values, values that end a command with an error,
    // and malformed texts. The course radius times the number of turns stays small, so that no
    // animation has more than 20 frames.
    void EditSomeField()
    {
        struct Choice {
            Field field;
            const char* text;
        };
        static const Choice kChoices[] = {
            { Field::EditN, "0.05" }, { Field::EditN, "0.025" }, { Field::EditN, "0" },
            { Field::EditN, "-1" }, { Field::EditN, "x" }, { Field::EditR0, "10" },
            { Field::EditR0, "5" }, { Field::EditR0, "0" }, { Field::EditR0, "-4" },
            { Field::EditR1, "6" }, { Field::EditR1, "3" }, { Field::EditR1, "0" },
            { Field::EditR1, "1e309" }, { Field::EditR1, "2e8" }, { Field::EditR2, "2.5" },
            { Field::EditR2, "0" }, { Field::EditP, "1.5" }, { Field::EditP, "-1" },
            { Field::EditP, "1e300" }, { Field::EditV1, "1" }, { Field::EditV1, "0" },
            { Field::EditV2, "3" }, { Field::EditV2, "1e300" }, { Field::EditX1, "-25" },
            { Field::EditX1, "-30" }, { Field::EditX1, "25" }, { Field::EditX1, "-1e308" },
            { Field::EditX2, "25" }, { Field::EditX2, "1e308" }, { Field::EditY1, "-25" },
            { Field::EditY1, "" },
        };
        const Choice& c = Pick(kChoices);
        Edit(c.field)->setText(QString::fromLatin1(c.text));
    }

    // The panel as it starts, with 20 frames per animation.
    void StartTexts()
    {
        for (int i = 0; i < rollograph::kFieldCount; ++i)
            if (i != static_cast<int>(Field::EditY2))
                Edit(static_cast<Field>(i))
                    ->setText(QString::fromLatin1(rollograph::kStartTexts[static_cast<std::size_t>(i)].data()));
        panel->EditN()->setText(QStringLiteral("0.05"));
    }

    void Press(Act act)
    {
        switch (act) {
        case Act::Setting: {
            const std::size_t before = Reports().size();
            QTest::mouseClick(panel->Button2(), Qt::LeftButton);
            const bool wentThrough = Reports().size() == before;
            for (Animation* a : running_) {
                a->interrupted = true;
                a->afterInterruption = panel->State.Draw2D.Image();
                a->interruptedBySetUp = wentThrough;
                a->setUpFields = panel->Fields();
                a->setUpFlags = FlagsOf(panel->State);
            }
            break;
        }
        case Act::Start:
            if (!running_.empty() && plan_ == Plan::NestedStart)
                running_.back()->nestedStartWait = running_.back()->ticks + (panel->State.Ticked ? 0 : 1);
            Animate();
            for (Animation* a : running_) {
                a->interrupted = true;
                a->afterInterruption = panel->State.Draw2D.Image();
                a->interruptedBySetUp = false;
            }
            break;
        case Act::ToggleInside1: QTest::mouseClick(panel->StaticText12(), Qt::LeftButton); break;
        case Act::ToggleInside2: QTest::mouseClick(panel->StaticText3(), Qt::LeftButton); break;
        case Act::ToggleDirection1: QTest::mouseClick(panel->StaticText18(), Qt::LeftButton); break;
        case Act::ToggleDirection2: QTest::mouseClick(panel->StaticText19(), Qt::LeftButton); break;
        case Act::Slider: panel->TrackBar1()->setValue(Random(1, 2)); break;
        case Act::EditField: EditSomeField(); break;
        case Act::DeriveTop:
            panel->EditX1()->setFocus();
            panel->EditR0()->setFocus();
            break;
        case Act::ClosePanel: panel->close(); break;
        case Act::ClosePlane: Draw2D->close(); break;
        case Act::SavePicture: SavePicture(); break;
        }
    }

    // An action pressed inside the innermost running animation. Reports it causes are the
    // action's, not the animation's; a nested animation's count for the ones it runs in.
    void PressInside(Act act)
    {
        const std::size_t before = Reports().size();
        Press(act);
        if (act == Act::Start) return;
        for (Animation* a : running_) a->reportsByActions += Reports().size() - before;
    }

    // A random moment of the user during an animation: maybe press something, as the next
    // event, inside whatever wait the innermost animation is in.
    void UserMoment()
    {
        if (running_.empty() || actionsLeft_ <= 0) return;
        Act act = Act::Setting;
        switch (plan_) {
        case Plan::NestedStart: act = Act::Start; break;
        case Plan::NestedSetting: act = Act::Setting; break;
        case Plan::Chaos: {
            static const Act kActs[] = {
                Act::Setting, Act::Start, Act::Start, Act::ToggleInside1, Act::ToggleInside2,
                Act::ToggleDirection1, Act::ToggleDirection2, Act::Slider, Act::EditField,
                Act::EditField, Act::EditField, Act::DeriveTop, Act::ClosePanel, Act::ClosePlane,
                Act::SavePicture, Act::SavePicture,
            };
            act = Pick(kActs);
            if (act == Act::Start && running_.size() >= 3) act = Act::ToggleInside2;
            break;
        }
        }
        --actionsLeft_;
        const int round = round_;
        QTimer::singleShot(0, panel, [this, act, round] {
            if (round == round_ && !running_.empty()) PressInside(act);
        });
        if (actionsLeft_ > 0) user_.start(Random(5, 80));
    }

    // Clicks "Start" and, when the animation has ended, checks how it ended.
    void Animate()
    {
        Animation a;
        a.reportsAtStart = Reports().size();
        running_.push_back(&a);
        QTest::mouseClick(panel->Start_Button(), Qt::LeftButton);
        running_.pop_back();
        const std::size_t reports = Reports().size() - a.reportsAtStart;
        for (Animation* outer : running_) outer->reportsByActions += reports;
        CheckEnd(a, reports);
    }

    void CheckEnd(const Animation& a, std::size_t reports)
    {
        SCOPED_TRACE(::testing::Message() << "animation at depth " << running_.size() + 1 << ", seed "
                                          << GetParam() << ", round " << round_);
        for (std::size_t i = a.reportsAtStart; i < Reports().size(); ++i)
            EXPECT_TRUE(IsArithmeticReport(Reports()[i].text)) << qPrintable(Reports()[i].text);
        const std::size_t byItself = reports - a.reportsByActions;
        EXPECT_LE(byItself, 1u) << "an arithmetic error ends the animation";

        const Bitmap& now = panel->State.Draw2D.Image();
        if (a.interrupted) {
            EXPECT_TRUE(now == a.afterInterruption)
                << "the animation drew after a set-up or another animation ran inside it";
            if (a.interruptedBySetUp) {
                EXPECT_TRUE(now == Fresh(a.setUpFields, a.setUpFlags).m.Draw2D.Image())
                    << "the plane does not show the fresh start configuration alone";
            }
            return;
        }
        if (byItself > 0) return;
        // It ran to its end: the first frame after which the arc travelled exceeds the course.
        const Mechanism& m = panel->State;
        const long double course = (kTwoPi * m.RCourse) * static_cast<long double>(m.Draw2D.Turns);
        const long double travel = std::fabs(static_cast<long double>(m.Travel));
        EXPECT_LT(course, travel) << "the animation stopped before circle 1 had gone its turns";
        EXPECT_LE(travel - std::fabs(m.Step1), std::fmax(course, 0.0L) + 1e-9L * (1 + travel))
            << "the animation went on after circle 1 had gone its turns";
    }

    // One round: some presses at the top level, then a "Start" with the plan's actions inside.
    void Round(int number)
    {
        round_ = number;
        plan_ = static_cast<Plan>(Random(0, 2));
        SCOPED_TRACE(::testing::Message() << "seed " << GetParam() << ", round " << number << ", plan "
                                          << static_cast<int>(plan_));
        if (!panel->isVisible()) {
            panel->show();
            panel->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(panel));
        }
        panel->TrackBar1()->setValue(1);

        FieldTexts fields;
        Flags flags { };
        if (plan_ == Plan::Chaos) {
            static const Act kBefore[] = { Act::EditField, Act::EditField, Act::ToggleInside1, Act::SavePicture,
                                           Act::ToggleInside2, Act::ToggleDirection1, Act::DeriveTop };
            for (int i = Random(0, 4); i > 0; --i) Press(Pick(kBefore));
            if (Random(0, 3) > 0) Press(Act::Setting);
            actionsLeft_ = Random(1, 8);
        } else {
            StartTexts();
            Press(Act::Setting);
            fields = panel->Fields();
            flags = FlagsOf(panel->State);
            actionsLeft_ = 1;
        }

        user_.start(Random(5, plan_ == Plan::Chaos ? 80 : 360));
        Animation top;
        top.reportsAtStart = Reports().size();
        running_.push_back(&top);
        QTest::mouseClick(panel->Start_Button(), Qt::LeftButton);
        running_.pop_back();
        user_.stop();
        CheckEnd(top, Reports().size() - top.reportsAtStart);

        if (plan_ == Plan::NestedStart && top.nestedStartWait > 0) {
            EXPECT_TRUE(panel->State.Draw2D.Image() == InterruptedByStart(fields, flags, top.nestedStartWait))
                << "a start pressed in wait " << top.nestedStartWait
                << " left a picture other than the interrupted frames followed by a whole animation";
        }
    }

    std::mt19937 rng_;
    QTimer user_;
    QTemporaryDir folder_;
    std::vector<std::pair<QString, Bitmap>> saved_;
    std::vector<Animation*> running_;
    Plan plan_ = Plan::Chaos;
    int actionsLeft_ = 0;
    int round_ = 0;
};

TEST_P(NestedEventsTest, RandomSessionFollowsTheRulesForNestedCommands)
{
    Watchdog watchdog(std::chrono::seconds(120));
    rng_.seed(GetParam());
    for (int round = 1; round <= 6; ++round) Round(round);
    SavePicture();
    CheckSavedPictures();
}

INSTANTIATE_TEST_SUITE_P(Seeds, NestedEventsTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u),
                         [](const auto& test) { return "Seed" + std::to_string(test.param); });

// "Exit" pressed inside an animation that runs inside another: the process ends at once.
int ExitInsideNestedAnimations()
{
    rollograph::app::Services services;
    apptest::CollectReports(services);
    auto* panel = new TControl_Panel(services);
    panel->Timer1()->setInterval(20);
    panel->EditN()->setText(QStringLiteral("0.05"));
    QTest::mouseClick(panel->Button2(), Qt::LeftButton);
    int ticks = 0;
    QObject::connect(panel->Timer1(), &QTimer::timeout, panel, [panel, &ticks] {
        ++ticks;
        // A second animation inside the first, a third inside the second, then "Exit".
        QWidget* press = ticks == 3 || ticks == 6 ? panel->Start_Button() : ticks == 9 ? panel->Button1() : nullptr;
        if (press) QTimer::singleShot(0, press, [press] { QTest::mouseClick(press, Qt::LeftButton); });
    });
    QTest::mouseClick(panel->Start_Button(), Qt::LeftButton);
    std::printf("the animation returned after %d ticks\n", ticks);
    return 1;
}

const bool registered = apptest::RegisterScenario("nested_events_exit", ExitInsideNestedAnimations);

TEST(NestedEvents, ExitInsideNestedAnimationsEndsTheProcessAtOnce)
{
    ASSERT_TRUE(registered);
    const apptest::ChildRun run = apptest::RunChild("nested_events_exit");
    ASSERT_TRUE(run.finished) << "the program did not end";
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.output.contains(QLatin1String("returned"))) << qPrintable(run.output);
}

} // namespace
