// What the plane shows: the set-up picture, the animation paced by the real timer, and the
// commands pressed while an animation waits. The picture is compared with the same commands
// run on a mechanism without windows, whose waits tick at once.
#include "app_test_support.h"

#include "core/numbers/fp.h"

#include <QAbstractEventDispatcher>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QRegion>
#include <QSlider>

using apptest::PanelTest;
using apptest::Reports;
using rollograph::FieldTexts;
using rollograph::Mechanism;

namespace {

// Ticks at once on every wait; on the tick numbered `at` it runs `action` inside the wait,
// the way a click handled during that tick's wait would run.
struct ScriptedHost : rollograph::RollHost {
    int ticks = 0;
    int at = -1;
    std::function<void(Mechanism&)> action;
    void ProcessEvents(Mechanism& m) override
    {
        m.Timer1Timer();
        if (++ticks == at && action) action(m);
    }
};

// A mechanism on a plane as the start-up leaves it.
struct Reference {
    Mechanism m;
    Reference()
    {
        rollograph::SetStartFlags(m);
        m.Draw2D.SetPlaneSize(500, 500);
    }
};

// Records the regions the plane paints.
struct PaintLog : QObject {
    std::vector<QRegion> regions;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

// The plane's window as it is on screen, against its bitmap: pixel for pixel at the origin.
::testing::AssertionResult ScreenShowsBitmap(const rollograph::Bitmap& bitmap)
{
    const QImage screen = Draw2D->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            const uint32_t want = x < bitmap.Width() && y < bitmap.Height() ? bitmap.Pixel(x, y) : 0xFFFFFFu;
            const QRgb got = screen.pixel(x, y);
            const uint32_t have = uint32_t(qRed(got)) | uint32_t(qGreen(got)) << 8 | uint32_t(qBlue(got)) << 16;
            if (have != want)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") shows " << std::hex
                                                     << have << ", the bitmap has " << want;
        }
    return ::testing::AssertionSuccess();
}

class DrawingTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        Wire();
    }

    // Full pace from the start, and the ticks counted.
    void Wire()
    {
        SteppedTimer();
        QObject::connect(panel->Timer1(), &QTimer::timeout, panel, [this] {
            ++ticks;
            // Queued, like a click: it is handled in the wait that follows this tick.
            if (ticks == actionAt && action) QMetaObject::invokeMethod(panel, action, Qt::QueuedConnection);
        });
    }

    // A new start-up: fresh panel, plane and mechanism.
    void Restart()
    {
        delete panel;
        PanelTest::SetUp();
        Wire();
        ticks = 0;
        actionAt = -1;
        action = nullptr;
    }

    // Mechanism state that the animation leaves: the whole of it, then field by field to say
    // where it differs, and the arc travelled.
    static void ExpectSameState(const Mechanism& a, const Mechanism& b)
    {
        EXPECT_TRUE(a == b);
        EXPECT_EQ(a.Centre1, b.Centre1);
        EXPECT_EQ(a.Mark1, b.Mark1);
        EXPECT_EQ(a.Centre2, b.Centre2);
        EXPECT_EQ(a.Mark2, b.Mark2);
        EXPECT_EQ(a.PenPrev, b.PenPrev);
        EXPECT_EQ(a.Travel, b.Travel);
        EXPECT_EQ(a.Draw2D.Pen().Mode(), b.Draw2D.Pen().Mode());
    }

    // Ticks of Timer1, counted from the test's start. The action is queued when tick number
    // actionAt has been handled, as a click would be, and runs in the next wait, before the
    // next tick: in the model, after tick actionAt + 1 of a wait that nothing else happens in.
    int ticks = 0;
    int actionAt = -1;
    std::function<void()> action;
};

} // namespace

TEST_F(DrawingTest, SettingDrawsTheStartConfigurationAndTheScreenFollowsAfterwards)
{
    PaintLog log;
    Draw2D->installEventFilter(&log);
    QCoreApplication::processEvents();
    log.regions.clear();

    panel->Button2()->click();
    // Drawing only asks for a repaint; nothing is painted inside the command.
    EXPECT_TRUE(log.regions.empty());

    Reference ref;
    ref.m.CircleDraw(FieldTexts());
    EXPECT_EQ(panel->State.Draw2D.Image(), ref.m.Draw2D.Image());
    // Known points of the picture: centres white inside, the diameters of circle 1 green, the
    // pen arm blue between the pen point and the right rim.
    const rollograph::Bitmap& image = panel->State.Draw2D.Image();
    EXPECT_EQ(image.Pixel(250, 250), 0xFFFFFFu);
    EXPECT_EQ(image.Pixel(360, 250), 0x00C800u);
    EXPECT_EQ(image.Pixel(410, 200), 0x00C800u);
    EXPECT_EQ(image.Pixel(430, 250), 0xC80000u);
    EXPECT_EQ(image.Pixel(445, 235), 0xC80000u);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.regions.empty(); }, 1000));
    QRegion painted;
    for (const QRegion& r : log.regions) painted += r;
    EXPECT_TRUE((QRegion(150, 150, 200, 200) - painted).isEmpty());
    EXPECT_TRUE(ScreenShowsBitmap(image));
    Draw2D->removeEventFilter(&log);

    // A larger window shows white beyond the picture.
    Draw2D->resize(560, 530);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ScreenShowsBitmap(image));
}

TEST_F(DrawingTest, StartAnimatesFramesPacedByTheTimer)
{
    PaintLog log;
    Draw2D->installEventFilter(&log);
    panel->EditN()->setText(QStringLiteral("0.05"));  // some 20 frames
    panel->Button2()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.regions.empty(); }, 1000));
    log.regions.clear();

    // Qt's event dispatcher says so each time a wait is allowed to sleep until an event comes.
    int sleeps = 0;
    const QMetaObject::Connection asleep = QObject::connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] { ++sleeps; });
    ticks = 0;
    panel->Start_Button()->click();
    QObject::disconnect(asleep);
    Draw2D->removeEventFilter(&log);

    FieldTexts fields;
    fields[rollograph::Field::EditN] = "0.05";
    Reference ref;
    ref.m.CircleDraw(fields);
    ScriptedHost host;
    const int64_t frames = ref.m.Roll(host);
    ASSERT_GE(frames, 20);

    // One tick per frame, at the slider's pace.
    EXPECT_EQ(ticks, frames);
    EXPECT_EQ(panel->Timer1()->interval(), 20 * panel->TrackBar1()->value());
    EXPECT_TRUE(Reports().empty());
    // The waits sleep until an event comes rather than spin: every frame's wait sleeps.
    EXPECT_GE(sleeps, frames);

    EXPECT_EQ(panel->State.Draw2D.Image(), ref.m.Draw2D.Image());
    ExpectSameState(panel->State, ref.m);

    // The frames were shown while they waited, each by repainting only what it changed.
    EXPECT_GE(log.regions.size(), 10u);
    for (const QRegion& r : log.regions) {
        const QRect box = r.boundingRect();
        EXPECT_LT(box.width() * box.height(), 500 * 500 / 8);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(ScreenShowsBitmap(panel->State.Draw2D.Image()));
}

TEST_F(DrawingTest, CommandsPressedDuringAnAnimationRunInsideItsWait)
{
    struct Row {
        const char* name;
        std::function<void(TControl_Panel*)> press;
        std::function<void(Mechanism&)> model;
    };
    const Row rows[] = {
        { "Setting",
          [](TControl_Panel* p) {
              p->Button2()->click();
              // Right after the nested set-up the picture is that of a fresh set-up.
              Reference fresh;
              fresh.m.CircleDraw(p->Fields());
              EXPECT_EQ(p->State.Draw2D.Image(), fresh.m.Draw2D.Image());
          },
          [](Mechanism& m) {
              FieldTexts fields;
              fields[rollograph::Field::EditN] = "0.1";
              m.CircleDraw(fields);
          } },
        { "Start", [](TControl_Panel* p) { p->Start_Button()->click(); },
          [](Mechanism& m) {
              ScriptedHost inner;
              m.Roll(inner);
          } },
        { "toggle of circle 2", [](TControl_Panel* p) { QTest::mouseClick(p->StaticText3(), Qt::LeftButton); },
          [](Mechanism& m) { rollograph::RunToggle(m, rollograph::Toggle::SetUvnitrR2); } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();

        panel->EditN()->setText(QStringLiteral("0.1"));  // 40 frames
        panel->Button2()->click();
        ticks = 0;
        actionAt = 5;
        action = [&] { row.press(panel); };
        panel->Start_Button()->click();
        EXPECT_TRUE(Reports().empty());

        FieldTexts fields;
        fields[rollograph::Field::EditN] = "0.1";
        Reference ref;
        ref.m.CircleDraw(fields);
        ScriptedHost host;
        host.at = 6;
        host.action = row.model;
        ref.m.Roll(host);
        EXPECT_EQ(panel->State.Draw2D.Image(), ref.m.Draw2D.Image());
        ExpectSameState(panel->State, ref.m);
    }
}

TEST_F(DrawingTest, AnErrorInAHandlerDuringTheWaitEndsThatHandlerOnly)
{
    panel->EditN()->setText(QStringLiteral("0.05"));
    panel->Button2()->click();
    ticks = 0;
    actionAt = 3;
    action = [&] {
        panel->EditX1()->setFocus();
        panel->EditX1()->setText(QStringLiteral("-1e308"));
        panel->EditX2()->setText(QStringLiteral("1e308"));
        panel->EditX2()->setFocus();  // the derived top overflows
    };
    panel->Start_Button()->click();

    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].text, QStringLiteral("Floating point overflow."));
    EXPECT_EQ(panel->EditY2()->text(), QStringLiteral("25"));
    // The animation went on to its end, undisturbed.
    FieldTexts fields;
    fields[rollograph::Field::EditN] = "0.05";
    Reference ref;
    ref.m.CircleDraw(fields);
    ScriptedHost host;
    EXPECT_EQ(ticks, ref.m.Roll(host));
    // The failing derivation kept the x values it had stored, as it does anywhere.
    fields[rollograph::Field::EditX1] = "-1e308";
    fields[rollograph::Field::EditX2] = "1e308";
    EXPECT_THROW(rollograph::SetY2(ref.m.Draw2D, fields, 500, 500), rollograph::FpError);
    EXPECT_EQ(panel->State.Draw2D.Image(), ref.m.Draw2D.Image());
    ExpectSameState(panel->State, ref.m);
}

TEST_F(DrawingTest, AnimationErrorsAreReportedAndEndTheAnimation)
{
    const struct {
        const char* name;
        bool setUp;
        rollograph::Field field;
        const char* text;
        const char* report;
    } rows[] = {
        { "before any set-up", false, rollograph::Field::EditN, "1", "Invalid floating point operation." },
        { "speed 1 of 0", true, rollograph::Field::EditV1, "0", "Floating point division by zero." },
        { "radius 1 of 0", true, rollograph::Field::EditR1, "0", "Floating point division by zero." },
    };
    QLineEdit* const edits[] = { panel->EditX1(), panel->EditX2(), panel->EditY1(), panel->EditY2(),
                                 panel->EditR0(), panel->EditR1(), panel->EditR2(), panel->EditP(),
                                 panel->EditN(),  panel->EditV1(), panel->EditV2() };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Reports().clear();
        edits[static_cast<int>(row.field)]->setText(QString::fromLatin1(row.text));
        if (row.setUp) panel->Button2()->click();
        panel->Start_Button()->click();
        ASSERT_EQ(Reports().size(), 1u);
        EXPECT_EQ(Reports()[0].text, QString::fromLatin1(row.report));
        edits[static_cast<std::size_t>(row.field)]->setText(QString::fromLatin1(rollograph::kStartTexts[static_cast<std::size_t>(row.field)].data()));
    }
}
