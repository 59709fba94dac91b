// "Save Animation…": Ctrl+Shift+S on either window and the plane's menu ask over the window the
// action came from; the save runs on the worker while the event loop goes on and the file
// carries the figure's recipe; the dialog's filter, Duration and Scale reach the save;
// failures warn naming the file and leave what was there; one animation save at a time.
#include "app_test_support.h"

#include "app/picture.h"
#include "app/save_animation.h"
#include "core/animation/animation_recipe.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressDialog>

#include <optional>

namespace app = rollograph::app;
using rollograph::AnimationFormat;

namespace {

const std::string kShortRecipe = "rollograph-recipe 1\nEditN=0.05\nSetting\nStart\n";  // 20 frames
const std::string kLongRecipe = "rollograph-recipe 1\nEditN=100000\nSetting\nStart\n";

using apptest::ReadFile;

std::string RecipeIn(const QString& path)
{
    const QByteArray bytes = ReadFile(path);
    std::string why;
    return rollograph::FindAnimationRecipeText(std::string_view(bytes.constData(), std::size_t(bytes.size())), why)
        .value_or("none: " + why);
}

// The animation dialog answered at once with `request` (nothing cancels), the parents kept.
class AnimationSaveTest : public apptest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // Every test starts as the program does: GIF proposed.
        app::RememberAnimationFormat(QStringLiteral("rollograph.gif"));
        services.dialogs.animation = [this](QWidget* parent, const QString& proposed, const app::AnimationAnswer& reply) {
            asked.push_back({ parent, app::SaveAnimationTitle(), proposed, QString() });
            reply(request);
        };
    }
    void TearDown() override
    {
        if (app::ReplayTask* saving = services.Running(app::WorkKind::SaveAnimation)) saving->Cancel();
        EXPECT_TRUE(Ends());
        services.dialogs.animation = nullptr;
        DialogTest::TearDown();
    }
    bool Ends()
    {
        return QTest::qWaitFor([this] { return services.Running(app::WorkKind::SaveAnimation) == nullptr; }, 60000);
    }
    void Answer(const QString& name, AnimationFormat format, double seconds = 0)
    {
        request = app::AnimationRequest { InFolder(name), format, { } };
        request->options.timing.seconds = seconds;
    }

    std::optional<app::AnimationRequest> request;
};

TEST_F(AnimationSaveTest, TheKeysAndTheMenuAskOverTheirWindowAndTheFileCarriesTheRecipe)
{
    // The panel's recipe is that of the figure drawn: draw a short one.
    SteppedTimer();
    panel->EditN()->setText(QStringLiteral("0.05"));
    panel->Button2()->click();
    panel->Start_Button()->click();
    const std::string recipe = panel->RecipeText();
    ASSERT_FALSE(recipe.empty());

    const struct {
        const char* file;
        AnimationFormat format;
        QWidget* window;
    } rows[] = {
        { "keys-on-plane.gif", AnimationFormat::Gif, Draw2D },
        { "keys-on-panel.mp4", AnimationFormat::Mp4, panel },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        Answer(QString::fromLatin1(row.file), row.format);
        Activate(row.window);
        asked.clear();
        QTest::keyClick(row.window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(AskedOver(), std::vector<QWidget*> { row.window });
        // Named after the turns that close the figure drawn, as Save Picture… names it.
        EXPECT_TRUE(QFileInfo(asked[0].proposed).fileName().startsWith(QStringLiteral("rollograph-3-turns")))
            << qPrintable(asked[0].proposed);
        EXPECT_TRUE(asked[0].proposed.endsWith(QStringLiteral(".gif"))) << qPrintable(asked[0].proposed);
        ASSERT_TRUE(Ends());
        EXPECT_TRUE(warned.empty()) << qPrintable(warned.empty() ? QString() : warned[0].text);
        EXPECT_EQ(RecipeIn(request->path), recipe);
    }
    // The plane's menu holds the entry, with its keys.
    QAction* entry = nullptr;
    for (QAction* action : Draw2D->actions())
        if (action->text() == QStringLiteral("Save Animation\u2026")) entry = action;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // Cancelling the dialog saves nothing.
    request.reset();
    entry->trigger();
    EXPECT_EQ(services.Running(app::WorkKind::SaveAnimation), nullptr);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2u);
}

// The standard dialog: a name typed without an extension takes the chosen filter's, and the
// Duration and Scale chosen reach the save (a 1000-pixel WebM, capped: the file is written).
TEST_F(AnimationSaveTest, TheDialogsFilterDurationAndScaleReachTheSave)
{
    services.dialogs.animation = nullptr;
    app::SaveAnimation(services, Draw2D, kShortRecipe);
    auto* dialog = Draw2D->findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save Animation"));
    EXPECT_TRUE(dialog->isVisible());
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->text().endsWith(QStringLiteral(".gif"))) << qPrintable(name->text());
    // Choosing a format puts its extension on the name proposed.
    const QString webm = QStringLiteral("WebM video (*.webm)");
    dialog->selectNameFilter(webm);
    emit dialog->filterSelected(webm);
    EXPECT_TRUE(name->text().endsWith(QStringLiteral(".webm"))) << qPrintable(name->text());
    QComboBox* duration = nullptr;
    QComboBox* scale = nullptr;
    for (QComboBox* box : dialog->findChildren<QComboBox*>()) {
        if (box->accessibleName() == QStringLiteral("Duration")) duration = box;
        if (box->accessibleName() == QStringLiteral("Scale")) scale = box;
    }
    ASSERT_NE(duration, nullptr);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(duration->count(), int(app::DurationChoices().size()));
    duration->setCurrentIndex(1);
    scale->setCurrentIndex(1);
    dialog->setDirectory(folder.path());
    dialog->selectFile(InFolder(QStringLiteral("typed")));
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_NE(services.Running(app::WorkKind::SaveAnimation), nullptr);
    ASSERT_TRUE(Ends());
    EXPECT_TRUE(warned.empty()) << qPrintable(warned.empty() ? QString() : warned[0].text);
    const QString path = InFolder(QStringLiteral("typed.webm"));
    EXPECT_EQ(RecipeIn(path), kShortRecipe);
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                             QStringLiteral("stream=codec_name,width"), QStringLiteral("-of"),
                                             QStringLiteral("csv=p=0"), path });
    ASSERT_TRUE(probe.waitForFinished(20000));
    EXPECT_EQ(probe.readAllStandardOutput().trimmed(), QByteArray("vp9,1000"));
}

// A name typed with an extension that is no animation's keeps it and takes the chosen format's:
// the file is what its name says, not GIF bytes under "fig.jpg".
TEST_F(AnimationSaveTest, TheDialogGivesATypedNameTheChosenFormatsExtension)
{
    services.dialogs.animation = nullptr;
    app::SaveAnimation(services, Draw2D, kShortRecipe);
    auto* dialog = Draw2D->findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->setDirectory(folder.path());
    dialog->selectFile(InFolder(QStringLiteral("fig.jpg")));
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(Ends());
    EXPECT_TRUE(warned.empty()) << qPrintable(warned.empty() ? QString() : warned[0].text);
    EXPECT_EQ(RecipeIn(InFolder(QStringLiteral("fig.jpg.gif"))), kShortRecipe);
    EXPECT_FALSE(QFile::exists(InFolder(QStringLiteral("fig.jpg"))));
}

TEST_F(AnimationSaveTest, AFailureWarnsNamingTheFileAndLeavesItAlone)
{
    QFile old(InFolder(QStringLiteral("f.gif")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("saved before");
    old.close();
    const struct {
        const char* name;
        std::string recipe;
        QString file;
        const char* text;
    } rows[] = {
        { "no frame", "rollograph-recipe 1\nSetting\n", QStringLiteral("f.gif"),
          "Could not save the animation to \"%1\": the recipe draws no animation frame to save." },
        { "a missing folder", kShortRecipe, QStringLiteral("missing/f.mp4"),
          "Could not save the animation to \"%1\": no such file or directory." },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        warned.clear();
        Answer(row.file, rollograph::AnimationFormatForName(row.file.toStdString()).value());
        app::SaveAnimation(services, panel, row.recipe);
        ASSERT_TRUE(Ends());
        ASSERT_EQ(warned.size(), 1u);
        EXPECT_EQ(warned[0].parent, panel);
        EXPECT_EQ(warned[0].title, QStringLiteral("Save Animation"));
        EXPECT_EQ(warned[0].text, QString::fromLatin1(row.text).arg(request->path));
    }
    EXPECT_EQ(ReadFile(InFolder(QStringLiteral("f.gif"))), QByteArray("saved before"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("f.gif") });

    // Without a recipe, or while another animation is being saved, nothing is asked.
    asked.clear();
    warned.clear();
    app::SaveAnimation(services, Draw2D, "");
    Answer(QStringLiteral("long.mp4"), AnimationFormat::Mp4);
    app::SaveAnimation(services, Draw2D, kLongRecipe);
    ASSERT_NE(services.Running(app::WorkKind::SaveAnimation), nullptr);
    app::SaveAnimation(services, panel, kShortRecipe);
    EXPECT_EQ(asked.size(), 1u);
    ASSERT_EQ(warned.size(), 2u);
    EXPECT_EQ(warned[0].text, QStringLiteral("The figure has no recipe to draw its animation from: draw one first."));
    EXPECT_EQ(warned[1].parent, panel);
    EXPECT_EQ(warned[1].text, QStringLiteral("\"long.mp4\" is still being saved. Save again once it is done."));
    auto* progress = Draw2D->findChild<QProgressDialog*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress || (progress = Draw2D->findChild<QProgressDialog*>()); }, 5000));
    EXPECT_EQ(progress->windowTitle(), QStringLiteral("Save Animation"));
    services.Running(app::WorkKind::SaveAnimation)->Cancel();
    ASSERT_TRUE(Ends());
    EXPECT_EQ(warned.size(), 2u);
    EXPECT_FALSE(QFile::exists(InFolder(QStringLiteral("long.mp4"))));
}

} // namespace

// Both saves propose the opened file's name while its figure stands, also once an undo has come
// back to it; a new figure takes its own name.
TEST_F(AnimationSaveTest, BothSavesProposeTheOpenedFilesNameWhileItsFigureStands)
{
    SteppedTimer();
    const QString file = InFolder(QStringLiteral("spiral.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(kShortRecipe));
    }
    request.reset();
    answer.clear();
    const auto proposals = [this] {
        asked.clear();
        Draw2D->SavePicture();
        Draw2D->SaveAnimation();
        QStringList names;
        for (const apptest::Asked& a : asked) names << QFileInfo(a.proposed).completeBaseName();
        return names.join(QLatin1Char(' ')).toStdString();
    };
    const auto settled = [this] { return QTest::qWaitFor([this] { return panel->OpeningFigure() == nullptr; }, 30000); };
    panel->OpenFigureFile(file);
    ASSERT_TRUE(settled());
    EXPECT_EQ(proposals(), "spiral spiral");
    panel->Start_Button()->click();  // drawing on from the opened figure
    EXPECT_EQ(proposals(), "spiral spiral");
    panel->Button2()->click();  // a new figure
    EXPECT_EQ(proposals(), "rollograph-3-turns rollograph-3-turns");
    panel->Undo();
    ASSERT_TRUE(settled());
    EXPECT_EQ(proposals(), "spiral spiral");
    EXPECT_TRUE(warned.empty()) << qPrintable(warned.empty() ? QString() : warned[0].text);
}
