// Saving what the user sees: the picture taken as the dialog is confirmed, a typed name whose
// suffix is not one we write given the chosen format's, the proposal of the last format and a
// name from the figure, the dialog back after a failed save, the question before a very large
// vector file, and a progress bar when the frames to replay are known.
#include "app_test_support.h"

#include "app/large_file.h"
#include "app/picture.h"
#include "core/recipe/recipe.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QPushButton>

using apptest::DialogTest;
using apptest::TwinRedraws;
namespace app = rollograph::app;

namespace {

template <class Widget>
Widget* Shown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<Widget*>(w); found && found->isVisible()) return found;
    return nullptr;
}

template <class Widget>
Widget* WaitShown(int ms = 5000)
{
    Widget* found = nullptr;
    if (!QTest::qWaitFor([&] { return (found = Shown<Widget>()) != nullptr; }, ms)) return nullptr;
    return found;
}

class SaveTest : public DialogTest { };

} // namespace

TEST(SaveName, ASuffixWeDoNotWriteTakesTheChosenFormats)
{
    const struct {
        const char* typed;
        const char* filter;
        const char* saved;
    } rows[] = {
        { "/d/fig.jpg", "PNG image (*.png)", "/d/fig.jpg.png" },
        { "/d/fig.txt", "SVG image (*.svg)", "/d/fig.txt.svg" },
        { "/d/fig.SVG", "PNG image (*.png)", "/d/fig.SVG" },
        { "/d/fig.pdf", "SVG image (*.svg)", "/d/fig.pdf" },
        { "/d/fig", "PDF document (*.pdf)", "/d/fig.pdf" },
        { "/d/fig.", "PNG image (*.png)", "/d/fig..png" },
        // A format's other suffix is one we write too.
        { "/d/fig.PLT", "PNG image (*.png)", "/d/fig.PLT" },
        { "/d/fig.nc", "SVG image (*.svg)", "/d/fig.nc" },
        { "/d/fig", "HP-GL plot (*.hpgl *.plt)", "/d/fig.hpgl" },
        { "/d/fig.ngc", "G-code program (*.gcode *.nc)", "/d/fig.ngc.gcode" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(app::NameForFilter(QString::fromLatin1(row.typed), QString::fromLatin1(row.filter)),
                  QString::fromLatin1(row.saved))
            << row.typed;
    // One noun style: "KIND image", "KIND document", "KIND plot", then the pattern of every suffix.
    for (const app::PictureFormat& format : app::PictureFormats()) {
        QStringList patterns { QStringLiteral("*.") + format.suffix };
        for (const QString& other : format.otherSuffixes) patterns << QStringLiteral("*.") + other;
        EXPECT_EQ(format.filter.section(QLatin1Char(' '), 2), QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' '))))
            << format.filter.toStdString();
    }
}

// The real dialog, its file name typed: "fig.jpg" with the PNG filter is saved as fig.jpg.png.
TEST_F(SaveTest, TheDialogGivesATypedNameTheChosenFormatsSuffix)
{
    services.dialogs.saveFile = nullptr;
    Draw2D->SavePicture();
    auto* dialog = WaitShown<QFileDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("PNG image (*.png)"));
    dialog->selectFile(InFolder(QStringLiteral("fig.jpg")));
    static_cast<QDialog*>(dialog)->accept();
    EXPECT_TRUE(QTest::qWaitFor([this] { return QFile::exists(InFolder(QStringLiteral("fig.jpg.png"))); }));
    EXPECT_FALSE(QFile::exists(InFolder(QStringLiteral("fig.jpg"))));
    EXPECT_TRUE(warned.empty());
}

// The proposal: the last format saved, and a name from the figure (its closing turns, or the
// file it was opened from).
TEST_F(SaveTest, TheProposalFollowsTheLastFormatAndTheFigure)
{
    panel->Button2()->click();
    answer = InFolder(QStringLiteral("first.svg"));
    Draw2D->SavePicture();
    ASSERT_TRUE(SaveEnds());
    ASSERT_TRUE(QFile::exists(answer));
    // Circle 1's centre fixed: the figure closes after 7/2 turns.
    panel->StaticText12()->clicked();
    for (const auto& [edit, text] : { std::pair { panel->EditR0(), "11" }, { panel->EditR1(), "11" }, { panel->EditR2(), "3.5" },
                                      { panel->EditP(), "1" }, { panel->EditV2(), "2" } })
        edit->setText(QString::fromLatin1(text));
    answer.clear();
    Draw2D->SavePicture();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].proposed, InFolder(QStringLiteral("rollograph-7-2-turns.svg")));

    // A figure opened from a file is proposed under that file's name.
    openPath = InFolder(QStringLiteral("first.svg"));
    panel->OpenFigure();
    ASSERT_TRUE(QTest::qWaitFor([this] { return panel->OpeningFigure() == nullptr; }, 20000));
    Draw2D->SavePicture();
    EXPECT_EQ(asked.back().proposed, InFolder(QStringLiteral("first-2.svg")));
    EXPECT_TRUE(warned.empty());
}

// The picture is taken when the dialog is confirmed: during an animation, the frame standing
// then, recorded as a picture in that wait, not the one of the moment Ctrl+S was pressed.
TEST_F(SaveTest, DuringAnAnimationThePictureIsTheFrameStandingAtTheConfirmation)
{
    app::SaveAnswer pending;
    services.dialogs.saveFile = [&](QWidget*, const QString&, const QString&, const QString&,
                                    const app::SaveAnswer& reply) { pending = reply; };
    SteppedTimer();
    panel->EditN()->setText(QStringLiteral("0.12"));
    panel->Button2()->click();
    const QString path = InFolder(QStringLiteral("moment.png"));
    int ticks = 0;
    std::string recipeAtAsk;
    QObject::connect(panel->Timer1(), &QTimer::timeout, panel, [&] {
        ++ticks;
        if (ticks == 5) {
            Draw2D->SavePicture();
            recipeAtAsk = panel->RecipeText();
        }
        if (ticks == 30 && pending) pending(path);
    });
    panel->Start_Button()->click();
    ASSERT_TRUE(QFile::exists(path));
    const QString recipe = QImage(path).text(QStringLiteral("rollograph-recipe"));
    EXPECT_NE(recipe.toStdString(), recipeAtAsk);
    // The picture's frame is one of the later ones.
    const qsizetype at = recipe.lastIndexOf(QLatin1Char('@'));
    ASSERT_GE(at, 0) << recipe.toStdString();
    EXPECT_GE(recipe.mid(at + 1).section(QLatin1Char(':'), 0, 0).toInt(), 25) << recipe.toStdString();
    EXPECT_TRUE(TwinRedraws(path));
}

// After a failed save the dialog comes back, once the warning is closed, with the name kept.
TEST_F(SaveTest, AfterAFailedSaveTheDialogComesBackWithTheName)
{
    services.dialogs.warn = nullptr;
    answer = InFolder(QStringLiteral("no-such-folder/figure.png"));
    Draw2D->SavePicture();
    auto* box = WaitShown<QMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), Draw2D);
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("Could not save the picture to")));
    ASSERT_EQ(asked.size(), 1u);
    const QString failed = answer;
    answer.clear();  // the second time, the user cancels
    box->accept();
    ASSERT_TRUE(QTest::qWaitFor([this] { return asked.size() == 2; }));
    EXPECT_EQ(asked[1].proposed, failed);
    EXPECT_EQ(asked[1].parent, Draw2D);
}

// A vector file estimated past 20 MB is confirmed first: no writes on No, the save on Yes.
TEST_F(SaveTest, AVeryLargeVectorFileIsConfirmedFirst)
{
    std::vector<QString> questions;
    bool yes = false;
    services.dialogs.largeFile = [&](QWidget* parent, const QString& title, const QString& text,
                                     std::function<void(bool)> reply) {
        EXPECT_EQ(parent, panel);
        EXPECT_EQ(title, QStringLiteral("Save Picture"));
        questions.push_back(text);
        reply(yes);
    };
    // 5000 turns of the start figure: 2,000,000 frames.
    const app::PictureSnapshot big { QImage(), "rollograph-recipe 1\nEditN=5000\nSetting\nStart\n", 2'000'000 };
    answer = InFolder(QStringLiteral("big.svg"));
    app::SavePicture(services, panel, big);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].toStdString(), "\"big.svg\" will be about 28.0 MB, a large file that takes a while to write and "
                                          "that some programs open slowly.\nSave it anyway?");
    EXPECT_EQ(PictureBeingSaved(), nullptr);

    yes = true;
    app::SavePicture(services, panel, big);
    EXPECT_NE(PictureBeingSaved(), nullptr);
    PictureBeingSaved()->Cancel();
    ASSERT_TRUE(SaveEnds());
    EXPECT_FALSE(QFile::exists(answer));

    // A PNG is never asked about, nor a small figure.
    answer = InFolder(QStringLiteral("big.png"));
    app::SavePicture(services, panel,
                     app::PictureSnapshot { QImage(1, 1, QImage::Format_BGR888), big.recipe, big.frames });
    answer = InFolder(QStringLiteral("small.svg"));
    app::SavePicture(services, panel, app::PictureSnapshot { QImage(), "rollograph-recipe 1\nSetting\n", 0 });
    ASSERT_TRUE(SaveEnds());
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_TRUE(QFile::exists(InFolder(QStringLiteral("small.svg"))));
    services.dialogs.largeFile = nullptr;
}

// With the frames known, the save's progress is a bar with "N of TOTAL frames".
TEST_F(SaveTest, AVectorSaveShowsABarOfTheFramesKnown)
{
    answer = InFolder(QStringLiteral("long.svg"));
    app::SavePicture(services, panel,
                     app::PictureSnapshot { QImage(), "rollograph-recipe 1\nEditN=2000\nSetting\nStart\n", 800'000 });
    auto* progress = WaitShown<QProgressDialog>(10000);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->parentWidget(), panel);
    EXPECT_EQ(progress->maximum(), 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->labelText().contains(QStringLiteral(" of 800000 frames replayed")); }));
    auto* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(SaveEnds());
    EXPECT_FALSE(QFile::exists(answer));
}

// Opening counts no frames first: its one bar expects at least the frames of each animation as
// it starts ("N of at least T frames replayed", T within the end test's rounding of 800,000).
TEST_F(SaveTest, OpeningAFigureShowsABarOfTheFramesExpected)
{
    const QString recipe = InFolder(QStringLiteral("long.rollograph"));
    QFile file(recipe);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("rollograph-recipe 1\nEditN=2000\nSetting\nStart\n");
    file.close();
    panel->OpenFigureFile(recipe, Draw2D);
    const QPointer<QProgressDialog> progress = WaitShown<QProgressDialog>(10000);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->parentWidget(), Draw2D);
    const QRegularExpression expected(QStringLiteral(" of at least (799[0-9]{3}|800000) frames replayed"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress || progress->labelText().contains(expected); }, 20000));
    ASSERT_NE(progress, nullptr) << "the open ended before its bar showed what it expects";
    EXPECT_EQ(progress->maximum(), 1000);
    auto* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return panel->OpeningFigure() == nullptr; }, 20000));
    EXPECT_EQ(panel->EditN()->text(), QStringLiteral("1"));
}
