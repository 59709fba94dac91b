// The gallery of examples and the thumbnails it shows: pictures that are the replays' planes
// exactly, shrunk by area, the same every time; failures with their reason; replays let go by a
// Clear or the owner's end.

#include "app_test_support.h"
#include "sheet_test_support.h"

#include "app/figure_thumbnails.h"
#include "app/gallery_examples.h"
#include "app/gallery_shell.h"
#include "app/gallery_window.h"
#include "app/sheet_document.h"
#include "app/sheet_shell.h"
#include "app/sheet_view.h"
#include "app/sheet_window.h"
#include "core/recipe/recipe.h"
#include "core/recipe/session.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using rollograph::app::Example;
using rollograph::app::FigureThumbnails;
using rollograph::app::GalleryShell;
using rollograph::app::GalleryWindow;
using rollograph::app::SheetShell;

constexpr char kStartFigure[] = "rollograph-recipe 1\nSetting\nStart\n";
// Words marked with @ and a number act at that frame of the drawing, here 120 and 300, so this
// figure changes while it is being drawn. It catches a replay that runs the plain words correctly
// but lets a timed one slip by a frame.
constexpr char kPausedFigure[] = "rollograph-recipe 1\nSetUvnitrR1\nEditN=2\nSetting\nStart\n@120:SetUvnitrR2\n@300:Picture\n";

// The picture the twin writes for `recipe` (rollograph-trace, its path in ROLLOGRAPH_TRACE);
// without it, the twin's session run in-process.
QImage TwinPicture(const std::string& recipe)
{
    // Both routes end in a null image when anything fails. Callers compare the result with a
    // plane, so a twin that cannot start, times out or rejects the recipe shows up as a mismatch
    // rather than a crash.
    const QString twin = qEnvironmentVariable("ROLLOGRAPH_TRACE");
    if (twin.isEmpty()) {
        std::string why;
        const std::optional<rollograph::Recipe> read = rollograph::ReadRecipe(recipe, why);
        if (!read) return QImage();
        const auto session = std::make_unique<rollograph::Session>();
        if (!rollograph::RunRecipe(*session, *read, why)) return QImage();
        const rollograph::Bitmap& bitmap = session->mechanism().Draw2D.Image();
        // The QImage built on the bitmap's memory only borrows it. The copy is needed because the
        // session, and the bitmap with it, is destroyed on return.
        return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), QImage::Format_BGR888).copy();
    }
    const QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("figure.rollograph")), png = dir.filePath(QStringLiteral("figure.png"));
    QFile file(from);
    // The file has to be written and closed before the process starts, or the twin could read a
    // recipe still sitting in QFile's buffer.
    if (!file.open(QIODevice::WriteOnly) || file.write(recipe.data(), static_cast<qint64>(recipe.size())) < 0) return QImage();
    file.close();
    QProcess run;
    run.start(twin, { QStringLiteral("--quiet"), QStringLiteral("--from"), from, QStringLiteral("--png"), png });
    // A process that never started also makes waitForFinished return false. On a timeout, the
    // QProcess destructor kills the child, and it runs before the temporary folder is removed
    // because locals are destroyed in reverse order.
    if (!run.waitForFinished(120000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) return QImage();
    return QImage(png);
}

QImage Filled(int width, int height, QRgb colour)
{
    // A new QImage holds uninitialised pixels, so the fill is what makes every pixel defined
    // before a test sets single ones.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Waits until every recipe queued has come back.
bool AllReady(const FigureThumbnails& thumbnails)
{
    // qWaitFor keeps the event loop running between checks, which a plain sleep would not do.
    // Ready covers failures as well as pictures, and with nothing added the loop finds nothing
    // unready and the wait succeeds at once, so recipes must be added first.
    return QTest::qWaitFor(
        [&] {
            for (int i = 0; i < thumbnails.Count(); ++i)
                if (!thumbnails.IsReady(i)) return false;
            return true;
        },
        120000);
}

// One shrink: `source` is reduced to a square of `side` pixels, and `expected` must hold side *
// side colours. Pixel (1, 2) of a thumbnail of side 3 is entry 2 * 3 + 1 = 7.
struct ShrinkCase {
    const char* name;
    QImage source;
    int side;
    std::vector<QRgb> expected;  // row by row
};

class Shrink : public ::testing::TestWithParam<ShrinkCase> { };

TEST_P(Shrink, AveragesEachSquareByTheShareOfEveryPixelItCovers)
{
    const ShrinkCase& c = GetParam();
    const QImage thumbnail = FigureThumbnails::Shrink(c.source, c.side);
    // A fatal check, since the loop below reads pixels and entries of `expected` on the strength
    // of this size.
    ASSERT_EQ(thumbnail.size(), QSize(c.side, c.side));
    for (int y = 0; y < c.side; ++y)
        for (int x = 0; x < c.side; ++x)
            EXPECT_EQ(thumbnail.pixel(x, y), c.expected[static_cast<std::size_t>(y * c.side + x)]) << x << ", " << y;
}

QImage BlackCorner(int side)
{
    // With a side of 1 the corner is the whole image, so the result is entirely black; the
    // "larger" case relies on that.
    QImage image = Filled(side, side, qRgb(255, 255, 255));
    image.setPixel(0, 0, qRgb(0, 0, 0));
    return image;
}

QImage Checker()
{
    QImage image = Filled(2, 2, qRgb(255, 255, 255));
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(1, 1, qRgb(0, 0, 0));
    return image;
}

QImage Bgr(QRgb colour)
{
    // Shrinking this 4 by 4 image to 3 makes each square cover parts of several pixels. As they
    // all share one colour, the average must give back exactly that colour, and swapped red and
    // blue would show at once because 10 and 30 differ.
    return Filled(4, 4, colour).convertToFormat(QImage::Format_BGR888);
}

// In "thirds" each thumbnail pixel covers 1.5 by 1.5 source pixels, an area of 2.25. The one black
// pixel is 1 / 2.25 = 4/9 of the first square, leaving 255 * 5/9 = 141.67, which rounds to 142.
// The other three squares never touch the corner and stay white. In "larger" each thumbnail pixel
// covers a ninth of the single source pixel, so enlarging goes by the same rule of areas.
INSTANTIATE_TEST_SUITE_P(
    Cases, Shrink,
    ::testing::Values(
        // Half black: 127.5 rounds up.
        ShrinkCase { "checker", Checker(), 1, { qRgb(128, 128, 128) } },
        // 3 to 2: the first square takes the black pixel whole and 4/9 of its area is black.
        ShrinkCase { "thirds", BlackCorner(3), 2,
                     { qRgb(142, 142, 142), qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(255, 255, 255) } },
        ShrinkCase { "same size", BlackCorner(2), 2,
                     { qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(255, 255, 255) } },
        ShrinkCase { "larger", BlackCorner(1), 3, std::vector<QRgb>(9, qRgb(0, 0, 0)) },
        // The plane's own format, channels kept apart.
        ShrinkCase { "bgr", Bgr(qRgb(10, 20, 30)), 3, std::vector<QRgb>(9, qRgb(10, 20, 30)) }),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in the name of a parameterised
        // test, so "same size" becomes "same_size".
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

TEST(FigureThumbnails, PlaneIsTheTwinsPictureAndThumbnailsAreTheSameEveryTime)
{
    const std::vector<std::string> recipes = { kStartFigure, kPausedFigure };
    // Two independent sets of the same side, so that equal thumbnails cannot come from one shared
    // result.
    FigureThumbnails first(96), second(96);
    for (const std::string& recipe : recipes) first.Add(recipe);
    // In the other order, so that they run beside other replays.
    for (auto at = recipes.rbegin(); at != recipes.rend(); ++at) second.Add(*at);
    ASSERT_TRUE(AllReady(first));
    ASSERT_TRUE(AllReady(second));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(recipes[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(first.Error(i).isEmpty()) << first.Error(i).toStdString();
        const QImage plane = first.Plane(i);
        // Fatal, so that two null images, one from a failed replay and one from a failed twin,
        // cannot pass as equal on the next line.
        ASSERT_EQ(plane.size(), QSize(500, 500));
        // QImage's comparison is false for different formats, and the twin's picture may arrive
        // from a PNG in another format than the plane. Both sides are brought to RGB32 to compare
        // the pixels alone.
        EXPECT_EQ(plane.convertToFormat(QImage::Format_RGB32), TwinPicture(recipes[static_cast<std::size_t>(i)]).convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(first.Image(i), FigureThumbnails::Shrink(plane, 96));
        // The second set was filled backwards, so recipe 0 is its entry 1 and recipe 1 its entry
        // 0.
        EXPECT_EQ(first.Image(i), second.Image(1 - i));
        EXPECT_EQ(first.Recipe(i), recipes[static_cast<std::size_t>(i)]);
    }
}

struct FailureCase {
    const char* name;
    const char* recipe;
    const char* reason;  // found in the error
};

class FigureThumbnailFailure : public ::testing::TestWithParam<FailureCase> { };

TEST_P(FigureThumbnailFailure, EndsWithItsReasonAndNoPictures)
{
    FigureThumbnails thumbnails(32);
    // The spy is connected before the recipe is added so that no notice can be missed. The wait
    // below counts only signals that arrive while it runs, so even a recipe that cannot be read
    // must report through the event loop, not from inside Add.
    QSignalSpy ready(&thumbnails, &FigureThumbnails::Ready);
    thumbnails.Add(GetParam().recipe);
    ASSERT_TRUE(ready.wait(120000));
    // Ready carries the index of the recipe that ended, and a failure sends it just as a success
    // does.
    EXPECT_EQ(ready.takeFirst().at(0).toInt(), 0);
    EXPECT_TRUE(thumbnails.IsReady(0));
    EXPECT_TRUE(thumbnails.Image(0).isNull());
    EXPECT_TRUE(thumbnails.Plane(0).isNull());
    EXPECT_TRUE(thumbnails.Error(0).contains(QString::fromUtf8(GetParam().reason))) << thumbnails.Error(0).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FigureThumbnailFailure,
    ::testing::Values(FailureCase { "NoHeader", "Setting\nStart\n", "line 1" },
                      FailureCase { "UnknownWord", "rollograph-recipe 1\nSetting\nStrat\n", "line 3" },
                      FailureCase { "FrameNeverComes", "rollograph-recipe 1\nSetting\nStart\n@401:Picture\n", "line 4" },
                      FailureCase { "PastTheFrameBudget", "rollograph-recipe 1\nEditN=1e9\nSetting\nStart\n", "50000000" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FigureThumbnails, ClearLetsTheQueuedAndRunningGoAndCountsAfresh)
{
    FigureThumbnails thumbnails(16);
    QSignalSpy ready(&thumbnails, &FigureThumbnails::Ready);
    // Long enough to be running still, and more than the cores to leave some queued.
    for (int i = 0; i < 6; ++i) thumbnails.Add("rollograph-recipe 1\nEditN=20000\nSetting\nStart\n");
    // Clear comes before the event loop has run again, so the six replays are dropped while queued
    // or under way.
    thumbnails.Clear();
    EXPECT_EQ(thumbnails.Count(), 0);
    // After a Clear an index that was valid before must give a null image, not reach past the end.
    EXPECT_TRUE(thumbnails.Image(0).isNull());
    // Counting starts again at 0, an index that one of the dropped replays also had. A late result
    // from that replay could therefore be taken for this one's, which the checks on the signal
    // count and the plane below would reveal.
    EXPECT_EQ(thumbnails.Add(kStartFigure), 0);
    ASSERT_TRUE(AllReady(thumbnails));
    // Gives late notices from the dropped replays time to arrive. The spy has been listening since
    // before the Clear, so any such notice would raise the count above 1.
    QTest::qWait(50);
    ASSERT_EQ(ready.count(), 1);
    EXPECT_EQ(ready.at(0).at(0).toInt(), 0);
    EXPECT_EQ(thumbnails.Plane(0).convertToFormat(QImage::Format_RGB32), TwinPicture(kStartFigure).convertToFormat(QImage::Format_RGB32));
}

TEST(FigureThumbnails, GoingWhileReplaysRunEndsThem)
{
    // Held by pointer so that the test chooses the moment of destruction. There is nothing to
    // compare at the end: the test passes if destroying the object neither crashes nor waits for a
    // million-step figure to finish.
    auto thumbnails = std::make_unique<FigureThumbnails>(16);
    for (int i = 0; i < 4; ++i) thumbnails->Add("rollograph-recipe 1\nEditN=1000000\nSetting\nStart\n");
    QTest::qWait(20);
    thumbnails.reset();
    // A finished replay's notice posted before the end must not reach the object gone.
    QTest::qWait(20);
}

// Writes `text` to `path`; false when it cannot.
bool WriteFile(const QString& path, const QByteArray& text)
{
    // The file is opened without text translation, so the bytes, line endings included, land as
    // given. Comparing the count with the size also catches a short write.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// `title` and `line` are what must be read from `recipe`, with an empty string where the recipe
// has none.
struct TitleCase {
    const char* name;
    const char* recipe;
    const char* title;
    const char* line;
};

class ExampleTitles : public ::testing::TestWithParam<TitleCase> { };

TEST_P(ExampleTitles, AreTheFirstTwoCommentsBeforeTheFirstWord)
{
    QString title, line;
    rollograph::app::ExampleTitle(GetParam().recipe, title, line);
    EXPECT_EQ(title, QString::fromUtf8(GetParam().title));
    EXPECT_EQ(line, QString::fromUtf8(GetParam().line));
}

// Spaces around a comment's text are trimmed, and blank lines between the comments are skipped. In
// "ControlsAndMarksAsSpaces" the tab, the escape character and the right-to-left override U+202E
// each become a space, while the printable "[2J" stays. That literal is split before the C because
// C is a hexadecimal digit and would otherwise be taken into the \xae escape. In "CutShort" an
// ellipsis stands for the digits cut off.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExampleTitles,
    ::testing::Values(
        TitleCase { "Both", "rollograph-recipe 1\n#  Seven halves \n# Closes after 7/2 turns.\nSetting\n", "Seven halves",
                    "Closes after 7/2 turns." },
        TitleCase { "CrlfAndBlankLines", "rollograph-recipe 1\r\n\r\n# Title\r\n\r\n# Line\r\nStart\r\n", "Title", "Line" },
        TitleCase { "TitleAlone", "rollograph-recipe 1\n# Title\nSetting\n# Not a line\n", "Title", "" },
        TitleCase { "AfterTheFirstWordIsNoTitle", "rollograph-recipe 1\nSetting\n# Late\n", "", "" },
        // Nothing in a title moves the cursor or turns the text round.
        TitleCase { "ControlsAndMarksAsSpaces", "rollograph-recipe 1\n# A\tB\x1b[2J\xe2\x80\xae" "C\n", "A B [2J C", "" },
        TitleCase { "CutShort", "rollograph-recipe 1\n# 0123456789012345678901234567890123456789012345678901234567890123456789\n",
                    "01234567890123456789012345678901234567890123456789012345678\xe2\x80\xa6", "" }),
    [](const auto& info) { return std::string(info.param.name); });

// The number prefixes fix the order in which examples and faults are expected, since the checks go
// by position.
TEST(GalleryExamples, FilesRefusedAreNamedWithTheirFaultAndTheRestRead)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("01-good.rollograph")), "rollograph-recipe 1\n# Good\n# Drawn.\nSetting\nStart\n"));
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("02-bad.rollograph")), "rollograph-recipe 1\nSeting\n"));
    // The header comes on top of a full kMaxRecipeTextBytes, so the file is over the limit by the
    // header's 20 bytes. The rest is one long comment, which leaves the size as the only thing to
    // refuse.
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("03-huge.rollograph")),
                          QByteArray("rollograph-recipe 1\n") + QByteArray(static_cast<qsizetype>(rollograph::kMaxRecipeTextBytes), '#')));
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // here does. A loader that did not check the kind of file first would hang the test instead of
    // failing it.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("04-fifo.rollograph"))).constData(), 0600), 0);
    // Without a comment to take a title from, the example is titled with its file name less the
    // suffix.
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("05-untitled.rollograph")), "rollograph-recipe 1\nSetting\n"));
    // Neither an example nor a fault: the two examples and three faults below account for the five
    // .rollograph entries, so other suffixes must be passed over silently.
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("notes.txt")), "not an example"));

    const rollograph::app::ExampleLoad load = rollograph::app::LoadExamples(dir.path());
    ASSERT_EQ(load.examples.size(), 2u);
    EXPECT_EQ(load.examples[0].title, QStringLiteral("Good"));
    EXPECT_EQ(load.examples[0].line, QStringLiteral("Drawn."));
    EXPECT_EQ(load.examples[1].title, QStringLiteral("05-untitled"));
    ASSERT_EQ(load.faults.size(), 3);
    EXPECT_TRUE(load.faults[0].startsWith(QStringLiteral("Could not open \"")) && load.faults[0].contains(QStringLiteral("02-bad")) && load.faults[0].contains(QStringLiteral("line 2"))) << load.faults[0].toStdString();
    EXPECT_TRUE(load.faults[1].contains(QStringLiteral("03-huge"))) << load.faults[1].toStdString();
    EXPECT_TRUE(load.faults[2].contains(QStringLiteral("04-fifo")) && load.faults[2].contains(QStringLiteral("FIFO"))) << load.faults[2].toStdString();
}

TEST(GalleryExamples, AMissingFolderIsOneFault)
{
    // The missing folder must be reported by its path, so that it can be told from a folder that
    // is merely empty.
    const rollograph::app::ExampleLoad load = rollograph::app::LoadExamples(QStringLiteral("/nonexistent/examples"));
    EXPECT_TRUE(load.examples.empty());
    ASSERT_EQ(load.faults.size(), 1);
    EXPECT_TRUE(load.faults[0].contains(QStringLiteral("/nonexistent/examples")));
}

TEST(GalleryWindowAlone, AnExampleThatCannotReplayKeepsItsPlaceAndMarkupStaysText)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("01-markup.rollograph")),
                          "rollograph-recipe 1\n# <b>Bold</b>\n# <i>ends</i> & more\nSetting\n"));
    // This recipe loads but cannot be replayed, unlike the third, which is refused on loading. The
    // first kind keeps its row in the grid; the second appears only in the status.
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("02-never.rollograph")), "rollograph-recipe 1\nSetting\nStart\n@401:Picture\n"));
    ASSERT_TRUE(WriteFile(dir.filePath(QStringLiteral("03-broken.rollograph")), "not a recipe\n"));
    GalleryWindow window(dir.path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Settled(); }, 120000));
    ASSERT_EQ(window.Grid().count(), 2);
    EXPECT_EQ(window.Grid().item(0)->text(), QStringLiteral("<b>Bold</b>\n<i>ends</i> & more"));
    // Qt shows a tool tip as rich text when it looks like markup, so the line is escaped and
    // wrapped in a paragraph of its own. The item's text needs no escaping, as a list item draws
    // it plainly.
    EXPECT_EQ(window.Grid().item(0)->toolTip(), QStringLiteral("<p>&lt;i&gt;ends&lt;/i&gt; &amp; more</p>"));
    EXPECT_FALSE(window.Thumbnails().Image(0).isNull());
    // The failed replay keeps index 1 in the thumbnails as well as row 1 in the grid. That shared
    // numbering is what lets a row find its picture or its error.
    EXPECT_TRUE(window.Thumbnails().Image(1).isNull());
    EXPECT_TRUE(window.Grid().item(1)->toolTip().contains(QStringLiteral("line 4"))) << window.Grid().item(1)->toolTip().toStdString();
    // The count includes the example that failed to replay, since it still has its place.
    EXPECT_TRUE(window.Status().startsWith(QStringLiteral("2 examples\n"))) << window.Status().toStdString();
    EXPECT_TRUE(window.Status().contains(QStringLiteral("03-broken.rollograph"))) << window.Status().toStdString();
}

// The program's windows with the Sheet and the gallery over the source tree's examples.
class GalleryTest : public apptest::SheetPanelTest {
protected:
    void SetUp() override
    {
        // The base comes first because the gallery is built from the services, panel and Sheet
        // shell it sets up.
        SheetPanelTest::SetUp();
        gallery = std::make_unique<GalleryShell>(services, *panel, *shell);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the gallery goes while the panel and shell it was given still
        // exist.
        gallery.reset();
        SheetPanelTest::TearDown();
    }

    // The gallery up, active, every thumbnail drawn.
    GalleryWindow& Shown()
    {
        GalleryWindow& window = gallery->Show();
        // Expectations rather than assertions, because GoogleTest's fatal checks return from the
        // function without a value and this one returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.Settled(); }, 120000));
        return window;
    }
    void Click(GalleryWindow& window, int index)
    {
        QListWidget& grid = window.Grid();
        // visualItemRect is in viewport coordinates, so an item scrolled out of sight would have
        // its centre outside the viewport and the click would miss it.
        grid.scrollToItem(grid.item(index));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, { }, grid.visualItemRect(grid.item(index)).center());
    }
    // No figure being opened also counts as done, so this returns true at once if a click started
    // nothing. The picture checks after it are what prove that the example was opened.
    bool Opened() { return QTest::qWaitFor([&] { return panel->OpeningFigure() == nullptr; }, 120000); }
    QImage PlaneImage() const
    {
        const rollograph::Bitmap& bitmap = panel->Model().mechanism().Draw2D.Image();
        // The conversion to another format makes a copy, so an image kept from here stays as it
        // was while the plane goes on being drawn.
        return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), QImage::Format_BGR888).convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<GalleryShell> gallery;
};

TEST_F(GalleryTest, ShowsEveryExampleWithItsThumbnailTitleAndLine)
{
    GalleryWindow& window = Shown();
    // The folder is listed independently of the gallery, so an example it dropped would show as a
    // difference in the counts.
    const QStringList files = QDir(rollograph::app::ExamplesFolder()).entryList({ QStringLiteral("*.rollograph") }, QDir::Files);
    ASSERT_GE(files.size(), 16);
    ASSERT_EQ(window.Examples().size(), static_cast<std::size_t>(files.size()));
    ASSERT_EQ(window.Grid().count(), files.size());
    EXPECT_FALSE(window.Status().contains(QStringLiteral("Could not open"))) << window.Status().toStdString();
    for (int i = 0; i < window.Grid().count(); ++i) {
        const Example& example = window.Examples()[static_cast<std::size_t>(i)];
        SCOPED_TRACE(example.path.toStdString());
        EXPECT_FALSE(example.title.isEmpty());
        EXPECT_FALSE(example.line.isEmpty());
        EXPECT_TRUE(window.Grid().item(i)->text().startsWith(example.title));
        EXPECT_TRUE(window.Thumbnails().Error(i).isEmpty()) << window.Thumbnails().Error(i).toStdString();
        EXPECT_EQ(window.Thumbnails().Image(i).size(), QSize(GalleryWindow::kThumbnailSide, GalleryWindow::kThumbnailSide));
    }
}

TEST_F(GalleryTest, AClickReplaysTheExampleExactlyAsOneStep)
{
    GalleryWindow& window = Shown();
    for (const int index : { 6, 11, 16 }) {
        const Example& example = window.Examples()[static_cast<std::size_t>(index)];
        SCOPED_TRACE(example.path.toStdString());
        // On the second and third rounds this is the previous example's picture, so Undo must
        // bring back a finished figure and not just an empty plane.
        const QImage before = PlaneImage();
        Click(window, index);
        ASSERT_TRUE(Opened());
        EXPECT_EQ(PlaneImage(), TwinPicture(example.recipe).convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(PlaneImage(), window.Thumbnails().Plane(index).convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(panel->Model().UndoName().value_or(""), "Open Example");
        panel->Undo();
        // Waited for rather than checked at once, so the earlier picture may take time to return.
        // A single Undo has to reach it, which is what makes the opening one step.
        ASSERT_TRUE(QTest::qWaitFor([&] { return PlaneImage() == before; }, 120000));
        panel->Redo();
        // Redo leaves this example on the plane, where the next round takes it as its starting
        // picture.
        ASSERT_TRUE(QTest::qWaitFor([&] { return PlaneImage() != before; }, 120000));
    }
    EXPECT_TRUE(warned.empty());
}

TEST_F(GalleryTest, ArrowsMoveThroughTheGridAndEnterOpens)
{
    GalleryWindow& window = Shown();
    window.Grid().setFocus();
    // The first item is current before any key is pressed, so two presses of Right must lead to
    // row 2.
    EXPECT_EQ(window.Grid().currentRow(), 0);
    QTest::keyClick(&window.Grid(), Qt::Key_Right);
    QTest::keyClick(&window.Grid(), Qt::Key_Right);
    ASSERT_EQ(window.Grid().currentRow(), 2);
    QTest::keyClick(&window.Grid(), Qt::Key_Return);
    ASSERT_TRUE(Opened());
    EXPECT_EQ(PlaneImage(), window.Thumbnails().Plane(2).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(panel->Model().UndoName().value_or(""), "Open Example");
}

TEST_F(GalleryTest, AddToSheetPutsTheExamplesRecipeOnTheSheet)
{
    GalleryWindow& window = Shown();
    window.Grid().setCurrentRow(3);
    QPushButton* add = nullptr;
    // The button's text includes the ampersand that marks its shortcut key, so the search must
    // include it too.
    for (QPushButton* button : window.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("&Add to Sheet")) add = button;
    ASSERT_NE(add, nullptr);
    add->click();
    ASSERT_NE(shell->Window(), nullptr);
    ASSERT_EQ(shell->Document().sheet().items.size(), 1u);
    // The button acts on the current row, 3, and must also have brought up the Sheet's window.
    EXPECT_EQ(shell->Document().sheet().items[0].recipe, window.Examples()[3].recipe);
    EXPECT_EQ(shell->Document().UndoName(), QStringLiteral("Add Example"));
    // The context menu's entry, on the item under the pointer.
    QListWidget& grid = window.Grid();
    const QPoint at = grid.visualItemRect(grid.item(5)).center();
    // The signal is emitted directly with a viewport position, as Qt does for a scroll area. The
    // menu has to open without blocking: if it ran its own loop, the emit would not return until
    // it was closed.
    emit grid.customContextMenuRequested(at);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* entry = apptest::MenuAction(menu, QStringLiteral("&Add to Sheet"));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    // Triggering the action from code does not dismiss the menu, so it is closed by hand before
    // the test goes on.
    menu->close();
    ASSERT_EQ(shell->Document().sheet().items.size(), 2u);
    // Row 3 was made current earlier, so getting recipe 5 shows that the entry follows the item
    // under the pointer and not the current row.
    EXPECT_EQ(shell->Document().sheet().items[1].recipe, window.Examples()[5].recipe);
    // Index 1 is the item just added, so the selection moves to the newest one.
    EXPECT_EQ(shell->Window()->View().Selection(), std::vector<std::size_t> { 1 });
}

TEST_F(GalleryTest, ThePlanesMenuAndTheSheetsHelpMenuBringItUp)
{
    QMenu* menu = apptest::PlaneMenu();
    ASSERT_NE(menu, nullptr);
    QAction* examples = apptest::MenuAction(menu, QStringLiteral("Examples\u2026"));
    ASSERT_NE(examples, nullptr);
    examples->trigger();
    menu->close();
    ASSERT_NE(gallery->Window(), nullptr);
    EXPECT_TRUE(gallery->Window()->isVisible());
    // Closing only hides the window; the shell keeps it, which is why it can still be asked about
    // below and shown again from the other menu.
    gallery->Window()->close();
    ASSERT_FALSE(gallery->Window()->isVisible());
    QAction* help = shell->Show().FindAction(QStringLiteral("Examples\u2026"));
    ASSERT_NE(help, nullptr);
    help->trigger();
    EXPECT_TRUE(gallery->Window()->isVisible());
}

TEST_F(GalleryTest, ThumbnailsAreTheSameEveryTime)
{
    GalleryWindow& first = Shown();
    // A second window with replays of its own, open beside the first. Comparing by index holds
    // only if both list the examples in the same order.
    GalleryWindow second;
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.Settled(); }, 120000));
    ASSERT_EQ(second.Examples().size(), first.Examples().size());
    for (int i = 0; i < static_cast<int>(first.Examples().size()); ++i)
        EXPECT_EQ(first.Thumbnails().Image(i), second.Thumbnails().Image(i)) << first.Examples()[static_cast<std::size_t>(i)].path.toStdString();
}

} // namespace
