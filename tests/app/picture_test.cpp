// The picture outside the program: Save Picture… and Copy Picture from the plane's menu and
// keys, Ctrl+S on the panel, failed saves, the panel brought back from the plane's menu, and a
// save while an animation waits.
#include "app_test_support.h"

#include "app/error_report.h"
#include "app/picture.h"

#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

using apptest::Reports;
using rollograph::Bitmap;
using rollograph::FieldTexts;
using rollograph::Mechanism;
namespace app = rollograph::app;

using apptest::MenuAction;
using apptest::PlaneMenu;

namespace {

// The image against the bitmap: the same size and every pixel the same colour.
::testing::AssertionResult SameAsBitmap(const QImage& image, const Bitmap& bitmap)
{
    if (image.isNull()) return ::testing::AssertionFailure() << "no image";
    if (image.width() != bitmap.Width() || image.height() != bitmap.Height())
        return ::testing::AssertionFailure() << "image " << image.width() << " x " << image.height() << ", bitmap "
                                             << bitmap.Width() << " x " << bitmap.Height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb got = image.pixel(x, y);
            const uint32_t have = uint32_t(qRed(got)) | uint32_t(qGreen(got)) << 8 | uint32_t(qBlue(got)) << 16;
            if (have != bitmap.Pixel(x, y))
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << have
                                                     << ", the bitmap has " << bitmap.Pixel(x, y);
        }
    return ::testing::AssertionSuccess();
}

bool HasColour(const Bitmap& bitmap)
{
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Pixel(x, y) != 0xFFFFFFu) return true;
    return false;
}

// The files of a folder with their contents.
std::map<QString, QByteArray> Listing(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(info.filePath());
        files[info.fileName()] = info.isDir() ? QByteArray("<folder>") : (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
    }
    return files;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A small good PNG, standing for a picture saved before.
QByteArray OldPicture()
{
    QImage image(8, 8, QImage::Format_RGB888);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

const QString kSaveText = QStringLiteral("Save Picture\u2026");
const QString kCopyText = QStringLiteral("Copy Picture");
const QString kShowText = QStringLiteral("Show Control Panel");

// The dialogs answered by the test at once: the file name in `answer` ("" cancels), warnings kept.
class PictureTest : public apptest::DialogTest { };

} // namespace

TEST_F(PictureTest, SaveWritesThePlanesBitmapPixelForPixel)
{
    const struct {
        const char* name;
        int width, height;
        bool overExistingFile;
    } rows[] = {
        { "the start size", 500, 500, false },
        { "rows padded to four bytes", 333, 211, false },
        { "over a file saved before", 500, 500, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        asked.clear();
        Draw2D->SetPlaneSize(row.width, row.height);
        panel->Button2()->click();
        const Bitmap& bitmap = panel->State.Draw2D.Image();
        ASSERT_TRUE(HasColour(bitmap));
        const Bitmap before = bitmap;

        answer = InFolder(QStringLiteral("%1x%2.png").arg(row.width).arg(row.height));
        if (row.overExistingFile) WriteFile(answer, OldPicture());
        Draw2D->SavePicture();

        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].parent, Draw2D);
        EXPECT_EQ(asked[0].caption, QStringLiteral("Save Picture"));
        EXPECT_TRUE(asked[0].filter.contains(QStringLiteral("*.png")));
        EXPECT_TRUE(warned.empty());
        EXPECT_EQ(bitmap, before);
        EXPECT_EQ(QImageReader(answer).format(), QByteArray("png"));
        EXPECT_TRUE(SameAsBitmap(QImage(answer), bitmap));
    }
    // Nothing but the pictures themselves is left in the folder.
    EXPECT_EQ(Listing(folder.path()).size(), 2u);
}

TEST_F(PictureTest, TheDialogProposesAFreeNameAndRemembersTheFolderSavedTo)
{
    const struct {
        std::vector<const char*> present;
        const char* proposed;
    } rows[] = {
        { { }, "rollograph.png" },
        { { "rollograph.png" }, "rollograph-2.png" },
        { { "rollograph.png", "rollograph-2.png" }, "rollograph-3.png" },
        { { "rollograph-2.png" }, "rollograph.png" },
        { { "rollograph.png", "rollograph-3.png" }, "rollograph-2.png" },
    };
    for (const auto& row : rows) {
        QTemporaryDir dir;
        for (const char* name : row.present) WriteFile(dir.filePath(QString::fromLatin1(name)), "x");
        EXPECT_EQ(app::FreeName(dir.path(), QStringLiteral("rollograph"), QStringLiteral("png")),
                  dir.filePath(QString::fromLatin1(row.proposed)))
            << row.present.size() << " present";
    }

    // Cancelling writes nothing and says nothing. A plane with nothing drawn is no figure of so
    // many turns: plain "rollograph".
    answer.clear();
    Draw2D->SavePicture();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(warned.empty());
    EXPECT_EQ(QFileInfo(asked[0].proposed).completeBaseName().section(QLatin1Char('-'), 0, 0), QStringLiteral("rollograph"));
    EXPECT_FALSE(asked[0].proposed.contains(QStringLiteral("turn"))) << qPrintable(asked[0].proposed);

    // After a save, the next proposal is the next free name beside it, named after the turns
    // that close the figure drawn (3 for the start values).
    SteppedTimer();
    panel->EditN()->setText(QStringLiteral("0.05"));
    panel->Button2()->click();
    panel->Start_Button()->click();
    answer = InFolder(QStringLiteral("rollograph-3-turns.png"));
    Draw2D->SavePicture();
    ASSERT_TRUE(QFile::exists(answer));
    Draw2D->SavePicture();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].proposed, InFolder(QStringLiteral("rollograph-3-turns-2.png")));

    // Once that folder is gone, the pictures folder or else the home folder.
    ASSERT_TRUE(folder.remove());
    answer.clear();
    Draw2D->SavePicture();
    ASSERT_EQ(asked.size(), 4u);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString start = QFileInfo(asked[3].proposed).absolutePath();
    EXPECT_EQ(start, QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
    EXPECT_EQ(QFileInfo(asked[3].proposed).fileName().left(10), QStringLiteral("rollograph"));
}

TEST_F(PictureTest, SaveToAPathThatCannotBeWrittenSaysWhichFileAndWhy)
{
    WriteFile(InFolder(QStringLiteral("plain")), "a plain file");
    QDir(folder.path()).mkdir(QStringLiteral("folder"));
    WriteFile(InFolder(QStringLiteral("good.png")), OldPicture());
    const struct {
        const char* name;
        QString path;
        const char* reason;
        bool emptyPlane;
    } rows[] = {
        { "in a missing folder", InFolder(QStringLiteral("missing/p.png")), "no such file or directory", false },
        { "inside a plain file", InFolder(QStringLiteral("plain/p.png")), "not a directory", false },
        { "a folder", InFolder(QStringLiteral("folder")), "it is a folder", false },
        { "a name too long", InFolder(QString(300, QLatin1Char('n')) + QStringLiteral(".png")), "file name too long", false },
        { "an empty plane over a good file", InFolder(QStringLiteral("good.png")), "the picture is empty", true },
    };
    panel->Button2()->click();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        warned.clear();
        if (row.emptyPlane) Draw2D->SetPlaneSize(0, 0);
        const Bitmap before = panel->State.Draw2D.Image();
        const auto filesBefore = Listing(folder.path());

        answer = row.path;
        Draw2D->SavePicture();

        ASSERT_EQ(warned.size(), 1u);
        EXPECT_EQ(warned[0].parent, Draw2D);
        EXPECT_EQ(warned[0].title, QStringLiteral("Save Picture"));
        // The path as messages quote it: a long one loses its middle.
        EXPECT_TRUE(warned[0].text.contains(QStringLiteral("\"") + app::QuotedPath(row.path) + QStringLiteral("\"")))
            << warned[0].text.toStdString();
        EXPECT_TRUE(warned[0].text.contains(QString::fromLatin1(row.reason))) << warned[0].text.toStdString();
        EXPECT_TRUE(warned[0].text.endsWith(QLatin1Char('.')));
        EXPECT_EQ(panel->State.Draw2D.Image(), before);
        EXPECT_EQ(Listing(folder.path()), filesBefore);
    }
    EXPECT_TRUE(Reports().empty());
}

namespace {

// The folder that the file-size child saves into, handed over through the environment.
constexpr char kChildFolder[] = "ROLLOGRAPH_PICTURE_FOLDER";

// A save whose writing fails partway: files may grow to 100 bytes only, enough for the PNG's
// header but not for its pixels.
const bool registered = apptest::RegisterScenario("save-beyond-the-file-size-limit", [] {
    const QString path = QDir(qEnvironmentVariable(kChildFolder)).filePath(QStringLiteral("good.png"));
    app::Services services;
    apptest::CollectReports(services);
    new TControl_Panel(services);
    Control_Panel->Button2()->click();
    const Bitmap before = Control_Panel->State.Draw2D.Image();
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
    rlimit limit { };
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 100;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    services.dialogs.saveFile = [path](QWidget*, const QString&, const QString&, const QString&,
                                       const app::SaveAnswer& reply) { reply(path); };
    services.dialogs.warn = [](QWidget*, const QString& title, const QString& text) {
        std::printf("warned: %s: %s\n", qPrintable(title), qPrintable(text));
    };
    Draw2D->SavePicture();
    std::printf("bitmap untouched: %d\n", int(Control_Panel->State.Draw2D.Image() == before));
    std::fflush(stdout);
    delete Control_Panel;
    return 0;
});

} // namespace

TEST(PictureFile, AWriteFailingPartwayLeavesTheFileSavedBefore)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("good.png"));
    const QByteArray old = OldPicture();
    WriteFile(path, old);

    qputenv(kChildFolder, folder.path().toLocal8Bit());
    const apptest::ChildRun run = apptest::RunChild("save-beyond-the-file-size-limit");
    qunsetenv(kChildFolder);

    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(run.output, QStringLiteral("warned: Save Picture: Could not save the picture to \"%1\": file too large.\n"
                                         "bitmap untouched: 1\n").arg(path));
    // The old picture is whole, and no piece of the new one is left beside it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("good.png") });
}

TEST_F(PictureTest, TheStandardWarningIsAWarningBoxOverTheWindowThatWaitsForNothing)
{
    services.dialogs.warn = nullptr;
    answer = InFolder(QStringLiteral("missing/p.png"));
    Draw2D->SavePicture();
    // The save has returned with the box open: no loop of its own held it.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Save Picture"));
    EXPECT_EQ(box->text(), QStringLiteral("Could not save the picture to \"%1\": no such file or directory.").arg(answer));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->parentWidget(), Draw2D);
    const QPointer<QMessageBox> open(box);
    box->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, 2000));  // deleted once closed
}

TEST_F(PictureTest, TheSnapshotIsTakenAndWrittenWhenAnswered)
{
    app::SaveAnswer reply;
    services.dialogs.saveFile = [&](QWidget*, const QString&, const QString&, const QString& filter,
                                    const app::SaveAnswer& later) {
        EXPECT_EQ(filter, QStringLiteral("PNG image (*.png);;SVG image (*.svg);;PDF document (*.pdf);;"
                                         "HP-GL plot (*.hpgl *.plt);;G-code program (*.gcode *.nc);;"
                                         "Theta-Rho pattern (*.thr)"));
        reply = later;
    };
    panel->Button2()->click();
    Bitmap whenAnswered;
    const struct {
        const char* name;
        const char* file;  // nullptr cancels
    } rows[] = { { "cancelled", nullptr }, { "saved", "later.png" } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        reply = nullptr;
        Draw2D->SavePicture();
        ASSERT_TRUE(reply);
        // The plane goes on changing before the answer comes: what it shows then is saved.
        panel->State.Draw2D.FillPlane(0, 0, 200);
        whenAnswered = panel->State.Draw2D.Image();
        reply(row.file ? InFolder(QString::fromLatin1(row.file)) : QString());
        panel->Button2()->click();
    }
    EXPECT_TRUE(warned.empty());
    EXPECT_EQ(Listing(folder.path()).size(), 1u);
    EXPECT_TRUE(SameAsBitmap(QImage(InFolder(QStringLiteral("later.png"))), whenAnswered));
}

TEST_F(PictureTest, CopyPutsTheBitmapOnTheClipboard)
{
    const struct {
        const char* name;
        std::function<void()> copy;
    } rows[] = {
        { "Ctrl+C on the plane", [] { QTest::keyClick(Draw2D, Qt::Key_C, Qt::ControlModifier); } },
        { "the plane's menu",
          [] {
              QMenu* menu = PlaneMenu();
              ASSERT_NE(menu, nullptr);
              QAction* copy = MenuAction(menu, kCopyText);
              ASSERT_NE(copy, nullptr);
              menu->hide();
              copy->trigger();
          } },
    };
    Draw2D->SetPlaneSize(333, 211);
    panel->Button2()->click();
    Activate(Draw2D);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        row.copy();
        EXPECT_TRUE(SameAsBitmap(QGuiApplication::clipboard()->image(), panel->State.Draw2D.Image()));
    }

    // In the panel, Ctrl+C stays the edit fields' copy.
    Activate(panel);
    panel->EditR2()->setFocus();
    panel->EditR2()->selectAll();
    QTest::keyClick(panel->EditR2(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("2.5"));
}

TEST_F(PictureTest, CtrlSOnEitherWindowAsksWhereToSaveOverThatWindow)
{
    const struct {
        const char* name;
        QWidget* window;
        QWidget* focus;
    } rows[] = {
        { "the plane", Draw2D, Draw2D },
        { "a field of the panel", panel, panel->EditX1() },
        { "a button of the panel", panel, panel->Start_Button() },
        { "the slider", panel, panel->TrackBar1() },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        asked.clear();
        Activate(row.window);
        row.focus->setFocus();
        QTest::keyClick(row.focus, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].parent, row.window);
    }
    // All were cancelled: no file, no warning, no report, and the fields kept their texts.
    EXPECT_TRUE(Listing(folder.path()).empty());
    EXPECT_TRUE(warned.empty());
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(panel->EditX1()->text(), QStringLiteral("-25"));
}

TEST_F(PictureTest, ThePlanesMenuSavesCopiesAndBringsBackTheClosedPanel)
{
    QMenu* menu = PlaneMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text();
    EXPECT_EQ(texts, QStringList({ QStringLiteral("Undo"), QStringLiteral("Redo"), QStringLiteral("Stop"), kSaveText,
                                   QStringLiteral("Save Animation\u2026"), kCopyText,
                                   QStringLiteral("Paste Figure"), QStringLiteral("Open Figure\u2026"),
                                   QStringLiteral("Reopen Last Figure"), QStringLiteral("Page Setup\u2026"),
                                   QStringLiteral("Print Preview\u2026"), QStringLiteral("Print\u2026"),
                                   QStringLiteral("Figure Statistics\u2026"), QStringLiteral("Add to Sheet"),
                                   QStringLiteral("Show Sheet"), QStringLiteral("Variations\u2026"),
                                   QStringLiteral("Circle 1 Rolls Inside"),
                                   QStringLiteral("Circle 2 Rolls Inside"), QStringLiteral("Circle 1 Turns +"),
                                   QStringLiteral("Circle 2 Turns +"), QStringLiteral("Turns to Close the Figure"),
                                   kShowText, QStringLiteral("Rollograph Help"), QStringLiteral("Examples\u2026"),
                                   QStringLiteral("About Rollograph"), QStringLiteral("Exit") }));
    EXPECT_EQ(MenuAction(menu, kSaveText)->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(MenuAction(menu, kCopyText)->shortcut(), QKeySequence(QKeySequence::Copy));
    // The panel is on screen: nothing to show.
    EXPECT_FALSE(MenuAction(menu, kShowText)->isEnabled());

    // Save Picture… asks over the plane.
    QAction* save = MenuAction(menu, kSaveText);
    menu->hide();
    save->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].parent, Draw2D);

    // The panel, moved by the user and then closed or minimised, comes back where it was.
    const struct {
        const char* name;
        std::function<void()> putAway;
    } rows[] = {
        { "closed", [this] { panel->close(); } },
        { "minimised", [this] { panel->showMinimized(); } },
        { "closed while minimised", [this] {
              panel->showMinimized();
              panel->close();
          } },
        // A window manager may report a closed window anywhere, such as the screen's corner.
        { "closed, then reported elsewhere", [this] {
              panel->close();
              panel->move(0, 0);
          } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        panel->move(120, 160);
        QCoreApplication::processEvents();
        const QRect geometry = panel->geometry(), frame = panel->frameGeometry();
        row.putAway();
        QCoreApplication::processEvents();
        ASSERT_TRUE(!panel->isVisible() || panel->isMinimized());
        Activate(Draw2D);

        menu = PlaneMenu();
        ASSERT_NE(menu, nullptr);
        QAction* show = MenuAction(menu, kShowText);
        ASSERT_TRUE(show->isEnabled());
        menu->hide();
        show->trigger();

        EXPECT_TRUE(panel->isVisible());
        EXPECT_FALSE(panel->isMinimized());
        EXPECT_EQ(panel->geometry(), geometry);
        EXPECT_EQ(panel->frameGeometry(), frame);
        EXPECT_TRUE(QTest::qWaitForWindowActive(panel));
    }
}

namespace {

// Ticks at once on every wait, as the windowless mechanism does.
struct HeadlessHost : rollograph::RollHost {
    void ProcessEvents(Mechanism& m) override { m.Timer1Timer(); }
};

} // namespace

// The real dialog: Ctrl+S on the plane during an animation's wait opens it and returns; the
// animation goes on drawing while the user chooses a file that exists, and while the question
// whether to replace it is open; the file then holds the picture of the moment the save was confirmed.
TEST_F(PictureTest, SavingDuringAnAnimationSavesThePictureAsItStandsAndLeavesTheAnimationAlone)
{
    services.dialogs.saveFile = nullptr;
    // On real time, at full pace: the user's answers below come on real time too, and the
    // animation must still be drawing when they do.
    panel->Timer1()->setInterval(20);
    int ticks = 0;
    QObject::connect(panel->Timer1(), &QTimer::timeout, panel, [&] {
        // Queued, like a key press: handled in the wait that follows this tick.
        if (++ticks == 5)
            QMetaObject::invokeMethod(panel, [] { QTest::keyClick(Draw2D, Qt::Key_S, Qt::ControlModifier); },
                                      Qt::QueuedConnection);
    });
    const QString path = InFolder(QStringLiteral("during.png"));
    WriteFile(path, OldPicture());
    Bitmap shownWhenAsked, shownWhenChosen, shownWhenReplaced;
    QString title, proposed, question;
    int ticksWhenAsked = -1, ticksWhenChosen = -1;
    bool replaced = false;
    QTimer answerer;
    answerer.setInterval(10);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (ticksWhenAsked < 0) {
                ticksWhenAsked = ticks;
                shownWhenAsked = panel->State.Draw2D.Image();
                title = dialog->windowTitle();
                proposed = dialog->selectedFiles().value(0);
            }
            // The user takes a while: the animation goes on meanwhile.
            if (ticksWhenChosen >= 0 || ticks < ticksWhenAsked + 8) return;
            ticksWhenChosen = ticks;
            shownWhenChosen = panel->State.Draw2D.Image();
            // The name typed into the dialog's file name field, then Save.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(path);
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept, as its Save button runs it
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (ticks < ticksWhenChosen + 4) return;
            question = box->text();
            shownWhenReplaced = panel->State.Draw2D.Image();
            box->button(QMessageBox::Yes)->click();
            replaced = true;
            answerer.stop();
        }
    });
    answerer.start();

    Activate(Draw2D);
    panel->EditN()->setText(QStringLiteral("0.1"));  // 40 frames
    panel->Button2()->click();
    const Bitmap setUp = panel->State.Draw2D.Image();
    panel->Start_Button()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return replaced; }, 5000));

    ASSERT_GE(ticksWhenAsked, 5);
    EXPECT_GE(ticksWhenChosen, ticksWhenAsked + 8);
    EXPECT_EQ(title, QStringLiteral("Save Picture"));
    EXPECT_EQ(QFileInfo(proposed).fileName().left(10), QStringLiteral("rollograph"));
    EXPECT_TRUE(question.contains(QStringLiteral("during.png"))) << question.toStdString();
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(warned.empty());

    // The animation drew on while the dialog and the question were open.
    EXPECT_NE(shownWhenAsked, setUp);
    EXPECT_NE(shownWhenChosen, shownWhenAsked);
    EXPECT_NE(shownWhenReplaced, shownWhenChosen);
    // The file holds the picture of the moment the save was confirmed (the replacement
    // agreed to), mid-animation.
    EXPECT_NE(shownWhenReplaced, panel->State.Draw2D.Image());
    EXPECT_TRUE(SameAsBitmap(QImage(path), shownWhenReplaced));

    // The animation ran its whole course to the picture and state of a windowless run.
    FieldTexts fields;
    fields[rollograph::Field::EditN] = "0.1";
    Mechanism ref;
    rollograph::SetStartFlags(ref);
    ref.Draw2D.SetPlaneSize(500, 500);
    ref.CircleDraw(fields);
    HeadlessHost host;
    ref.Roll(host);
    EXPECT_EQ(panel->State.Draw2D.Image(), ref.Draw2D.Image());
    EXPECT_EQ(panel->State.Centre1, ref.Centre1);
    EXPECT_EQ(panel->State.Mark2, ref.Mark2);
    EXPECT_EQ(panel->State.PenPrev, ref.PenPrev);
    EXPECT_EQ(panel->State.Travel, ref.Travel);
}
