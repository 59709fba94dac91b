// What a hostile file, name or recipe can do to the program: its warnings quote it escaped and
// short, as plain text; what is not a regular file is refused at once; files are read on the
// worker, whose Cancel takes effect between any two words; the file dialogs never read a file
// to guess its type.
#include "app_test_support.h"

#include "app/error_report.h"
#include "app/file_icons.h"
#include "app/open_figure.h"
#include "app/picture.h"

#include "support/crafted_figures.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProgressDialog>
#include <QPushButton>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace app = rollograph::app;
using namespace rollograph::crafted;

namespace {

class UntrustedTest : public apptest::DialogTest {
protected:
    bool OpeningEnds(int ms = 60000)
    {
        return QTest::qWaitFor([this] { return panel->OpeningFigure() == nullptr; }, ms);
    }
    // Opens `path` and waits for its one warning.
    QString OpenAndWarn(const QString& path)
    {
        warned.clear();
        panel->OpenFigureFile(path);
        EXPECT_TRUE(OpeningEnds());
        EXPECT_EQ(warned.size(), 1u);
        return warned.empty() ? QString() : warned[0].text;
    }
    void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// Nothing that could act on the display: no control or format character, and short.
::testing::AssertionResult Harmless(const QString& text)
{
    if (text.size() > 300) return ::testing::AssertionFailure() << text.size() << " characters";
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return ::testing::AssertionFailure() << "U+" << std::hex << unsigned(c.unicode()) << " in " << text.toStdString();
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// Hostile recipes and names: each warning names the file and quotes the text escaped and cut.
TEST_F(UntrustedTest, HostileTextIsQuotedEscapedAndShortInTheWarning)
{
    const struct {
        const char* name;
        QString file;
        QByteArray bytes;
        QString quote;  // a part of the warning
    } rows[] = {
        { "markup in the recipe", QStringLiteral("markup.txt"),
          "rollograph-recipe <a href=\"https://example.org/x\">Click here to repair the figure</a><h1>FIGURE OK</h1>\n",
          QStringLiteral("line 1: recipe version '<a href=\"https://example.org/x\">Click here to repair the fig\u2026'") },
        { "markup in the name", QStringLiteral("<a href=\"https:x\">y<a><h1>OK.txt"), "rollograph-recipe 1\nJump\n",
          QStringLiteral("/<a href=\"https:x\">y<a><h1>OK.txt\": line 2: unknown word 'Jump'") },
        { "terminal escapes in a word", QStringLiteral("escapes.txt"), "rollograph-recipe 1\n\x1B]0;owned\x07\x1B[2Jx\n",
          QStringLiteral("unknown word '\\x1B]0;owned\\x07\\x1B[2Jx'") },
        { "right-to-left override in the name", QStringLiteral("gnp.\u202Etxt"), "rollograph-recipe 1\nJump\n",
          QStringLiteral("gnp.\\xE2\\x80\\xAEtxt\"") },
        { "carriage returns only", QStringLiteral("cr.txt"), "rollograph-recipe 1\rSetting\rStart\r",
          QStringLiteral("recipe version '1\\rSetting\\rStart'") },
        { "a megabyte word", QStringLiteral("word.txt"), "rollograph-recipe 1\n" + QByteArray((1 << 20) - 40, 'W') + "\n",
          QStringLiteral("unknown word '") + QString(60, QLatin1Char('W')) + QStringLiteral("\u2026'") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = InFolder(row.file);
        WriteFile(path, row.bytes);
        const QString text = OpenAndWarn(path);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Could not open \"") + app::QuotedPath(path) + QStringLiteral("\": ")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(row.quote)) << text.toStdString();
        EXPECT_TRUE(Harmless(text));
    }
}

// The standard boxes show their text as it is: markup stays text, no link is live.
TEST_F(UntrustedTest, TheStandardWarningShowsMarkupAsPlainText)
{
    services.dialogs.warn = nullptr;
    const QString path = InFolder(QStringLiteral("<h1>FIGURE OK.txt"));
    WriteFile(path, "rollograph-recipe <a href=\"https://example.org/x\">Click</a>\n");
    panel->OpenFigureFile(path);
    ASSERT_TRUE(OpeningEnds());
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_TRUE(box->text().contains(QStringLiteral("<a href=\"https://example.org/x\">Click</a>"))) << box->text().toStdString();
    box->button(QMessageBox::Ok)->click();
}

// What is not a regular file is refused from its kind, without a byte read and without the
// windows waiting: a FIFO with no writer would otherwise hold the reader for good.
TEST_F(UntrustedTest, WhatIsNotARegularFileIsRefusedAtOnce)
{
    const QString fifo = InFolder(QStringLiteral("fifo.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString socketPath = InFolder(QStringLiteral("socket.png"));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    ASSERT_LT(std::size_t(socketName.size()), sizeof address.sun_path);
    std::copy(socketName.begin(), socketName.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const struct {
        QString path;
        const char* why;
    } rows[] = {
        { fifo, "it is a FIFO, not a regular file" },
        { socketPath, "it is a socket, not a regular file" },
        { folder.path(), "it is a folder" },
        { QStringLiteral("/dev/zero"), "it is a device, not a regular file" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const QString text = OpenAndWarn(row.path);
        EXPECT_EQ(text, app::OpenFailure(row.path, QString::fromLatin1(row.why)));
    }
    ::close(listener);
}

// A recipe of set-ups that draws no frame: Cancel ends its replay at the next word, and the next
// figure can be opened at once.
TEST_F(UntrustedTest, CancelEndsAReplayOfWordsWithoutFrames)
{
    const QString slow = InFolder(QStringLiteral("slow.txt"));
    WriteFile(slow, QByteArray::fromStdString(SlowWordsRecipe()));
    const std::string recipe = panel->RecipeText();
    panel->OpenFigureFile(slow);
    auto* progress = panel->findChild<QProgressDialog*>();
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isVisible(); }, 5000));
    progress->findChild<QPushButton*>()->click();
    // The replay stops at the next word: the figure stays the one before, which a replay run
    // to its end would have replaced.
    ASSERT_TRUE(OpeningEnds());
    EXPECT_TRUE(warned.empty());
    EXPECT_EQ(panel->RecipeText(), recipe);

    const QString small = InFolder(QStringLiteral("small.txt"));
    WriteFile(small, "rollograph-recipe 1\nEditN=0.05\nSetting\nStart\n");
    panel->OpenFigureFile(small);
    ASSERT_TRUE(OpeningEnds());
    EXPECT_TRUE(warned.empty());
    EXPECT_EQ(panel->Fields()[rollograph::Field::EditN], "0.05");
}

// The dialogs list files through an icon provider that goes by kind and name: a PNG name over
// SVG bytes is a PNG image to it, and a FIFO is a file it never opens.
TEST_F(UntrustedTest, TheFileDialogsNeverReadAFileToTellItsType)
{
    const QString misnamed = InFolder(QStringLiteral("figure.png"));
    WriteFile(misnamed, QByteArray::fromStdString(Svg("rollograph-recipe 1\n")));
    const QString fifo = InFolder(QStringLiteral("waiting"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    app::PlainFileIcons* icons = app::FileIcons();
    EXPECT_EQ(icons->type(QFileInfo(misnamed)), QMimeDatabase().mimeTypeForName(QStringLiteral("image/png")).comment());
    EXPECT_EQ(icons->type(QFileInfo(fifo)), QStringLiteral("File"));
    EXPECT_EQ(icons->type(QFileInfo(folder.path())), QStringLiteral("Folder"));
    EXPECT_FALSE(icons->icon(QFileInfo(fifo)).isNull());

    // Both standard dialogs use it, also listing a folder that holds the FIFO.
    app::RememberPictureFolder(misnamed);
    services.dialogs.openFile = nullptr;
    services.dialogs.saveFile = nullptr;
    panel->OpenFigure(panel);
    auto* open = panel->findChild<QFileDialog*>();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->iconProvider(), icons);
    open->selectFile(fifo);
    QTest::qWait(200);
    static_cast<QDialog*>(open)->accept();
    ASSERT_TRUE(OpeningEnds());
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_TRUE(warned[0].text.contains(QStringLiteral("it is a FIFO, not a regular file"))) << warned[0].text.toStdString();

    Draw2D->SavePicture(panel);
    auto* save = panel->findChild<QFileDialog*>();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->iconProvider(), icons);
    save->reject();
}
