// Paste Figure and the clipboard: the clipboard's data asked once (its formats once, one of
// them fetched once, the first failure ending it, text too large refused as it comes), and, on
// an X server, another program's clipboard read on a worker: a figure pasted, text sent in
// pieces, text beyond the limit, and a program that never answers while the windows go on.
#include "app_test_support.h"

#include "app/paste_figure.h"
#include "app/picture.h"
#include "app/x11_clipboard.h"
#include "core/animation/figure_file.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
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

// Another program on the clipboard: this test program on the X server, holding a recipe, or
// ROLLOGRAPH_CLIPBOARD_BYTES bytes of text.
int HoldTheClipboard()
{
    const qsizetype size = qEnvironmentVariableIntValue("ROLLOGRAPH_CLIPBOARD_BYTES");
    QGuiApplication::clipboard()->setText(size > 0 ? QString(size, QLatin1Char('x'))
                                                   : QStringLiteral("rollograph-recipe 1\nEditN=0.5\nSetting\n"));
    std::printf("holding\n");
    std::fflush(stdout);
    return QApplication::exec();
}

// Ctrl+V's paste over a window of its own: what it warned of, or that it pasted.
int Paste()
{
    QWidget window;
    window.show();
    rollograph::app::Services services;
    apptest::CollectReports(services);
    services.dialogs.warn = [](QWidget*, const QString&, const QString& text) {
        std::printf("warned: %s\n", qPrintable(text));
        std::fflush(stdout);
    };
    // The windows' events go on while the paste waits for the clipboard.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(50);
    bool pasted = false;
    rollograph::app::ReplayTask* task = rollograph::app::PasteFigure(
        services, &window,
        [&pasted](rollograph::Session&, const rollograph::Recipe& recipe) { pasted = recipe.commands.size() == 2; });
    const int ticksInPaste = ticks;
    if (task && !QTest::qWaitFor([task = QPointer<rollograph::app::ReplayTask>(task)] { return !task; }, 60000))
        std::printf("still pasting\n");
    if (pasted) std::printf("pasted\n");
    std::printf("events handled meanwhile: %d\n", int(ticks > ticksInPaste));
    std::fflush(stdout);
    return 0;
}

// The clipboard's bytes as the worker reads them: how many, and whether all are the held text's.
int Read()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    std::string why;
    const std::optional<std::string> bytes = rollograph::app::ReadX11Clipboard(
        rollograph::app::DisplayName(x11 ? x11->display() : nullptr), rollograph::kMaxFigureFileBytes, 5000, why);
    if (bytes)
        std::printf("read %zu bytes, all 'x': %d\n", bytes->size(),
                    int(bytes->find_first_not_of('x') == std::string::npos));
    else
        std::printf("refused: %s\n", why.c_str());
    std::fflush(stdout);
    return 0;
}

const bool registered = apptest::RegisterScenario("hold-the-clipboard", HoldTheClipboard) &&
                        apptest::RegisterScenario("paste", Paste) && apptest::RegisterScenario("read", Read);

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

// This test program on the X server as another program that holds the clipboard.
class Owner {
public:
    Owner(const XServer& server, qsizetype bytes)
    {
        QProcessEnvironment environment = server.Environment();
        if (bytes > 0) environment.insert(QStringLiteral("ROLLOGRAPH_CLIPBOARD_BYTES"), QString::number(bytes));
        process_.setProgram(QCoreApplication::applicationFilePath());
        process_.setArguments({ QStringLiteral("--child=hold-the-clipboard") });
        process_.setProcessEnvironment(environment);
        process_.start();
    }
    ~Owner()
    {
        Resume();
        process_.kill();
        process_.waitForFinished(5000);
    }
    // Once it holds the clipboard.
    bool Holding()
    {
        const auto line = [this] {
            return process_.canReadLine() || (process_.waitForReadyRead(100) && process_.canReadLine());
        };
        return QTest::qWaitFor(line, 30000) && process_.readLine() == QByteArray("holding\n");
    }
    // Stopped, it holds the clipboard and never answers.
    void Stop() { ::kill(pid_t(process_.processId()), SIGSTOP); }
    void Resume() { ::kill(pid_t(process_.processId()), SIGCONT); }

private:
    QProcess process_;
};

// From another program the recipe comes as the text it copied, read on a worker over a
// connection of its own; text beyond a figure file's limit is refused as offered, and text
// sent in pieces comes whole. A program that never answers ends the paste with a warning while
// the windows go on.
TEST(PasteFigure, AnotherProgramsClipboardIsReadOnAWorker)
{
    ASSERT_TRUE(registered);
    const XServer server;
    if (!server.Valid()) GTEST_SKIP() << "no X server (Xvfb) to run on";
    const struct {
        const char* name;
        qsizetype bytes;  // 0: a recipe
        bool stopped;
        const char* scenario;
        const char* output;
    } rows[] = {
        { "a recipe", 0, false, "paste", "pasted\n" },
        // Beyond the largest property the X server takes in one request.
        { "text in pieces", 20'000'000, false, "read", "read 20000000 bytes, all 'x': 1\n" },
        { "text too large", 70'000'000, false, "read", "refused: it is larger than 64 MiB\n" },
        { "text too large, pasted", 70'000'000, false, "paste",
          "warned: Could not paste the figure on the clipboard: it is larger than 64 MiB.\n" },
        { "an owner that never answers", 0, true, "paste",
          "warned: Could not paste the figure on the clipboard: the program that copied to it did not answer.\n"
          // The wait was the worker's: the windows handled their events meanwhile.
          "events handled meanwhile: 1\n" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Owner owner(server, row.bytes);
        ASSERT_TRUE(owner.Holding());
        if (row.stopped) owner.Stop();
        const apptest::ChildRun run = apptest::RunChild(row.scenario, 60000, server.Environment());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        EXPECT_TRUE(run.output.startsWith(QString::fromLatin1(row.output))) << run.output.toStdString();
    }
}

} // namespace
