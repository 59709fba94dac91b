// The name saved is the name shown and confirmed: in the real save dialogs of Save Picture… and
// Save Animation…, a name accepted by Enter (the name field keeping the focus), by the Save
// button or by a double click in the list takes the chosen format's extension when its own is
// none the save writes, the field shows that name, the replace question asks about that file,
// and that file alone is written. A folder typed is opened instead.
#include "app_test_support.h"

#include "app/picture.h"
#include "app/save_animation.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace app = rollograph::app;
using apptest::ReadFile;

namespace {

const std::string kShortRecipe = "rollograph-recipe 1\nEditN=0.05\nSetting\nStart\n";  // 20 frames
const QByteArray kOld = "old bytes";

enum class Dialog { Picture, Animation };
enum class Accept { Enter, SaveButton, DoubleClick };  // DoubleClick: on the file typed, in the list

struct NameCase {
    const char* name;
    Dialog dialog;
    const char* filter;
    const char* typed;
    Accept how;
    const char* written;   // the file the save writes
    const char* asked;     // the file the replace question names; "" for no question
    bool yes;              // the answer to it
    const char* signature; // the written file's first bytes
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

// A fresh panel, the real dialogs, a folder holding look-alike files saved before.
class SaveNameTest : public apptest::DialogTest, public ::testing::WithParamInterface<NameCase> {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        services.dialogs.saveFile = nullptr;
        services.dialogs.animation = nullptr;
        for (const char* old : { "photo.jpg", "photo.jpg.png", "movie.jpg", "movie.jpg.gif", "second.jpg" }) {
            QFile file(InFolder(QString::fromLatin1(old)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(kOld);
        }
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub.png")));
    }
    void TearDown() override
    {
        if (app::ReplayTask* saving = services.Running(app::WorkKind::SaveAnimation)) saving->Cancel();
        EXPECT_TRUE(QTest::qWaitFor([this] { return services.Running(app::WorkKind::SaveAnimation) == nullptr; }, 60000));
        if (auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) open->reject();
        DialogTest::TearDown();
    }

    // Opens the dialog in the test's folder with `filter` chosen and types `typed` into the name
    // field, which has the focus.
    QFileDialog* Open(Dialog which, const QString& filter, const QString& typed)
    {
        if (which == Dialog::Picture)
            Draw2D->SavePicture();
        else
            app::SaveAnimation(services, Draw2D, kShortRecipe);
        auto* dialog = Draw2D->findChild<QFileDialog*>();
        if (!dialog) return nullptr;
        dialog->setDirectory(folder.path());
        dialog->selectNameFilter(filter);
        emit dialog->filterSelected(filter);
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog)) return nullptr;
        name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) return nullptr;
        name->setFocus();
        name->clear();
        QTest::keyClicks(name, typed);
        return dialog;
    }
    static QMessageBox* Question(QFileDialog* dialog)
    {
        QMessageBox* box = nullptr;
        return QTest::qWaitFor([&] { return (box = dialog->findChild<QMessageBox*>()) != nullptr; }, 2000) ? box : nullptr;
    }
    bool SavesEnd()
    {
        return QTest::qWaitFor([this] { return !services.Running(app::WorkKind::SaveAnimation) && !services.Running(app::WorkKind::SavePicture); }, 60000);
    }

    QLineEdit* name = nullptr;
};

TEST_P(SaveNameTest, TheFileWrittenIsTheOneShownAndAskedAbout)
{
    const NameCase& c = GetParam();
    QFileDialog* dialog = Open(c.dialog, QString::fromLatin1(c.filter), QString::fromLatin1(c.typed));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(name->hasFocus());
    const QPointer<QFileDialog> alive(dialog);
    if (c.how == Accept::Enter) {
        QTest::keyClick(name, Qt::Key_Return);
    } else if (c.how == Accept::DoubleClick) {
        QAbstractItemView* view = nullptr;
        for (auto* candidate : dialog->findChildren<QAbstractItemView*>())
            if (candidate->isVisible() && (candidate->objectName() == QStringLiteral("listView")
                                           || candidate->objectName() == QStringLiteral("treeView")))
                view = candidate;
        ASSERT_NE(view, nullptr);
        QModelIndex item;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QModelIndexList found = view->model()->match(view->model()->index(0, 0, view->rootIndex()),
                                                               Qt::DisplayRole, QString::fromLatin1(c.typed), 1,
                                                               Qt::MatchExactly);
            if (!found.isEmpty()) item = found[0];
            return item.isValid();
        }, 5000)) << "no " << c.typed << " in the list";
        view->scrollTo(item);
        const QPoint at = view->visualRect(item).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, { }, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, { }, at);
    } else {
        QPushButton* save = nullptr;
        for (QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
            if (dialog->findChild<QDialogButtonBox*>()->buttonRole(button) == QDialogButtonBox::AcceptRole)
                save = qobject_cast<QPushButton*>(button);
        ASSERT_NE(save, nullptr);
        QTest::mouseClick(save, Qt::LeftButton);
    }
    const QString written = InFolder(QString::fromLatin1(c.written));
    if (*c.asked) {
        QMessageBox* question = Question(dialog);
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->text().toStdString(), "\"" + std::string(c.asked) + "\" already exists.\nDo you want to replace it?");
        // While it is asked, the name field shows the file asked about.
        EXPECT_EQ(name->text().toStdString(), c.written);
        question->button(c.yes ? QMessageBox::Yes : QMessageBox::No)->click();
    }
    if (!c.yes) {
        // No: nothing written, the dialog still open on the name it would write.
        EXPECT_TRUE(alive && dialog->isVisible());
        EXPECT_EQ(name->text().toStdString(), c.written);
        EXPECT_EQ(ReadFile(written), kOld);
    } else {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alive; }, 5000)) << "the dialog stayed open";
        ASSERT_TRUE(SavesEnd());
        EXPECT_TRUE(warned.empty()) << qPrintable(warned.empty() ? QString() : warned[0].text);
        EXPECT_TRUE(ReadFile(written).startsWith(c.signature)) << ReadFile(written).left(16).toStdString();
    }
    // The look-alikes are untouched.
    for (const char* old : { "photo.jpg", "photo.jpg.png", "movie.jpg", "movie.jpg.gif", "second.jpg" }) {
        if (QString::fromLatin1(old) != QString::fromLatin1(c.written) || !c.yes) {
            EXPECT_EQ(ReadFile(InFolder(QString::fromLatin1(old))), kOld) << old;
        }
    }
}

const char kPng[] = "PNG image (*.png)";
const char kSvg[] = "SVG image (*.svg)";
const char kGif[] = "GIF animation (*.gif)";
const char kWebm[] = "WebM video (*.webm)";

INSTANTIATE_TEST_SUITE_P(
    Dialogs, SaveNameTest,
    ::testing::Values(
        NameCase { "picture_enter_replaces_the_png_asked_about", Dialog::Picture, kPng, "photo.jpg", Accept::Enter,
                   "photo.jpg.png", "photo.jpg.png", true, "\x89PNG" },
        NameCase { "picture_enter_no_keeps_everything", Dialog::Picture, kPng, "photo.jpg", Accept::Enter,
                   "photo.jpg.png", "photo.jpg.png", false, "" },
        NameCase { "picture_svg_enter_writes_the_svg", Dialog::Picture, kSvg, "second.jpg", Accept::Enter,
                   "second.jpg.svg", "", true, "<?xml" },
        NameCase { "picture_svg_save_button_writes_the_svg", Dialog::Picture, kSvg, "second.jpg", Accept::SaveButton,
                   "second.jpg.svg", "", true, "<?xml" },
        NameCase { "picture_no_suffix_takes_the_filters", Dialog::Picture, kSvg, "plain", Accept::Enter, "plain.svg", "",
                   true, "<?xml" },
        NameCase { "animation_enter_replaces_the_gif_asked_about", Dialog::Animation, kGif, "movie.jpg", Accept::Enter,
                   "movie.jpg.gif", "movie.jpg.gif", true, "GIF89a" },
        NameCase { "animation_webm_enter_writes_the_webm", Dialog::Animation, kWebm, "second.jpg", Accept::Enter,
                   "second.jpg.webm", "", true, "\x1a\x45\xdf\xa3" },
        NameCase { "animation_save_button", Dialog::Animation, kGif, "movie.jpg", Accept::SaveButton, "movie.jpg.gif",
                   "movie.jpg.gif", true, "GIF89a" },
        NameCase { "picture_double_click", Dialog::Picture, kPng, "photo.jpg.png", Accept::DoubleClick, "photo.jpg.png",
                   "photo.jpg.png", true, "\x89PNG" },
        NameCase { "animation_double_click", Dialog::Animation, kGif, "movie.jpg.gif", Accept::DoubleClick,
                   "movie.jpg.gif", "movie.jpg.gif", true, "GIF89a" }),
    [](const ::testing::TestParamInfo<NameCase>& test) { return std::string(test.param.name); });

// A folder typed is opened, not saved to, whatever the filter's extension would make of it.
TEST_F(SaveNameTest, AFolderTypedIsOpened)
{
    // Typed whole, or without the suffix that the filter would give it.
    for (const auto& [which, typed] : { std::pair { Dialog::Picture, "sub.png" }, { Dialog::Animation, "sub.png" },
                                        { Dialog::Picture, "sub" } }) {
        SCOPED_TRACE(typed);
        QFileDialog* dialog = Open(which, QString::fromLatin1(which == Dialog::Picture ? kPng : kGif),
                                   QString::fromLatin1(typed));
        ASSERT_NE(dialog, nullptr);
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(InFolder(QStringLiteral("sub.png"))).absolutePath());
        EXPECT_EQ(dialog->findChild<QMessageBox*>(), nullptr);
        dialog->reject();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(QDir(InFolder(QStringLiteral("sub.png"))).isEmpty());
}

} // namespace
