// Saving SVG and PDF, which replays the picture's recipe: on a worker thread while the event
// loop and a running animation go on, with progress and Cancel over the window the save came
// from; Cancel and failures leave the file there before untouched, failures warn naming the
// file; one such save at a time. Dialogs, progress and warnings of saving and opening come
// over the window the action started from, or over the other one while that is hidden.
#include "app_test_support.h"

#include "app/open_figure.h"
#include "app/picture.h"
#include "core/animation/figure_file.h"

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>

#include <functional>
#include <map>

using apptest::Reports;
namespace app = rollograph::app;

namespace {

// Some 200,000 frames: long enough to outlast many turns of the event loop, short for a test.
const std::string kMediumRecipe = "rollograph-recipe 1\nEditN=500\nSetting\nStart\n";
// Some 40 million frames: a save that is still running when the test cancels it.
const std::string kLongRecipe = "rollograph-recipe 1\nEditN=100000\nSetting\nStart\n";

using apptest::ReadFile;

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The names of the files in a folder, hidden ones too, with their contents.
std::map<QString, QByteArray> Listing(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files[name] = ReadFile(QDir(folder).filePath(name));
    return files;
}

std::string RecipeIn(const QString& path)
{
    const QByteArray bytes = ReadFile(path);
    std::string why;
    return rollograph::FindRecipeText(std::string_view(bytes.constData(), std::size_t(bytes.size())), why)
        .value_or("none: " + why);
}

// The save dialog answered at once with `answer`, the open dialog with `openPath`; warnings kept.
class VectorSaveTest : public apptest::DialogTest {
protected:
    // Saves a picture whose recipe is `recipe` to `path`, as asked from `from`.
    void SaveRecipe(QWidget* from, const std::string& recipe, const QString& path)
    {
        answer = path;
        app::SavePicture(services, from, app::PictureSnapshot { app::PictureImage(panel->State.Draw2D.Image()), recipe });
    }
};

} // namespace

TEST_F(VectorSaveTest, TheReplayRunsWhileTheEventLoopGoesOnAndTheFigureReadsBack)
{
    const struct {
        const char* file;
        const char* start;
    } rows[] = { { "figure.svg", "<?xml" }, { "figure.pdf", "%PDF-" } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const QString path = InFolder(QString::fromLatin1(row.file));
        WriteFile(path, "saved before");
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(5);

        SaveRecipe(Draw2D, kMediumRecipe, path);
        // The save has returned with the replay under way and the old file still in place.
        ASSERT_NE(PictureBeingSaved(), nullptr);
        EXPECT_EQ(ReadFile(path), QByteArray("saved before"));
        int ticksWhileSaving = 0;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            if (PictureBeingSaved()) ticksWhileSaving = ticks;
            return PictureBeingSaved() == nullptr;
        }, 60000));

        EXPECT_GT(ticksWhileSaving, 0);
        EXPECT_TRUE(warned.empty());
        EXPECT_TRUE(ReadFile(path).startsWith(row.start));
        EXPECT_EQ(RecipeIn(path), kMediumRecipe);
    }
    // Nothing but the figures is left in the folder.
    EXPECT_EQ(Listing(folder.path()).size(), 2u);
    EXPECT_EQ(Draw2D->findChild<QProgressDialog*>(), nullptr);
}

// A long save asked for during an animation's wait: the animation draws on to its end while the
// replay runs; a second save meanwhile is refused; Cancel leaves the file there before.
TEST_F(VectorSaveTest, AnAnimationGoesOnDuringALongSaveAndCancelLeavesTheOldFile)
{
    const QString path = InFolder(QStringLiteral("long.svg"));
    WriteFile(path, "saved before");
    const auto before = Listing(folder.path());
    // On real time, at full pace: the save's progress shows only after half a second of it,
    // which the animation must outlast.
    panel->Timer1()->setInterval(20);
    panel->EditN()->setText(QStringLiteral("0.2"));  // 80 frames
    panel->Button2()->click();

    int ticks = 0, ticksAtSave = -1, ticksAtCancel = -1;
    bool cancelAsked = false;
    int64_t framesAtCancel = 0;
    QWidget* progressOver = nullptr;
    QObject::connect(panel->Timer1(), &QTimer::timeout, panel, [&] {
        ++ticks;
        // Queued, as the user's command comes: handled in the wait after this tick.
        if (ticks == 3) QMetaObject::invokeMethod(panel, [&] {
                ticksAtSave = ticks;
                SaveRecipe(Draw2D, kLongRecipe, path);
            }, Qt::QueuedConnection);
        auto* progress = Draw2D->findChild<QProgressDialog*>();
        if (cancelAsked || !progress || !progress->isVisible()) return;
        cancelAsked = true;
        QMetaObject::invokeMethod(panel, [&, progress] {
            ticksAtCancel = ticks;
            progressOver = progress->parentWidget();
            framesAtCancel = PictureBeingSaved() ? PictureBeingSaved()->Frames() : -1;
            SaveRecipe(panel, kMediumRecipe, InFolder(QStringLiteral("second.svg")));
            progress->findChild<QPushButton*>()->click();
        }, Qt::QueuedConnection);
    });
    panel->Start_Button()->click();
    ASSERT_TRUE(SaveEnds());

    ASSERT_GE(ticksAtSave, 3);
    ASSERT_GE(ticksAtCancel, 0) << "the progress never showed during the animation";
    EXPECT_GT(ticksAtCancel, ticksAtSave + 5);
    EXPECT_GT(framesAtCancel, 0);
    EXPECT_EQ(progressOver, Draw2D);
    // The second save was refused over the window it came from, before asking for a file.
    EXPECT_EQ(AskedOver(), std::vector<QWidget*> { Draw2D });
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned[0].parent, panel);
    EXPECT_EQ(warned[0].title, QStringLiteral("Save Picture"));
    EXPECT_EQ(warned[0].text, QStringLiteral("\"long.svg\" is still being saved. Save again once it is done."));
    EXPECT_EQ(Listing(folder.path()), before);
    EXPECT_EQ(Draw2D->findChild<QProgressDialog*>(), nullptr);

    // The animation ran its whole course, to the picture of a windowless run.
    std::string why;
    const auto recipe = rollograph::ReadRecipe("rollograph-recipe 1\nEditN=0.2\nSetting\nStart\n", why);
    ASSERT_TRUE(recipe) << why;
    rollograph::Session reference;
    ASSERT_FALSE(reference.Run(recipe->commands));
    EXPECT_EQ(ticks, 80);
    EXPECT_TRUE(panel->State.Draw2D.Image() == reference.mechanism().Draw2D.Image());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(VectorSaveTest, AFailedSaveWarnsNamingTheFileAndLeavesItAlone)
{
    const struct {
        const char* name;
        QWidget* from;
        std::string recipe;
        QString path;
        const char* reason;
    } rows[] = {
        { "in a missing folder", Draw2D, kMediumRecipe, InFolder(QStringLiteral("missing/f.svg")),
          "no such file or directory" },
        { "a folder", panel, kMediumRecipe, InFolder(QStringLiteral("folder.pdf")), "it is a folder" },
        { "a frame that never comes", panel,
          "rollograph-recipe 1\nEditN=0.05\nSetting\nStart\n@99:Setting\n", InFolder(QStringLiteral("f.pdf")),
          "line 5: frame 99 never comes" },
        { "no recipe", Draw2D, "", InFolder(QStringLiteral("f.svg")), "no recipe" },
    };
    QDir(folder.path()).mkdir(QStringLiteral("folder.pdf"));
    WriteFile(InFolder(QStringLiteral("f.pdf")), "saved before");
    WriteFile(InFolder(QStringLiteral("f.svg")), "saved before");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        warned.clear();
        const auto before = Listing(folder.path());
        SaveRecipe(row.from, row.recipe, row.path);
        ASSERT_TRUE(SaveEnds());
        ASSERT_EQ(warned.size(), 1u);
        EXPECT_EQ(warned[0].parent, row.from);
        EXPECT_EQ(warned[0].title, QStringLiteral("Save Picture"));
        EXPECT_TRUE(warned[0].text.startsWith(QStringLiteral("Could not save the picture to \"%1\": ").arg(row.path)))
            << qPrintable(warned[0].text);
        EXPECT_TRUE(warned[0].text.contains(QString::fromLatin1(row.reason))) << qPrintable(warned[0].text);
        EXPECT_EQ(Listing(folder.path()), before);
    }
}

// Saving and opening from either window, with that window on screen or hidden: the file
// dialog, the progress and the warning come over the window the action started from while it
// is on screen, else over the other one.
TEST_F(VectorSaveTest, DialogsComeOverTheWindowTheActionStartedFrom)
{
    const QString faulty = InFolder(QStringLiteral("notes.txt"));
    WriteFile(faulty, "shopping list\n");
    const QString longFigure = InFolder(QStringLiteral("long.txt"));
    WriteFile(longFigure, QByteArray::fromStdString(kLongRecipe));

    QWidget* plane = Draw2D;
    const struct {
        const char* name;
        QWidget* from;
        std::function<void()> hide, show;
        QWidget* over;
    } rows[] = {
        { "the plane", plane, [] { }, [] { }, plane },
        { "the panel", panel, [] { }, [] { }, panel },
        { "the panel, closed since", panel, [this] { panel->close(); }, [this] { panel->ShowAgain(); }, plane },
        { "the plane, hidden since", plane, [plane] { plane->hide(); }, [plane] { plane->show(); }, panel },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.hide();
        QCoreApplication::processEvents();
        asked.clear();
        warned.clear();

        // A save that fails at once, one that runs long, an open that fails, one that runs long.
        answer = InFolder(QStringLiteral("missing/p.png"));
        Draw2D->SavePicture(row.from);
        SaveRecipe(row.from, kLongRecipe, InFolder(QStringLiteral("long.svg")));
        ASSERT_NE(PictureBeingSaved(), nullptr);
        auto* saving = row.over->findChild<QProgressDialog*>();
        ASSERT_NE(saving, nullptr);
        EXPECT_EQ(saving->windowTitle(), QStringLiteral("Save Picture"));
        PictureBeingSaved()->Cancel();
        ASSERT_TRUE(SaveEnds());

        openPath = faulty;
        panel->OpenFigure(row.from);
        openPath = longFigure;
        panel->OpenFigure(row.from);
        ASSERT_NE(panel->OpeningFigure(), nullptr);
        auto* opening = row.over->findChild<QProgressDialog*>();
        ASSERT_NE(opening, nullptr);
        EXPECT_EQ(opening->windowTitle(), QStringLiteral("Open Figure"));
        panel->OpeningFigure()->Cancel();
        ASSERT_TRUE(QTest::qWaitFor([this] { return panel->OpeningFigure() == nullptr; }, 60000));

        EXPECT_EQ(AskedOver(), std::vector<QWidget*>(4, row.over));
        ASSERT_EQ(warned.size(), 2u);
        EXPECT_EQ(warned[0].parent, row.over);
        EXPECT_EQ(warned[1].parent, row.over);
        EXPECT_TRUE(warned[1].text.contains(QStringLiteral("notes.txt"))) << qPrintable(warned[1].text);
        row.show();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(Reports().empty());
}
