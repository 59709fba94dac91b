#pragma once
// The window that a dialog, a progress or a warning comes over: the one the user's action
// started from while it is on screen, else the program's other window.

class QWidget;

namespace rollograph::app {

// `from`'s window while it is shown and not minimised; else the other of the control panel
// and the plane while that one is; else `from`'s window. Null gives null.
QWidget* DialogParent(QWidget* from);

} // namespace rollograph::app
