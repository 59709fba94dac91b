// Figures that carry their recipe: what the user did is recorded and goes into every saved
// or copied picture; the twin redraws a saved PNG from it pixel for pixel; SVG and PDF are
// drawn from it; Open Figure (keys, menu, drops) replays it on a worker thread and takes the
// result over exactly, or warns naming the file and changes nothing; the closing turns.
#include "app_test_support.h"

#include "app/open_figure.h"
#include "app/picture.h"
#include "app/save_animation.h"
#include "core/mechanism/closing.h"
#include "core/animation/figure_file.h"
#include "core/recipe/recipe.h"
#include "core/recipe/session.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <array>
#include <functional>

using apptest::Reports;
using apptest::TwinRedraws;
using rollograph::Bitmap;
using rollograph::FieldTexts;
using rollograph::Toggle;
namespace app = rollograph::app;

using apptest::PlaneMenu;

namespace {

// What the user sees of the panel and the plane, and what the next command depends on.
struct Seen {
    Bitmap bitmap;
    FieldTexts fields;
    QStringList captions;
    int slider = 0;
    std::vector<double> values;
    std::vector<bool> flags;
};

Seen SeenOn(const TControl_Panel* p)
{
    const rollograph::Mechanism& m = p->State;
    return { m.Draw2D.Image(),
             p->Fields(),
             { p->StaticText12()->text(), p->StaticText3()->text(), p->StaticText18()->text(), p->StaticText19()->text() },
             p->TrackBar1()->value(),
             { m.RCourse, m.R1, m.R2, m.PenFactor, m.V1, m.V2, m.Travel, m.Centre1.x, m.Centre1.y, m.Mark1.x,
               m.Mark1.y, m.Centre2.x, m.Centre2.y, m.PenCur.x, m.PenCur.y, m.Draw2D.Turns, m.Draw2D.ScaleX,
               m.Draw2D.OffsetY },
             { m.Inside1, m.Inside2, m.Plus1, m.Plus2 } };
}

void ExpectSame(const Seen& got, const Seen& want, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_TRUE(got.bitmap == want.bitmap) << "the pictures differ";
    EXPECT_EQ(got.fields.text, want.fields.text);
    EXPECT_EQ(got.captions, want.captions);
    EXPECT_EQ(got.slider, want.slider);
    EXPECT_EQ(got.values, want.values);
    EXPECT_EQ(got.flags, want.flags);
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

using apptest::ReadFile;

std::string RecipeIn(const QString& path)
{
    const QByteArray bytes = ReadFile(path);
    std::string why;
    return rollograph::FindRecipeText(std::string_view(bytes.constData(), std::size_t(bytes.size())), why)
        .value_or("none: " + why);
}

QAction* MenuAction(const QString& text)
{
    QMenu* menu = PlaneMenu();
    if (!menu) return nullptr;
    menu->hide();
    for (QAction* action : menu->actions())
        if (action->text() == text) return action;
    return nullptr;
}

// Drags `urls` onto `window` and drops them if the drag is taken; whether it was.
bool Drop(QWidget* window, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return true;
}

// What a task's progress showed: each value its bar took once it had a total, and the label
// then.
struct ProgressSeen {
    std::vector<int> values;
    QStringList labels;
    int maximum = 0;
};

// Follows the progress that `owner` has just been given.
void Follow(QWidget* owner, ProgressSeen& seen)
{
    auto* dialog = owner->findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    auto* bar = dialog->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    QObject::connect(bar, &QProgressBar::valueChanged, dialog, [&seen, dialog, bar](int value) {
        if (bar->maximum() <= 0) return;
        seen.maximum = bar->maximum();
        seen.values.push_back(value);
        seen.labels.push_back(dialog->labelText());
    });
}

// The bar only grew and ended full; the counts on the label ("N of TOTAL frames counted", then
// "… replayed", or "N of at least BOUND frames replayed" while only a bound is known) never
// passed `total` nor went back within their pass, and ended at it.
void ExpectOneBar(const ProgressSeen& seen, int64_t total)
{
    ASSERT_FALSE(seen.values.empty()) << "the bar never had a total";
    EXPECT_TRUE(std::is_sorted(seen.values.begin(), seen.values.end()));
    EXPECT_EQ(seen.values.back(), seen.maximum);
    const QRegularExpression count(QStringLiteral("(\\S+) of (at least )?(\\S+) frames (counted|replayed)$"));
    const auto number = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\D"))).toLongLong(); };
    QString pass;
    int64_t last = 0;
    bool bound = false;
    for (const QString& label : seen.labels) {
        SCOPED_TRACE(label.toStdString());
        const QRegularExpressionMatch m = count.match(label);
        ASSERT_TRUE(m.hasMatch());
        bound = m.hasCaptured(2);
        if (bound) {
            EXPECT_LE(number(m.captured(3)), total);
            EXPECT_LE(number(m.captured(1)), number(m.captured(3)));
        } else {
            EXPECT_EQ(number(m.captured(3)), total);
        }
        EXPECT_LE(number(m.captured(1)), total);
        if (m.captured(4) == pass) {
            EXPECT_GE(number(m.captured(1)), last);
        }
        EXPECT_FALSE(pass == QStringLiteral("replayed") && m.captured(4) == QStringLiteral("counted"));
        pass = m.captured(4);
        last = number(m.captured(1));
    }
    EXPECT_FALSE(bound);
    EXPECT_EQ(pass, QStringLiteral("replayed"));
    EXPECT_EQ(last, total);
}

// The save and open dialogs answered at once with `answer` and `openPath`; warnings kept. Every
// open dialog offers the figures' filter.
class FigureTest : public apptest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        SteppedTimer();
    }
    void TearDown() override
    {
        for (const apptest::Asked& a : asked) {
            if (a.caption == app::OpenFigureTitle()) {
                EXPECT_EQ(a.filter, QStringLiteral("Figures (*.png *.svg *.pdf *.gif *.webm *.mp4 *.txt *.rollograph);;All files (*)"));
            }
        }
        DialogTest::TearDown();
    }

    // Saves through the plane's Save Picture… to `name` in the folder, waiting for an SVG or PDF
    // to be written; the path.
    QString Save(const QString& name)
    {
        answer = InFolder(name);
        Draw2D->SavePicture();
        EXPECT_TRUE(SaveEnds());
        return answer;
    }

    // Waits until the figure being opened has been taken over, failed or been cancelled.
    bool OpeningEnds() { return QTest::qWaitFor([this] { return panel->OpeningFigure() == nullptr; }, 60000); }
};

} // namespace

TEST_F(FigureTest, SavedPngCarriesTheRecipeAndTheTwinRedrawsIt)
{
    const struct {
        const char* name;
        std::function<void(TControl_Panel*)> session;
    } rows[] = {
        { "the start picture", [](TControl_Panel*) { } },
        { "set up and rolled", [](TControl_Panel* p) {
              p->EditN()->setText(QStringLiteral("0.3"));
              p->Button2()->click();
              p->Start_Button()->click();
          } },
        { "toggles, edits, a derived top and the slider", [](TControl_Panel* p) {
              QTest::mouseClick(p->StaticText3(), Qt::LeftButton);
              QTest::mouseClick(p->StaticText18(), Qt::LeftButton);
              QTest::mouseClick(p->StaticText18(), Qt::LeftButton);
              p->EditR0()->setText(QStringLiteral("8"));
              p->EditX1()->setText(QStringLiteral("-30"));
              p->SetY2();
              p->EditN()->setText(QStringLiteral("0.2"));
              p->Button2()->click();
              p->Start_Button()->click();
              p->Start_Button()->click();
              p->TrackBar1()->setValue(4);
              p->EditV2()->setText(QStringLiteral("7\\ \xC3\xA9"));
          } },
        { "failing set-ups and a failing start", [](TControl_Panel* p) {
              p->EditN()->setText(QStringLiteral("0.1"));
              p->Button2()->click();
              p->EditR1()->setText(QStringLiteral("1e309"));
              p->Button2()->click();
              p->Start_Button()->click();
              p->EditR1()->setText(QStringLiteral("3"));
              p->EditR0()->setText(QStringLiteral("0"));
              p->Button2()->click();
              p->Start_Button()->click();
          } },
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.session(panel);
        const std::string recipe = panel->RecipeText();
        const QString png = Save(QStringLiteral("session-%1.png").arg(++n));
        EXPECT_TRUE(warned.empty());
        EXPECT_EQ(QImage(png).text(QStringLiteral("rollograph-recipe")).toStdString(), recipe);
        EXPECT_TRUE(TwinRedraws(png));
    }
}

TEST_F(FigureTest, PicturesSavedDuringAnimationsAreRedrawnWhereTheyStood)
{
    SteppedTimer();
    panel->EditN()->setText(QStringLiteral("0.1"));
    panel->Button2()->click();
    std::vector<std::pair<QString, Bitmap>> saved;
    int ticks = 0;
    QObject::connect(panel->Timer1(), &QTimer::timeout, panel, [&] {
        ++ticks;
        // Queued, as the user's command comes: handled in the wait after this tick.
        if (ticks == 3 || ticks == 8 || ticks == 12) {
            QMetaObject::invokeMethod(panel, [&, ticks] {
                saved.emplace_back(Save(QStringLiteral("during-%1.png").arg(ticks)), panel->State.Draw2D.Image());
            }, Qt::QueuedConnection);
        }
        if (ticks == 5)
            QMetaObject::invokeMethod(panel, [&] { QTest::mouseClick(panel->StaticText3(), Qt::LeftButton); },
                                      Qt::QueuedConnection);
        if (ticks == 6) QMetaObject::invokeMethod(panel, [&] { panel->Start_Button()->click(); }, Qt::QueuedConnection);
    });
    panel->Start_Button()->click();
    ASSERT_EQ(saved.size(), 3u);
    for (const auto& [png, bitmap] : saved) {
        SCOPED_TRACE(qPrintable(png));
        const QImage image = QImage(png).convertToFormat(QImage::Format_RGB888);
        ASSERT_EQ(image, app::PictureImage(bitmap).convertToFormat(QImage::Format_RGB888));
        EXPECT_TRUE(TwinRedraws(png));
    }
}

TEST_F(FigureTest, SvgAndPdfAreDrawnFromTheRecipeAndCarryIt)
{
    panel->EditN()->setText(QStringLiteral("0.4"));
    panel->Button2()->click();
    panel->Start_Button()->click();
    const std::string recipe = panel->RecipeText();
    for (const char* name : { "figure.svg", "figure.pdf", "figure.SVG" }) {
        SCOPED_TRACE(name);
        const QString path = Save(QString::fromLatin1(name));
        EXPECT_TRUE(warned.empty());
        EXPECT_EQ(RecipeIn(path), recipe);
    }
    EXPECT_TRUE(ReadFile(InFolder(QStringLiteral("figure.svg"))).startsWith("<?xml"));
    EXPECT_TRUE(ReadFile(InFolder(QStringLiteral("figure.pdf"))).startsWith("%PDF-"));
}

TEST_F(FigureTest, CopyPutsTheImageAndTheRecipeOnTheClipboard)
{
    panel->EditN()->setText(QStringLiteral("0.2"));
    panel->Button2()->click();
    panel->Start_Button()->click();
    panel->TrackBar1()->setValue(6);
    Draw2D->CopyPicture();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB888),
              app::PictureImage(panel->State.Draw2D.Image()).convertToFormat(QImage::Format_RGB888));
    EXPECT_EQ(data->text().toStdString(), panel->RecipeText());
    EXPECT_NE(data->text().indexOf(QStringLiteral("TrackBar1=6")), -1);
}

// Each way of opening, from a panel moved on since the save: the fields, captions, slider and
// picture come back exactly, and a Start then continues as it would have without the detour.
TEST_F(FigureTest, OpenedFigureRestoresEverythingAndStartContinues)
{
    QTest::mouseClick(panel->StaticText3(), Qt::LeftButton);
    QTest::mouseClick(panel->StaticText19(), Qt::LeftButton);
    panel->EditR0()->setText(QStringLiteral("8"));
    panel->EditR1()->setText(QStringLiteral("3"));
    panel->EditN()->setText(QStringLiteral("0.15"));
    panel->Button2()->click();
    panel->Start_Button()->click();
    panel->TrackBar1()->setValue(3);
    panel->EditV1()->setText(QStringLiteral("2"));
    const Seen saved = SeenOn(panel);
    const QString png = Save(QStringLiteral("figure.png"));
    const QString svg = Save(QStringLiteral("figure.svg"));
    panel->Start_Button()->click();
    const Seen continued = SeenOn(panel);

    const struct {
        const char* name;
        QString file;
        std::function<void()> open;
    } rows[] = {
        { "Ctrl+O on the panel", png, [this] {
              Activate(panel);
              QTest::keyClick(panel, Qt::Key_O, Qt::ControlModifier);
          } },
        { "Ctrl+O on the plane", png, [this] {
              Activate(Draw2D);
              QTest::keyClick(Draw2D, Qt::Key_O, Qt::ControlModifier);
          } },
        { "the plane's menu", svg, [] { MenuAction(QStringLiteral("Open Figure\u2026"))->trigger(); } },
        { "dropped on the panel", svg, [this] { ASSERT_TRUE(Drop(panel, { QUrl::fromLocalFile(openPath) })); } },
        { "dropped on the plane", png, [this] { ASSERT_TRUE(Drop(Draw2D, { QUrl::fromLocalFile(openPath) })); } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Elsewhere meanwhile.
        QTest::mouseClick(panel->StaticText12(), Qt::LeftButton);
        panel->EditR0()->setText(QStringLiteral("5"));
        panel->Button2()->click();
        panel->TrackBar1()->setValue(9);

        openPath = row.file;
        row.open();
        ASSERT_TRUE(OpeningEnds());
        EXPECT_TRUE(warned.empty());
        ExpectSame(SeenOn(panel), saved, "opened");
        panel->Start_Button()->click();
        ExpectSame(SeenOn(panel), continued, "started after opening");
        // What is recorded from here on still draws the same picture.
        EXPECT_TRUE(TwinRedraws(Save(QStringLiteral("again.png"))));
    }
    const std::vector<QWidget*> openedOver = AskedOver(app::OpenFigureTitle());
    EXPECT_EQ(openedOver.size(), 3u);
    EXPECT_EQ(openedOver.at(0), panel);
    EXPECT_EQ(openedOver.at(1), Draw2D);
}

TEST_F(FigureTest, DropsOfAnythingButOneLocalFileAreRefused)
{
    EXPECT_FALSE(Drop(panel, { }));
    EXPECT_FALSE(Drop(panel, { QUrl::fromLocalFile(QStringLiteral("/a.png")), QUrl::fromLocalFile(QStringLiteral("/b.png")) }));
    EXPECT_FALSE(Drop(Draw2D, { QUrl(QStringLiteral("https://example.org/figure.png")) }));
}

TEST_F(FigureTest, OpeningAFaultyFileWarnsNamingItAndChangesNothing)
{
    panel->EditN()->setText(QStringLiteral("0.1"));
    panel->Button2()->click();
    panel->Start_Button()->click();
    const QString good = Save(QStringLiteral("good.png"));
    const QByteArray goodBytes = ReadFile(good);
    QImage plain(20, 20, QImage::Format_RGB888);
    plain.fill(Qt::white);
    plain.save(InFolder(QStringLiteral("plain.png")));

    const struct {
        const char* file;
        QByteArray bytes;  // null: no file
        const char* fault;
    } rows[] = {
        { "missing.png", QByteArray(), "no such file" },
        { "plain.png", ReadFile(InFolder(QStringLiteral("plain.png"))), "the PNG file holds no Rollograph recipe" },
        { "notes.txt", "shopping list\n", "not a figure file" },
        { "empty.txt", "", "the file is empty" },
        { "cut.png", goodBytes.left(goodBytes.size() / 2), "truncated" },
        { "future.rollograph", "rollograph-recipe 2\nSetting\n", "version" },
        { "word.txt", "rollograph-recipe 1\nSetting\nJump\n", "line 3" },
        { "frame.txt", "rollograph-recipe 1\nEditN=0.05\nSetting\nStart\n@99:Setting\n",
          "line 5: frame 99 never comes" },
        { "deep.txt", "rollograph-recipe 1\n" + QByteArray("@1:").repeated(40) + "Start\n", "line 2" },
    };
    const Seen before = SeenOn(panel);
    const std::string recipe = panel->RecipeText();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const QString path = InFolder(QString::fromLatin1(row.file));
        if (!row.bytes.isNull()) WriteFile(path, row.bytes);
        warned.clear();
        panel->OpenFigureFile(path);
        ASSERT_TRUE(OpeningEnds());
        ASSERT_EQ(warned.size(), 1u);
        EXPECT_EQ(warned[0].parent, panel);
        EXPECT_EQ(warned[0].title, QStringLiteral("Open Figure"));
        EXPECT_TRUE(warned[0].text.startsWith(QStringLiteral("Could not open \"%1\": ").arg(QDir::toNativeSeparators(path))))
            << qPrintable(warned[0].text);
        EXPECT_TRUE(warned[0].text.contains(QString::fromLatin1(row.fault))) << qPrintable(warned[0].text);
        EXPECT_TRUE(warned[0].text.endsWith(QLatin1Char('.')));
        ExpectSame(SeenOn(panel), before, row.file);
        EXPECT_EQ(panel->RecipeText(), recipe);
    }

    // A file past the size limit is refused before it is read.
    const QString huge = InFolder(QStringLiteral("huge.png"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(rollograph::kMaxFigureFileBytes) + 1));
    }
    warned.clear();
    panel->OpenFigureFile(huge);
    ASSERT_TRUE(OpeningEnds());
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_TRUE(warned[0].text.contains(QStringLiteral("larger than 64 MiB"))) << qPrintable(warned[0].text);
    ExpectSame(SeenOn(panel), before, "huge");
}

TEST_F(FigureTest, OpeningDuringAnAnimationEndsIt)
{
    const QString path = InFolder(QStringLiteral("small.rollograph"));
    const QByteArray recipe = "rollograph-recipe 1\nSetUvnitrR1\nEditN=0.05\nSetting\nStart\nTrackBar1=2\n";
    WriteFile(path, recipe);
    SteppedTimer();
    panel->EditN()->setText(QStringLiteral("20"));  // some 8000 frames
    panel->Button2()->click();
    int ticks = 0;
    QObject::connect(panel->Timer1(), &QTimer::timeout, panel, [&] {
        if (++ticks == 3) QMetaObject::invokeMethod(panel, [&] { panel->OpenFigureFile(path); }, Qt::QueuedConnection);
    });
    panel->Start_Button()->click();
    EXPECT_LT(ticks, 500) << "the animation went on after the figure was opened";
    EXPECT_EQ(panel->OpeningFigure(), nullptr);

    std::string why;
    const std::optional<rollograph::Recipe> read = rollograph::ReadRecipe(recipe.toStdString(), why);
    ASSERT_TRUE(read) << why;
    rollograph::Session replay;
    ASSERT_FALSE(replay.Run(read->commands));
    EXPECT_TRUE(panel->State.Draw2D.Image() == replay.mechanism().Draw2D.Image());
    EXPECT_EQ(panel->Fields().text, replay.fields().text);
    EXPECT_EQ(panel->StaticText12()->text().toStdString(), replay.Caption(Toggle::SetUvnitrR1));
    EXPECT_EQ(panel->TrackBar1()->value(), 2);
    EXPECT_TRUE(warned.empty());
}

TEST_F(FigureTest, CancelLeavesEverythingAsItWas)
{
    const QString path = InFolder(QStringLiteral("long.txt"));
    WriteFile(path, "rollograph-recipe 1\nEditN=100000\nSetting\nStart\n");  // millions of frames
    panel->EditN()->setText(QStringLiteral("0.1"));
    panel->Button2()->click();
    panel->Start_Button()->click();
    const Seen before = SeenOn(panel);
    const std::string recipe = panel->RecipeText();

    panel->OpenFigureFile(path);
    ASSERT_NE(panel->OpeningFigure(), nullptr);
    QProgressDialog* progress = panel->findChild<QProgressDialog*>();
    ASSERT_NE(progress, nullptr);
    // It shows once the replay has taken half a second, and the frames replayed, the bound of
    // the total known as the animation started, without counting them first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isVisible(); }, 5000));
    const QRegularExpression replaying(QStringLiteral("\\n[1-9]\\d* of at least 399\\d{5} frames replayed$"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->labelText().contains(replaying); }, 5000));
    // Another figure is not started meanwhile: a warning says which one is still being opened.
    panel->OpenFigureFile(InFolder(QStringLiteral("other.png")));
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].title, QStringLiteral("Open Figure"));
    EXPECT_EQ(warned[0].text, QStringLiteral("\"long.txt\" is still being opened. Open again once it is done."));
    QPushButton* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(OpeningEnds());
    EXPECT_EQ(warned.size(), 1u);
    ExpectSame(SeenOn(panel), before, "after Cancel");
    EXPECT_EQ(panel->RecipeText(), recipe);
    EXPECT_EQ(panel->findChild<QProgressDialog*>(), nullptr);
}

TEST_F(FigureTest, NoOfTurnShowsWhenTheFigureClosesAndTheMenuPutsItIn)
{
    const auto expected = [this] { return rollograph::FindClosingTurns(panel->Fields(), panel->State); };
    const auto tooltip = [&] { return QString::fromStdString(rollograph::ClosingTooltip(expected())); };
    const QString turnsText = QStringLiteral("Turns to Close the Figure");

    EXPECT_EQ(panel->EditN()->toolTip(), tooltip());
    panel->EditV2()->setText(QStringLiteral("3.5"));
    EXPECT_EQ(panel->EditN()->toolTip(), tooltip());
    panel->EditN()->setToolTip(QStringLiteral("stale"));
    QTest::mouseClick(panel->StaticText3(), Qt::LeftButton);
    EXPECT_EQ(panel->EditN()->toolTip(), tooltip());

    const std::optional<std::string> turns = rollograph::TurnsFieldText(expected());
    ASSERT_TRUE(turns);
    QAction* close = MenuAction(turnsText);
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isEnabled());
    close->trigger();
    EXPECT_EQ(panel->EditN()->text().toStdString(), *turns);

    panel->EditR0()->setText(QStringLiteral("x"));
    EXPECT_TRUE(panel->EditN()->toolTip().startsWith(QStringLiteral("Cannot tell"))) << qPrintable(panel->EditN()->toolTip());
    EXPECT_FALSE(MenuAction(turnsText)->isEnabled());
    panel->EditR0()->setText(QStringLiteral("10"));
    EXPECT_TRUE(MenuAction(turnsText)->isEnabled());

    // After opening a figure the tooltip follows the opened texts and flags.
    const QString path = InFolder(QStringLiteral("closing.txt"));
    WriteFile(path, "rollograph-recipe 1\nSetSmysl1\nEditV2=2.25\nSetting\n");
    panel->OpenFigureFile(path);
    ASSERT_TRUE(OpeningEnds());
    EXPECT_EQ(panel->EditV2()->text(), QStringLiteral("2.25"));
    EXPECT_EQ(panel->EditN()->toolTip(), tooltip());
}

// The standard dialog: opened over the window, and Ctrl+O returns at once (no loop of its own);
// choosing a file opens it, and a second Ctrl+O while it is open brings up the same dialog.
TEST_F(FigureTest, TheDialogsStartWhereTheLastFigureWasSavedOrOpened)
{
    const QString png = Save(QStringLiteral("here.png"));
    EXPECT_EQ(app::PictureFolder(), QFileInfo(png).absolutePath());

    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    openPath = elsewhere.filePath(QStringLiteral("moved.png"));
    ASSERT_TRUE(QFile::copy(png, openPath));
    Activate(panel);
    QTest::keyClick(panel, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(OpeningEnds());
    EXPECT_TRUE(warned.empty());
    EXPECT_EQ(app::PictureFolder(), QFileInfo(openPath).absolutePath());
}

TEST_F(FigureTest, TheStandardOpenDialogAsksWithoutALoopOfItsOwn)
{
    panel->EditN()->setText(QStringLiteral("0.1"));
    panel->Button2()->click();
    panel->Start_Button()->click();
    const Seen saved = SeenOn(panel);
    const QString png = Save(QStringLiteral("chosen.png"));
    panel->Button2()->click();

    services.dialogs.openFile = nullptr;
    Activate(panel);
    QTest::keyClick(panel, Qt::Key_O, Qt::ControlModifier);
    QFileDialog* dialog = panel->findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->nameFilters(),
              QStringList({ QStringLiteral("Figures (*.png *.svg *.pdf *.gif *.webm *.mp4 *.txt *.rollograph)"), QStringLiteral("All files (*)") }));
    QTest::keyClick(panel, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(panel->findChildren<QFileDialog*>().size(), 1);

    dialog->selectFile(png);
    static_cast<QDialog*>(dialog)->accept();  // as its Open button does
    ASSERT_TRUE(OpeningEnds());
    EXPECT_TRUE(warned.empty());
    ExpectSame(SeenOn(panel), saved, "opened through the dialog");
}

// Opening a figure replays it once, its total growing as each animation starts, and saving an
// animation counts, then draws and encodes the frames: each shows one bar that only grows and
// ends at the frames the figure has, each frame counted once. The second figure has several
// animations, one ended early by a set-up in its wait, one by a Start nested in its wait.
TEST_F(FigureTest, ProgressIsOneBarEndingAtTheFigureFrames)
{
    const QByteArray simple = "rollograph-recipe 1\nEditN=4\nSetting\nStart\n";
    const QByteArray several = "rollograph-recipe 1\nEditN=20\nSetting\nStart\n@3000:Setting\nEditN=10\nSetting\n"
                               "Start\n@30:Start\nEditN=0.5\nSetting\nStart\n";
    const auto framesOf = [](const QByteArray& recipe) -> int64_t {
        std::string why;
        const std::optional<rollograph::Recipe> read = rollograph::ReadRecipe(recipe.toStdString(), why);
        EXPECT_TRUE(read) << why;
        rollograph::Session twin;
        EXPECT_TRUE(read && rollograph::RunRecipe(twin, *read, why)) << why;
        return twin.Frames();
    };
    const QString path = InFolder(QStringLiteral("figure.rollograph"));
    const auto open = [&](const QByteArray& recipe) {
        return [&, recipe](ProgressSeen& seen) {
            WriteFile(path, recipe);
            panel->OpenFigureFile(path);
            Follow(panel, seen);
            ASSERT_TRUE(OpeningEnds());
        };
    };

    const struct {
        const char* name;
        int64_t frames;
        std::function<void(ProgressSeen&)> run;
    } rows[] = {
        { "Open Figure", framesOf(simple), open(simple) },
        { "Open Figure, several animations", framesOf(several), open(several) },
        { "Save Animation", framesOf(several), [&](ProgressSeen& seen) {
              services.dialogs.animation = [&](QWidget*, const QString&, const app::AnimationAnswer& reply) {
                  reply(app::AnimationRequest { InFolder(QStringLiteral("figure.gif")), rollograph::AnimationFormat::Gif, { } });
              };
              Draw2D->SaveAnimation();
              services.dialogs.animation = nullptr;
              Follow(Draw2D, seen);
              // A guard against a hang only: encoding thousands of GIF frames under the
              // sanitizers on a busy machine has taken over a minute.
              ASSERT_TRUE(QTest::qWaitFor([this] { return services.Running(app::WorkKind::SaveAnimation) == nullptr; },
                                          300000));
          } },
    };
    ASSERT_GT(rows[0].frames, 1000);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ProgressSeen seen;
        row.run(seen);
        ExpectOneBar(seen, row.frames);
    }
    EXPECT_TRUE(warned.empty());
}

// What an open's progress is told as each animation starts, without a replay of its own: at
// least the frames so far and those the animation's waiting words need, else its end test's,
// and about as many again per Start to come as the begun ones averaged.
struct Told final : app::TaskProgress {
    void Frames(int64_t) override { }
    ReplayProgress& Counting() override { return *this; }
    void Expect(int64_t atLeast, int64_t expected) override { told.push_back({ atLeast, expected }); }
    std::vector<std::pair<int64_t, int64_t>> told;
};

TEST(EstimatingProgress, BoundGrowsAsEachStartBeginsAndNeverPassesTheFrames)
{
    Told task;
    std::string why;
    // The first animation ends at its set-up in frame 100; the second at the Start nested in
    // its frame 3, which rolls to its end test, as the last does.
    const std::optional<rollograph::Recipe> recipe = rollograph::ReadRecipe(
        "rollograph-recipe 1\nEditN=1\nSetting\nStart\n@100:Setting\nEditN=2\nSetting\nStart\n@3:Start\nStart\n",
        why);
    ASSERT_TRUE(recipe) << why;
    rollograph::Session session;
    app::EstimatingProgress estimating(task, 4);
    session.SetProgress(&estimating);
    ASSERT_TRUE(rollograph::RunRecipe(session, *recipe, why)) << why;
    const int64_t frames = session.Frames();

    ASSERT_EQ(task.told.size(), 4u);
    EXPECT_EQ(task.told[0], std::make_pair(int64_t { 100 }, int64_t { 100 + 3 * 100 }));
    EXPECT_EQ(task.told[1], std::make_pair(int64_t { 103 }, int64_t { 103 + 103 }));
    int64_t bound = 0;
    for (const auto& [atLeast, expected] : task.told) {
        EXPECT_GE(atLeast, bound);
        EXPECT_GE(expected, atLeast);
        EXPECT_LE(atLeast, frames);
        bound = atLeast;
    }
    // The last Start's end test: within the rounding of its travel.
    EXPECT_EQ(task.told.back().second, bound);
    EXPECT_GE(bound * 1000, frames * 999);
}

// A recipe may have a word wait for the last frame an int64_t holds, after frames drawn: the
// bound stays a huge positive count, its sum never overflowing.
TEST(EstimatingProgress, AWordWaitingBeyondAnyReplayKeepsTheBoundPositive)
{
    Told task;
    std::string why;
    const std::optional<rollograph::Recipe> recipe = rollograph::ReadRecipe(
        "rollograph-recipe 1\nEditN=0.01\nSetting\nStart\nStart\n@9223372036854775807:Setting\n", why);
    ASSERT_TRUE(recipe) << why;
    rollograph::Session session;
    app::EstimatingProgress estimating(task, 2);
    session.SetProgress(&estimating);
    EXPECT_FALSE(rollograph::RunRecipe(session, *recipe, why));
    ASSERT_EQ(task.told.size(), 2u);
    EXPECT_GT(task.told[1].first, int64_t { 1 } << 60);
    EXPECT_GE(task.told[1].second, task.told[1].first);
}

// The title is whole beside the window manager's buttons.
TEST_F(FigureTest, TheProgressTitleFits)
{
    const QString path = InFolder(QStringLiteral("long.txt"));
    WriteFile(path, "rollograph-recipe 1\nEditN=100000\nSetting\nStart\n");
    panel->OpenFigureFile(path);
    QProgressDialog* progress = panel->findChild<QProgressDialog*>();
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isVisible(); }, 5000));
    EXPECT_GE(progress->width(), progress->fontMetrics().horizontalAdvance(progress->windowTitle()) + 150);
    panel->OpeningFigure()->Cancel();
    ASSERT_TRUE(OpeningEnds());
}
