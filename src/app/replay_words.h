#pragma once
// Undo and redo as the desktop program runs them: the words of the recipe to go back to,
// replayed into a fresh session on a worker thread with progress and Cancel (app/replay_task.h),
// handed over once the replay has finished.

#include "app/replay_task.h"
#include "core/recipe/command.h"
#include "core/recipe/session.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace rollograph::app {

// Replays `words` in a fresh session; once it has ended without fault, `done` runs on the
// task's thread with the session. Cancelled or failed, nothing more happens: the words ran on
// this program's panel before, so a fault means the replay was stopped. The progress dialog,
// titled `title` and labelled `doing`, comes over `parent`, which owns the task.
using WordsDone = std::function<void(Session& session)>;
ReplayTask* ReplayWords(std::vector<Command> words, const QString& title, const QString& doing, QWidget* parent,
                        WordsDone done);

} // namespace rollograph::app
