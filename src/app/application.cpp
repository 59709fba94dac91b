#include "app/application.h"

#include "app/ControlPanel.h"
#include "app/Graph2d_2006.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rollograph::app {
namespace {

int runningWork = 0;
bool quitRequested = false;

bool Set(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

} // namespace

QString VersionText() { return QStringLiteral("rollograph " ROLLOGRAPH_VERSION); }

QString HelpText()
{
    return QStringLiteral(
        "Usage: rollograph [OPTION]...\n"
        "Animate a two-stage rolling-circle mechanism and draw the trace of its pen.\n"
        "\n"
        "Two windows open. The drawing plane (\"Vantorel\") shows the 500 x 500 picture pixel\n"
        "for pixel; closing it ends the program. The control panel holds the world window\n"
        "(x and y ranges), the course radius R and the number of turns, radius, speed and\n"
        "turning sense of circle 1 and circle 2, the pen length, and a slider for the pace.\n"
        "\n"
        "Click \"Setting\" to draw the course and the wheels with the values typed, then\n"
        "\"Start\" to roll them along and trace the pen; \"Exit\" ends the program at once.\n"
        "Clicking \"1. Circ Out\", \"2. Circ In\" or a \" +\" sign switches that circle\n"
        "inside or outside, or its turning sense. The plane's context menu saves the picture\n"
        "(Ctrl+S) as PNG, SVG, PDF, HPGL or G-code, copies it (Ctrl+C), opens a saved figure\n"
        "(Ctrl+O), sets up the page, previews and prints the figure at its size (Ctrl+P),\n"
        "gives its plot statistics, puts the number of turns after which the figure closes\n"
        "into \"No. of Turn\" (the field's tooltip tells it) and brings back a closed control\n"
        "panel.\n"
        "\"Save Animation...\" (Ctrl+Shift+S) saves the drawing as it happens: an animated\n"
        "GIF, a WebM or MP4 video, or an animated SVG.\n"
        "\n"
        "Every picture saved or copied carries its recipe: the steps that draw it again.\n"
        "Opening the figure, or dropping its file on either window, replays the recipe\n"
        "and brings back the picture and every field as they stood; \"Start\" goes on.\n"
        "rollograph-trace --from FILE does the same without windows.\n"
        "\n"
        "Both windows keep their designed sizes in device pixels whatever the screen's\n"
        "density; Qt's scaling variables such as QT_SCALE_FACTOR are ignored.\n"
        "\n"
        "Options:\n"
        "      --help               display this help and exit\n"
        "      --version            output version information and exit\n"
        "  -platform NAME           the Qt platform to show the windows on (xcb, wayland,\n"
        "                           offscreen); QT_QPA_PLATFORM does the same\n"
        "  -display DISPLAY         the X display to use instead of $DISPLAY\n"
        "  -style NAME              the Qt widget style\n"
        "\n"
        "Exit status:\n"
        "  0   the program ended through \"Exit\" or by closing the drawing plane, or an\n"
        "      information option answered\n"
        "  1   there is no display to show the windows on\n");
}

std::optional<int> AnswerInformationOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const bool help = std::strcmp(argv[i], "--help") == 0;
        if (!help && std::strcmp(argv[i], "--version") != 0) continue;
        const QByteArray text = (help ? HelpText() : VersionText() + QLatin1Char('\n')).toLocal8Bit();
        std::fputs(text.constData(), stdout);
        std::fflush(stdout);
        return 0;
    }
    return std::nullopt;
}

void UseDevicePixels()
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    for (const char* variable : { "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                                  "QT_SCALE_FACTOR_ROUNDING_POLICY" })
        qunsetenv(variable);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

bool DisplayNamed(int argc, char** argv)
{
    if (Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM")) return true;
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
    if (runningWork > 0)
        quitRequested = true;
    else
        QCoreApplication::exit(0);
}

WorkScope::WorkScope() { ++runningWork; }

WorkScope::~WorkScope()
{
    if (--runningWork == 0 && quitRequested) {
        quitRequested = false;
        QCoreApplication::exit(0);
    }
}

int RunProgram()
{
    // The panel's construction runs its creation handler, which creates the plane; the plane
    // is the main window, whose closing ends the loop below.
    new TControl_Panel();
    QApplication::exec();
    delete Control_Panel;
    return 0;
}

} // namespace rollograph::app
