#pragma once
// "Open Figure": a figure file the program saved (PNG, SVG, PDF) or a plain recipe, read back
// and replayed into a windowless session on a worker thread, with progress and Cancel. The
// live panel is untouched until the replay has finished; then the caller takes the session's
// state over. The file dialog and the warnings go through replaceable functions, as saving's do.

#include "app/picture.h"
#include "app/replay_task.h"
#include "core/recipe/recipe.h"
#include "core/recipe/session.h"

#include <QString>

#include <functional>
#include <optional>

class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QWidget;

namespace rollograph::app {

// The title of the open dialog, the progress and the warnings.
QString OpenFigureTitle();
// The open dialog's name filters, separated by ";;".
QString FigureFilter();

// Asks for a file to open, with `filter` the name filters separated by ";;", and calls `answer`
// exactly once, now or later, unless `parent` is destroyed first; an empty path means the user
// cancelled. The standard one opens a QFileDialog over `parent` and returns at once.
using OpenFileAsker = std::function<void(QWidget* parent, const QString& caption, const QString& filter,
                                         SaveAnswer answer)>;
// An empty function restores the standard one.
void SetOpenFileAsker(OpenFileAsker asker);
// Asks through the current asker.
void AskForFigure(QWidget* parent, SaveAnswer answer);

// The local file of a drop that carries exactly one local file URL; empty for any other drop.
QString DroppedFigurePath(const QMimeData* data);
// A window's drag handlers: a drag of one local file is taken; its drop gives the file, and
// any other drop nothing.
void AcceptFigureDrag(QDragEnterEvent* event);
QString TakeFigureDrop(QDropEvent* event);

// Reads the recipe in the figure file at `path` (at most kMaxFigureFileBytes). On failure
// nothing, and `why` says what is wrong, to follow the file's name in a message.
std::optional<Recipe> ReadFigureFile(const QString& path, QString& why);

// `Could not open "PATH": WHY.`
QString OpenFailure(const QString& path, const QString& why);

// Replays `recipe` in a fresh session as a task on a worker thread, its progress and Cancel
// over `parent`, which owns the task. Once the replay has ended without fault, `done` runs on
// the task's thread with the session and the recipe; a fault (a word whose frame never comes)
// goes to `failed` with its reason ("line N: ..."); a cancelled replay calls neither.
using FigureDone = std::function<void(Session& session, const Recipe& recipe)>;
using FigureFailed = std::function<void(const QString& why)>;
ReplayTask* ReplayFigure(Recipe recipe, const QString& path, QWidget* parent, FigureDone done, FigureFailed failed);

} // namespace rollograph::app
