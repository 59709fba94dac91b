#pragma once
// "About Rollograph": the program's name and version, what it does in one line, and its
// licence, in a box over the window the user asked from.

#include <QString>

class QWidget;

namespace rollograph::app {

class Services;

// The box's title and its plain text.
QString AboutTitle();
QString AboutText();

// Opens the box (not run: the windows and an animation go on) over `from`'s window
// (Services::DialogParent); asking again while it is open brings it up.
void ShowAbout(Services& services, QWidget* from);

} // namespace rollograph::app
