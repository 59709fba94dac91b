#pragma once
// "Paste Figure" (Ctrl+V): the figure on the clipboard, opened as Open Figure opens a file. The
// clipboard holds a recipe as text, or a picture the program saved (PNG bytes, or an image
// whose rollograph-recipe text came along); its bytes are taken on the UI thread and read,
// within the same limits as a file, and replayed on a worker thread. A fault is a warning
// naming the clipboard, and changes nothing.

#include "app/open_figure.h"
#include "app/replay_task.h"

#include <QString>

#include <optional>
#include <string>

class QMimeData;
class QWidget;

namespace rollograph::app {

// The title of the progress and the warnings.
QString PasteFigureTitle();

// The bytes of the figure that `data` holds: its text when it has one, else the PNG bytes of
// its image, else the recipe text that came along with its image. Nothing, and `why`, when it
// holds none of these or more than a figure file may hold. Each question to a clipboard's data
// is a request to the program that copied last, which the windows wait for (on X11 up to Qt's
// clipboard timeout, 5 s, when it never answers): `data` is asked for its formats once and for
// the bytes of one of them once, and the first that fails ends it. Text offered as UTF-8 comes
// as it is; plain text Qt's X11 clipboard turns into a string and back first (some three times
// its size at the peak, before the size can be checked).
std::optional<std::string> FigureBytes(const QMimeData* data, QString& why);

// Reads the clipboard's figure and replays it as a task over `parent`, which owns it; `done`
// gets the session once the replay has ended without fault. A fault is warned of over
// `parent`; then, as when there is nothing to paste, returns null.
ReplayTask* PasteFigure(QWidget* parent, FigureDone done);

} // namespace rollograph::app
