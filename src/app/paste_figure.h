#pragma once
// "Paste Figure" (Ctrl+V): the figure on the clipboard, opened as Open Figure opens a file. The
// clipboard holds a recipe as text, or a picture the program saved (PNG bytes, or an image
// whose rollograph-recipe text came along); its bytes are read within the same limits as a
// file, and replayed on a worker thread. Another program's clipboard on X is read on that
// worker too (app/x11_clipboard.h), so that the windows go on however long it takes to answer;
// otherwise the bytes are taken on the UI thread. A fault is a warning naming the clipboard,
// and changes nothing.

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
// may be a request to the program that copied last, which the caller waits for: `data` is asked
// for its formats once and for the bytes of one of them once, and the first that fails ends it.
std::optional<std::string> FigureBytes(const QMimeData* data, QString& why);

// Reads the clipboard's figure and replays it as a task over `parent`, which owns it; `done`
// gets the session once the replay has ended without fault. A fault is warned of over
// `parent`; a fault found before the task starts (the program's own clipboard, or one off X)
// returns null, as when there is nothing to paste.
ReplayTask* PasteFigure(Services& services, QWidget* parent, FigureDone done);

} // namespace rollograph::app
