#pragma once
// The program's start and end, shared by main() and the window tests.

#include <QString>

#include <optional>

namespace rollograph::app {

// "rollograph 1.0": the program's name and version, as --version prints it.
QString VersionText();

// What the program does, in one line: "Animate a two-stage rolling-circle mechanism and draw
// the trace of its pen."
QString Description();

// The usage text that --help prints, laid out for help2man: a usage line, a description, and
// the sections "Options:" and "Exit status:".
QString HelpText();

// The program's arguments as main() reads them, before Qt takes its own (-platform NAME, -display
// DISPLAY, -style NAME and the others Qt knows, each with one dash or two).
struct Arguments {
    bool help = false;     // --help or -h
    bool version = false;  // --version
    QString file;          // the figure to open after start-up; empty for none
    QString error;         // why the line is refused: an unknown option, a second file
};
Arguments ReadArguments(int argc, char** argv);

// The one-line synopsis that a usage error shows.
QString UsageLine();

// Answers --help or --version (the text on standard output, exit code 0) and a refused line
// (the reason and the usage line on standard error, exit code 2); help wins over a refusal.
// Otherwise returns nothing and the program goes on. Needs no display and no QApplication.
std::optional<int> AnswerInformationOptions(const Arguments& arguments);

// Makes Qt put one device pixel to each pixel of the windows, whatever the screen's density and
// whatever scale the environment asks for: the windows keep their designed sizes in device
// pixels and the plane shows its picture pixel for pixel. Call before the QApplication exists.
void UseDevicePixels();

// Gives every window of the program, dialogs included, the program's icon (the SVG the
// package installs, built into the program). Once the QApplication exists.
void UseProgramIcon();

// Whether Qt has a display to put the windows on: an X display, a Wayland display, or a
// platform named in QT_QPA_PLATFORM or on the command line (-platform NAME). Without one,
// starting the windows would abort the process.
bool DisplayNamed(int argc, char** argv);

// The message main() prints when there is no display.
QString NoDisplayMessage();

// Asks the program to end, as closing the main window does. While an animation or a picture's
// save runs, the request waits until it has ended, so that the animation finishes its course,
// the file is written and anything they report is still shown; then the event loop of
// RunProgram ends.
void RequestQuit();

// Marks an animation, or a save that runs beside the event loop, as running for as long as it
// lives: a request to quit waits for it.
class WorkScope {
public:
    WorkScope();
    ~WorkScope();
    WorkScope(const WorkScope&) = delete;
    WorkScope& operator=(const WorkScope&) = delete;
};

class Services;

// Creates the control panel (whose construction creates the drawing plane) with `services`,
// opens the figure in `file` once the windows are up, as Open Figure opens one (its progress
// and any warning over the panel), runs the event loop until the program is asked to end, and
// returns the process's exit code, 0. A QApplication must exist.
int RunProgram(Services& services, const QString& file = QString());

} // namespace rollograph::app
