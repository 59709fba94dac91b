/*
 * Takes the program from its argument line to its exit code. Reading the arguments and answering
 * --help, --version or a refused line need no Qt application; the scaling variables are set before
 * one exists, and RunProgram then builds the windows and runs the event loop. RequestQuit and
 * WorkScope share runningWork and quitRequested: a request made during work is held, and the
 * destructor of the last scope carries it out.
 */
#include "app/application.h"

#include "app/ControlPanel.h"
#include "app/error_report.h"
#include "app/gallery_shell.h"
#include "app/save_formats.h"
#include "app/sheet_document.h"
#include "app/sheet_shell.h"
#include "app/sheet_window.h"
#include "core/recipe/near_miss.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace rollograph::app {
namespace {

// The number of WorkScope objects alive. It is a count and not a flag because scopes can overlap,
// and a plain int, so scopes and RequestQuit belong on one thread.
int runningWork = 0;
// Set by a RequestQuit that found work running, and cleared when the last scope acts on it.
bool quitRequested = false;

// A variable that is set but empty counts as not set: "DISPLAY=" names no display.
bool Set(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

} // namespace

// The literals are joined at compile time, so ROLLOGRAPH_VERSION has to be a string literal
// itself.
QString VersionText() { return QStringLiteral("rollograph " ROLLOGRAPH_VERSION); }

// Translated once a catalogue is installed (the About box); --help answers before that, in English.
QString Description()
{
    return QCoreApplication::translate("About", "Animate a two-stage rolling-circle mechanism and draw the trace of its pen.");
}

QString HelpText()
{
    // %1 is the one-line description and %2 the list of picture formats, filled together at the
    // end. A percent sign followed by a digit anywhere else in this text would be read as a
    // placeholder too.
    return QStringLiteral(
        "Usage: rollograph [OPTION]... [FILE]\n"
        "%1\n"
        "\n"
        "Two windows open. The drawing plane (\"Vantorel\") shows the 500 x 500 picture pixel\n"
        "for pixel; closing it ends the program. The control panel holds the world window\n"
        "(x and y ranges), the course radius R and the number of turns, radius, speed and\n"
        "turning sense of circle 1 and circle 2, the pen length, and a slider for the pace.\n"
        "With FILE, the figure in it (a picture or recipe saved by Rollograph) opens once the\n"
        "windows are up, as \"Open Figure\" opens it; a sheet (FILE ending in .rgsheet) opens\n"
        "in the Sheet.\n"
        "\n"
        "Click \"Setting\" to draw the course and the wheels with the values typed, then\n"
        "\"Start\" to roll them along and trace the pen; Escape stops the animation where it\n"
        "stands; \"Exit\" or Ctrl+Q ends the program at once.\n"
        "Clicking \"1. Circ Out\", \"2. Circ In\" or a \" +\" sign switches that circle\n"
        "inside or outside, or its turning sense; so do Ctrl+1 and Ctrl+2 (inside or outside)\n"
        "and Ctrl+3 and Ctrl+4 (turning sense). The context menu of either window (Shift+F10)\n"
        "holds those switches too; it saves the picture (Ctrl+S) in the formats below,\n"
        "copies it (Ctrl+C), opens a saved figure (Ctrl+O) or the one on the\n"
        "clipboard (Ctrl+V), undoes and redoes steps (Ctrl+Z; Ctrl+Shift+Z or Ctrl+Y), sets\n"
        "up the page, previews and prints the figure at its size (Ctrl+P), gives its plot\n"
        "statistics, puts the number of turns after which the figure closes into \"No. of\n"
        "Turn\" (the field's tooltip tells it), brings back a closed control panel and shows\n"
        "the version and licence (About Rollograph).\n"
        "\"Save Animation...\" (Ctrl+Shift+S) saves the drawing as it happens: an animated\n"
        "GIF, a WebM or MP4 video, or an animated SVG.\n"
        "\"Add to Sheet\" (Ctrl+D) puts the figure on the Sheet, a window of its own that lays\n"
        "several figures out on one page, each in a pen of its own; \"Show Sheet\" brings it up.\n"
        "Pictures are saved as %2.\n"
        "\n"
        "Every picture saved or copied carries its recipe: the steps that draw it again.\n"
        "Opening the figure, or dropping its file on either window, replays the recipe\n"
        "and brings back the picture and every field as they stood; \"Start\" goes on.\n"
        "rollograph-trace --from FILE does the same without windows.\n"
        "\n"
        "The user's manual, Markdown files in /usr/share/doc/rollograph/manual (index.md\n"
        "is its contents), opens in the window \"Rollograph Help\" with F1 in any window\n"
        "or dialog, at the section of the window with the focus.\n"
        "\n"
        "Both windows keep their designed sizes in device pixels whatever the screen's\n"
        "density; Qt's scaling variables such as QT_SCALE_FACTOR are ignored.\n"
        "\n"
        "Options:\n"
        "  -h, --help               display this help and exit\n"
        "      --version            output version information and exit\n"
        "  -platform NAME           the Qt platform to show the windows on (xcb, wayland,\n"
        "                           offscreen); QT_QPA_PLATFORM does the same\n"
        "  -display DISPLAY         the X display to use instead of $DISPLAY\n"
        "  -style NAME              the Qt widget style\n"
        "\n"
        "Exit status:\n"
        "  0   the program ended through \"Exit\" or by closing the drawing plane, or an\n"
        "      information option answered\n"
        "  1   there is no display to show the windows on\n"
        "  2   an unknown option, or more than one FILE\n"
        "\n"
        "Examples:\n"
        "  $ rollograph\n"
        "  $ rollograph figure.png\n"
        "  $ rollograph -platform offscreen --version\n")
        .arg(Description(), PictureFormatNames(QStringLiteral(" or ")));
}

QString UsageLine() { return QStringLiteral("usage: rollograph [OPTION]... [FILE]   (--help for the options)"); }

// Goes through the whole line even after an error, so that a later --help is still seen, and keeps
// the first error only. For "a.png b.png --help" the file is a.png, the error names both files,
// and help is set.
Arguments ReadArguments(int argc, char** argv)
{
    // Qt's own options, taken by QApplication: those that take a value, then those that do not.
    static const QStringList withValue = { "platform", "platformpluginpath", "platformtheme", "plugin", "display",
                                           "style", "stylesheet", "qwindowgeometry", "qwindowtitle", "qwindowicon",
                                           "session", "geometry", "title", "name", "qmljsdebugger" };
    // Both lists hold names without dashes, as they are compared with the name cut out of the
    // argument below.
    static const QStringList alone = { "reverse", "nograb", "dograb", "sync", "widgetcount" };
    Arguments arguments;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // A lone "-" is taken as a file name, and after "--" so is everything else: "-- -x.png"
        // opens the file "-x.png".
        if (optionsEnd || !arg.startsWith(QLatin1Char('-')) || arg == QStringLiteral("-")) {
            // The first file stays when a second one comes, so the message can quote both. An
            // empty argument leaves the file empty and does not count as a first one.
            if (!arguments.file.isEmpty() && arguments.error.isEmpty())
                arguments.error = QStringLiteral("more than one file: '%1' and '%2'").arg(Quoted(arguments.file), Quoted(arg));
            if (arguments.file.isEmpty()) arguments.file = arg;
            continue;
        }
        if (arg == QStringLiteral("--")) {
            optionsEnd = true;
            continue;
        }
        if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h")) {
            arguments.help = true;
            continue;
        }
        if (arg == QStringLiteral("--version")) {
            arguments.version = true;
            continue;
        }
        // Qt takes "-name" and "--name" alike, the value as the next argument or after "=".
        const QString name = arg.mid(arg.startsWith(QStringLiteral("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
        if (withValue.contains(name)) {
            // "-style fusion" takes two arguments and "-style=fusion" one. Without this step the
            // value would be read as the FILE. If the value is missing at the end of the line, the
            // index just passes argc and the loop ends.
            if (!arg.contains(QLatin1Char('='))) ++i;
            continue;
        }
        if (alone.contains(name)) continue;
        // The plain forms were matched above, so what comes here is a form such as "--version=2",
        // whose name without the value is "version".
        if (arguments.error.isEmpty() && (name == QStringLiteral("help") || name == QStringLiteral("version"))) {
            arguments.error = QStringLiteral("option '--%1' takes no value").arg(name);
            continue;
        }
        if (arguments.error.isEmpty()) {
            // Only the options that the help text lists are offered as suggestions, not every name
            // that Qt takes.
            static const std::vector<std::string_view> known = { "--help", "-h", "--version", "-platform", "-display",
                                                                 "-style" };
            // The value is cut off before the comparison: "--plaform=xcb" is quoted and matched as
            // "--plaform". The bytes need a variable of their own, because the string_view passed
            // on below points into them.
            const QByteArray typed = arg.section(QLatin1Char('='), 0, 0).toUtf8();
            arguments.error = QStringLiteral("unknown option '%1'%2")
                                  .arg(Quoted(QString::fromUtf8(typed)),
                                       QString::fromStdString(DidYouMean(std::string_view(typed.constData(), std::size_t(typed.size())), known)));
        }
    }
    return arguments;
}

std::optional<int> AnswerInformationOptions(const Arguments& arguments)
{
    if (arguments.help || arguments.version) {
        // Help wins when both options are given. The help text ends with its own line break; the
        // version text gets one here.
        const QByteArray text = (arguments.help ? HelpText() : VersionText() + QLatin1Char('\n')).toLocal8Bit();
        std::fputs(text.constData(), stdout);
        std::fflush(stdout);
        return 0;
    }
    if (!arguments.error.isEmpty()) {
        std::fprintf(stderr, "rollograph: %s\n%s\n", qPrintable(arguments.error), qPrintable(UsageLine()));
        return 2;
    }
    // No value means go on, which differs from 0: that is an exit code, for an option already
    // answered.
    return std::nullopt;
}

void UseDevicePixels()
{
    // This turns off the scaling by the screen's density. A factor given in one of the other
    // variables could still apply, so those are removed and not just overridden. The changes also
    // reach any process started from this one.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    for (const char* variable : { "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                                  "QT_SCALE_FACTOR_ROUNDING_POLICY" })
        qunsetenv(variable);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void UseProgramIcon() { QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/rollograph.svg"))); }

bool DisplayNamed(int argc, char** argv)
{
    // One of these is enough, and its value is not tried: a display that is named but cannot be
    // reached still gives true.
    if (Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM")) return true;
    // The bound i + 1 < argc makes "-platform" count only when an argument follows it as the name.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
    return false;
}

QString NoDisplayMessage()
{
    return QStringLiteral(
        "rollograph: no display to show the windows on. Run it in a desktop session, or set "
        "DISPLAY (X11) or WAYLAND_DISPLAY, or QT_QPA_PLATFORM (offscreen runs it without a screen).");
}

void RequestQuit()
{
    // Leaving the loop at once would let RunProgram destroy the windows while work that uses them
    // is still going on.
    if (runningWork > 0)
        quitRequested = true;
    else
        QCoreApplication::exit(0);
}

WorkScope::WorkScope() { ++runningWork; }

WorkScope::~WorkScope()
{
    // The decrement stands first because && would skip it if the flag were tested before it. With
    // two scopes alive the first to end takes the count from 2 to 1 and leaves the request
    // waiting; the second reaches 0 and quits.
    if (--runningWork == 0 && quitRequested) {
        // Cleared before the exit, so that another RunProgram in the same process does not start
        // with an old request.
        quitRequested = false;
        QCoreApplication::exit(0);
    }
}

int RunProgram(Services& services, const QString& file)
{
    // The panel's construction runs its creation handler, which creates the plane; the plane
    // is the main window, whose closing ends the loop below.
    auto* panel = new TControl_Panel(services);
    {
        // The Sheet goes before the panel whose figures it takes.
        SheetShell sheet(services, *panel);
        // Declared after the sheet it refers to, so it is destroyed before it. The order of
        // destruction is gallery, sheet, then the panel that both refer to.
        GalleryShell gallery(services, *panel, sheet);
        // Once the event loop runs: the opening's progress and warnings come over a window on
        // screen. A sheet is told by its name, as the desktop tells it: a file is read only off
        // the UI thread, so its content cannot choose the window that reads it.
        if (!file.isEmpty()) {
            // Made absolute now, so that a later change of the working directory cannot point the
            // delayed opening at another file.
            const QString path = QFileInfo(file).absoluteFilePath();
            // "Page.RGSHEET" is a sheet too. Each timer has the object it works on as its context,
            // so the call is dropped if that object is gone first.
            if (path.endsWith(QStringLiteral(".rgsheet"), Qt::CaseInsensitive))
                QTimer::singleShot(0, &sheet, [&sheet, path] {
                    // Shown first, because OpenPath takes this window as its owner.
                    SheetWindow& window = sheet.Show();
                    sheet.Document().OpenPath(&window, path);
                });
            else
                QTimer::singleShot(0, panel, [panel, path] { panel->OpenFigureFile(path); });
        }
        // Runs inside the block, so the sheet that the timer's function holds by reference is
        // still alive when it is called.
        QApplication::exec();
    }
    // The panel has no parent to delete it. It goes here, after both shells and while the caller's
    // QApplication still exists.
    delete panel;
    return 0;
}

} // namespace rollograph::app
