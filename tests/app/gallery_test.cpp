// The gallery of examples and the thumbnails it shows: pictures that are the replays' planes
// exactly, shrunk by area, the same every time; failures with their reason; replays let go by a
// Clear or the owner's end.

#include "app/figure_thumbnails.h"
#include "core/recipe/recipe.h"
#include "core/recipe/session.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using rollograph::app::FigureThumbnails;

constexpr char kStartFigure[] = "rollograph-recipe 1\nSetting\nStart\n";
constexpr char kPausedFigure[] = "rollograph-recipe 1\nSetUvnitrR1\nEditN=2\nSetting\nStart\n@120:SetUvnitrR2\n@300:Picture\n";

// The picture the twin writes for `recipe` (rollograph-trace, its path in ROLLOGRAPH_TRACE);
// without it, the twin's session run in-process.
QImage TwinPicture(const std::string& recipe)
{
    const QString twin = qEnvironmentVariable("ROLLOGRAPH_TRACE");
    if (twin.isEmpty()) {
        std::string why;
        const std::optional<rollograph::Recipe> read = rollograph::ReadRecipe(recipe, why);
        if (!read) return QImage();
        const auto session = std::make_unique<rollograph::Session>();
        if (!rollograph::RunRecipe(*session, *read, why)) return QImage();
        const rollograph::Bitmap& bitmap = session->mechanism().Draw2D.Image();
        return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), QImage::Format_BGR888).copy();
    }
    const QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("figure.rollograph")), png = dir.filePath(QStringLiteral("figure.png"));
    QFile file(from);
    if (!file.open(QIODevice::WriteOnly) || file.write(recipe.data(), static_cast<qint64>(recipe.size())) < 0) return QImage();
    file.close();
    QProcess run;
    run.start(twin, { QStringLiteral("--quiet"), QStringLiteral("--from"), from, QStringLiteral("--png"), png });
    if (!run.waitForFinished(120000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) return QImage();
    return QImage(png);
}

QImage Filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Waits until every recipe queued has come back.
bool AllReady(const FigureThumbnails& thumbnails)
{
    return QTest::qWaitFor(
        [&] {
            for (int i = 0; i < thumbnails.Count(); ++i)
                if (!thumbnails.IsReady(i)) return false;
            return true;
        },
        120000);
}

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
    ASSERT_EQ(thumbnail.size(), QSize(c.side, c.side));
    for (int y = 0; y < c.side; ++y)
        for (int x = 0; x < c.side; ++x)
            EXPECT_EQ(thumbnail.pixel(x, y), c.expected[static_cast<std::size_t>(y * c.side + x)]) << x << ", " << y;
}

QImage BlackCorner(int side)
{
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
    return Filled(4, 4, colour).convertToFormat(QImage::Format_BGR888);
}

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
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

TEST(FigureThumbnails, PlaneIsTheTwinsPictureAndThumbnailsAreTheSameEveryTime)
{
    const std::vector<std::string> recipes = { kStartFigure, kPausedFigure };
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
        ASSERT_EQ(plane.size(), QSize(500, 500));
        EXPECT_EQ(plane.convertToFormat(QImage::Format_RGB32), TwinPicture(recipes[static_cast<std::size_t>(i)]).convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(first.Image(i), FigureThumbnails::Shrink(plane, 96));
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
    QSignalSpy ready(&thumbnails, &FigureThumbnails::Ready);
    thumbnails.Add(GetParam().recipe);
    ASSERT_TRUE(ready.wait(120000));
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
    thumbnails.Clear();
    EXPECT_EQ(thumbnails.Count(), 0);
    EXPECT_TRUE(thumbnails.Image(0).isNull());
    EXPECT_EQ(thumbnails.Add(kStartFigure), 0);
    ASSERT_TRUE(AllReady(thumbnails));
    QTest::qWait(50);
    ASSERT_EQ(ready.count(), 1);
    EXPECT_EQ(ready.at(0).at(0).toInt(), 0);
    EXPECT_EQ(thumbnails.Plane(0).convertToFormat(QImage::Format_RGB32), TwinPicture(kStartFigure).convertToFormat(QImage::Format_RGB32));
}

TEST(FigureThumbnails, GoingWhileReplaysRunEndsThem)
{
    auto thumbnails = std::make_unique<FigureThumbnails>(16);
    for (int i = 0; i < 4; ++i) thumbnails->Add("rollograph-recipe 1\nEditN=1000000\nSetting\nStart\n");
    QTest::qWait(20);
    thumbnails.reset();
    // A finished replay's notice posted before the end must not reach the object gone.
    QTest::qWait(20);
}

} // namespace
