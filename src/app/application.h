#pragma once
// The program's start and end, shared by main() and the window tests.

#include <QString>

namespace rollograph::app {

// Whether Qt has a display to put the windows on: an X display, a Wayland display, or a
// platform named in QT_QPA_PLATFORM or on the command line (-platform NAME). Without one,
// starting the windows would abort the process.
bool DisplayNamed(int argc, char** argv);

// The message main() prints when there is no display.
QString NoDisplayMessage();

// Creates the control panel (whose construction creates the drawing plane), runs the event
// loop until the program is asked to end, and returns the process's exit code, 0. A
// QApplication must exist.
int RunProgram();

} // namespace rollograph::app
