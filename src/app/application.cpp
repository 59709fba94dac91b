#include "app/application.h"

#include "app/ControlPanel.h"
#include "app/Graph2d_2006.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>

namespace rollograph::app {
namespace {

int runningAnimations = 0;
bool quitRequested = false;

bool Set(const char* variable)
{
    const char* value = std::getenv(variable);
    return value && *value;
}

} // namespace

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
    if (runningAnimations > 0)
        quitRequested = true;
    else
        QCoreApplication::exit(0);
}

AnimationScope::AnimationScope() { ++runningAnimations; }

AnimationScope::~AnimationScope()
{
    if (--runningAnimations == 0 && quitRequested) {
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
