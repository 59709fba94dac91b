// Paste Figure and the clipboard: the clipboard's data asked once (its formats once, one of
// them fetched once, the first failure ending it, text too large refused as it comes), and, on
// an X server, a figure pasted from another program and the warning when that program never
// answers.
#include "app_test_support.h"

#include "app/paste_figure.h"
#include "app/picture.h"
#include "core/figures/figure_file.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <map>
#include <sys/types.h>

namespace {

// A clipboard's data that records what it is asked, as the program that copied would be.
class AskedMime final : public QMimeData {
public:
    QStringList offered;  // none: as a program that never answers
    std::map<QString, QByteArray> held;
    mutable int formatQuestions = 0;
    mutable QStringList fetched;

    QStringList formats() const override
    {
        ++formatQuestions;
        return offered;
    }
    bool hasFormat(const QString& format) const override { return formats().contains(format); }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        fetched << format;
        const auto found = held.find(format);
        return found == held.end() ? QVariant() : QVariant(found->second);
    }
};

// The formats are asked once, one of them fetched at most once, and the first failure ends it;
// text too large is refused as it arrives.
TEST(PasteFigure, TheClipboardIsAskedOnce)
{
    const QByteArray recipe("rollograph-recipe 1\nSetting\n");
    const QByteArray huge(qsizetype(rollograph::kMaxFigureFileBytes) + 1, 'x');
    struct Row {
        const char* name;
        QStringList offered;
        std::map<QString, QByteArray> held;
        QStringList fetched;
        const char* why;  // empty: the figure's bytes are taken
    };
    const QString utf8 = QStringLiteral("text/plain;charset=utf-8"), text = QStringLiteral("text/plain"),
                  png = QStringLiteral("image/png");
    const Row rows[] = {
        { "an owner that never answers", { }, { }, { },
          "it is empty, or the program that copied to it did not answer" },
        { "UTF-8 text", { text, utf8 }, { { utf8, recipe } }, { utf8 }, "" },
        { "text", { text }, { { text, recipe } }, { text }, "" },
        { "text that does not come", { utf8 }, { }, { utf8 },
          "it holds no text, or the program that copied it did not hand it over" },
        { "text too large", { utf8, png }, { { utf8, huge } }, { utf8 }, "it is larger than 64 MiB" },
        { "a PNG", { png, QStringLiteral("application/x-qt-image") }, { { png, recipe } }, { png }, "" },
        { "no figure", { QStringLiteral("text/html") }, { }, { }, "it holds no figure" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AskedMime data;
        data.offered = row.offered;
        data.held = row.held;
        QString why;
        const std::optional<std::string> bytes = rollograph::app::FigureBytes(&data, why);
        EXPECT_EQ(data.formatQuestions, 1);
        EXPECT_EQ(data.fetched, row.fetched);
        EXPECT_EQ(why.toStdString(), row.why);
        if (*row.why == 0) {
            ASSERT_TRUE(bytes);
            EXPECT_EQ(*bytes, recipe.toStdString());
        } else {
            EXPECT_FALSE(bytes);
        }
    }
}

// Another program on the clipboard: this test program on the X server, holding a recipe.
int HoldTheClipboard()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("rollograph-recipe 1\nEditN=0.5\nSetting\n"));
    std::printf("holding\n");
    std::fflush(stdout);
    return QApplication::exec();
}

// Ctrl+V's paste over a window of its own: what it warned of, or that it pasted.
int Paste()
{
    QWidget window;
    window.show();
    rollograph::app::SetPictureWarner([](QWidget*, const QString&, const QString& text) {
        std::printf("warned: %s\n", qPrintable(text));
        std::fflush(stdout);
    });
    bool pasted = false;
    rollograph::app::ReplayTask* task = rollograph::app::PasteFigure(
        &window,
        [&pasted](rollograph::Session&, const rollograph::Recipe& recipe) { pasted = recipe.commands.size() == 2; });
    if (task && !QTest::qWaitFor([task = QPointer<rollograph::app::ReplayTask>(task)] { return !task; }, 60000))
        std::printf("still pasting\n");
    if (pasted) std::printf("pasted\n");
    std::fflush(stdout);
    return 0;
}

const bool registered = apptest::RegisterScenario("hold-the-clipboard", HoldTheClipboard) &&
                        apptest::RegisterScenario("paste", Paste);

// A private X server for as long as it lives; invalid when none could be started.
class XServer {
public:
    XServer()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty()) return;
        int number = 120;
        const auto taken = [](int n) {
            return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
                || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n));
        };
        while (taken(number)) ++number;
        display_ = QStringLiteral(":%1").arg(number);
        server_.start(program, { display_, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("640x480x24"),
                                 QStringLiteral("-nolisten"), QStringLiteral("tcp") });
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
        if (!server_.waitForStarted(10000) || !QTest::qWaitFor([&] { return QFile::exists(socket); }, 10000))
            display_.clear();
    }
    ~XServer()
    {
        server_.kill();
        server_.waitForFinished(5000);
    }
    bool Valid() const { return !display_.isEmpty(); }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display_);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // On X, libxkbcommon-x11 copies the server's atom names with strndup, which reads no
        // further than their length but past a terminator they lack, and the platform's D-Bus
        // connection keeps a buffer to the end: the sanitizer's strict string checks and leak
        // check would take these libraries' ways for faults of the program.
        const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
        if (!sanitizer.isEmpty())
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               sanitizer + QStringLiteral(":strict_string_checks=0:detect_leaks=0"));
        return environment;
    }

private:
    QProcess server_;
    QString display_;
};

// From another program the recipe comes as the text it copied; once that program stops
// answering, the paste ends with a warning and the program goes on.
TEST(PasteFigure, AnotherProgramsFigureAndAnOwnerThatNeverAnswers)
{
    ASSERT_TRUE(registered);
    const XServer server;
    if (!server.Valid()) GTEST_SKIP() << "no X server (Xvfb) to run on";
    QProcess owner;
    owner.setProgram(QCoreApplication::applicationFilePath());
    owner.setArguments({ QStringLiteral("--child=hold-the-clipboard") });
    owner.setProcessEnvironment(server.Environment());
    owner.start();
    const auto holding = [&] { return owner.canReadLine() || (owner.waitForReadyRead(100) && owner.canReadLine()); };
    ASSERT_TRUE(QTest::qWaitFor(holding, 30000))
        << owner.readAllStandardError().toStdString();
    EXPECT_EQ(owner.readLine(), QByteArray("holding\n"));

    const apptest::ChildRun pasted = apptest::RunChild("paste", 60000, server.Environment());
    ASSERT_TRUE(pasted.finished);
    EXPECT_EQ(pasted.exitCode, 0) << pasted.errors.toStdString();
    EXPECT_EQ(pasted.output.toStdString(), "pasted\n");

    // Stopped, it holds the clipboard and never answers.
    ::kill(pid_t(owner.processId()), SIGSTOP);
    const apptest::ChildRun silent = apptest::RunChild("paste", 60000, server.Environment());
    ::kill(pid_t(owner.processId()), SIGCONT);
    owner.kill();
    owner.waitForFinished(5000);
    ASSERT_TRUE(silent.finished);
    EXPECT_EQ(silent.exitCode, 0) << silent.errors.toStdString();
    EXPECT_EQ(silent.output.toStdString(), "warned: Could not paste the figure on the clipboard: it is empty, or the "
                                           "program that copied to it did not answer.\n");
}

} // namespace
