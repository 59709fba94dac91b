#pragma once
// "Open Figure": a figure file the program saved (PNG, SVG, PDF, GIF, WebM, MP4) or a plain
// recipe, read back and replayed into a windowless session on a worker thread, with progress
// and Cancel; the file is read and checked on that thread too (app/io/picture_files.h), so
// that a slow or hostile file never holds the windows. The live panel is untouched until the
// replay has finished; then the caller takes the session's state over. The file dialog and the
// warnings go through the shell's services (app/services.h), as saving's do.

#include "app/picture.h"
#include "app/replay_task.h"
#include "app/services.h"
#include "core/recipe/recipe.h"
#include "core/recipe/session.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QWidget;

namespace rollograph::app {

// The title of the open dialog, the progress and the warnings.
QString OpenFigureTitle();
// The open dialog's name filters, separated by ";;".
QString FigureFilter();

// Asks for a file to open over `parent` (services.dialogs.openFile; the standard one is a
// QFileDialog in the picture folder, one at a time, opened) and calls `answer` exactly once, now
// or later, unless `parent` is destroyed first; an empty path means the user cancelled.
void AskForFigure(Services& services, QWidget* parent, SaveAnswer answer);

// The local file of a drop that carries exactly one local file URL; empty for any other drop.
QString DroppedFigurePath(const QMimeData* data);
// A window's drag handlers: a drag of one local file is taken; its drop gives the file, and
// any other drop nothing.
void AcceptFigureDrag(QDragEnterEvent* event);
QString TakeFigureDrop(QDropEvent* event);

// `Could not open "PATH": WHY.`, the path quoted (app/error_report.h).
QString OpenFailure(const QString& path, const QString& why);

// Reads the recipe in the figure file at `path` and replays it in a fresh session, both as a
// task on a worker thread, its progress and Cancel over `parent`, which owns the task. No pass
// counts the frames first: the bar's total grows as each animation starts (EstimatingProgress
// in app/replay_task.h) and ends at the figure's frames. Once the replay has ended without
// fault, `done` runs on the task's thread with the session and the recipe; a fault (a file that
// cannot be read or holds no valid recipe, a word whose frame never comes) goes to `failed`
// with its reason ("line N: ..."); a cancelled replay calls neither. The task is the one
// opening under way (WorkKind::OpenFigure) while it runs.
using FigureDone = std::function<void(Session& session, const Recipe& recipe)>;
using FigureFailed = std::function<void(const QString& why)>;
ReplayTask* ReplayFigure(Services& services, const QString& path, QWidget* parent, FigureDone done,
                         FigureFailed failed);

// The task behind ReplayFigure and Paste Figure: `read` gets the recipe on the worker (nothing,
// with its reason, when there is none), the replay follows, its progress as ReplayFigure's;
// `title` and `doing` label the progress. `done` and `failed` as for ReplayFigure.
using RecipeRead = std::function<std::optional<Recipe>(std::string& why)>;
ReplayTask* ReplayRecipe(RecipeRead read, const QString& title, const QString& doing, QWidget* parent, FigureDone done,
                         FigureFailed failed);

} // namespace rollograph::app
