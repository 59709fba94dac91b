#pragma once
// "Save Animation…": the animation of the figure on the plane, from its recipe, to a GIF, a
// WebM or MP4 video or an animated SVG (core/animation/animation_export.h), chosen in a save
// dialog by filter or by the file name's extension, with a "Duration" (as the slider paced it,
// or capped) and, for the pictures and videos, a "Scale". The replay and the encoding run on a
// worker thread with progress and Cancel (app/replay_task.h), the file written atomically and
// streamed to the disk (app/io/animation_file.h); a failure warns naming the file and the
// reason, and leaves what was there before. The dialog is opened, never run in a loop of its
// own, so that an animation's wait goes on around it; tests answer it through the shell's
// services (app/services.h).

#include "app/services.h"
#include "core/animation/animation_export.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace rollograph::app {


// What the dialog asks: the file, its format and how the animation is paced and sized.
struct AnimationRequest {
    QString path;
    AnimationFormat format = AnimationFormat::Gif;
    AnimationOptions options;
};

// The formats as the dialog's filters offer them; the first is the default.
struct AnimationFilter {
    QString filter;  // "GIF animation (*.gif)"
    AnimationFormat format;
};
const std::vector<AnimationFilter>& AnimationFilters();

// The "Duration" choices: a length cap in seconds, 0 for the pace the slider gave.
struct DurationChoice {
    QString label;  // "As drawn", "10 s"
    double seconds;
};
const std::vector<DurationChoice>& DurationChoices();

// Remembers the format of `path`, an animation just saved, in this run and in the settings file:
// the next save proposes it. An empty string, or why the settings file was not written.
QString RememberAnimationFormat(const QString& path);

// The title of the dialog, the progress and the warnings: "Save Animation".
QString SaveAnimationTitle();

// Asks for a file over `parent` (services.dialogs.animation; the standard one is the save dialog
// with the Duration and Scale choices, one at a time, opened), proposing `stem` (a name from the
// figure) with the extension of the format last saved (in this run or the last) in a free name
// of the picture folder, and saves the animation of `recipe` (the figure's recipe as it stood when the user asked) there on
// a worker thread. Refused with a warning, before asking, when there is no recipe or another
// animation is still being saved (WorkKind::SaveAnimation).
void SaveAnimation(Services& services, QWidget* parent, std::string recipe,
                   const QString& stem = QStringLiteral("rollograph"));

} // namespace rollograph::app
