#pragma once
// "Save Picture": the plane's picture saved to a file in any of the picture formats
// (app/save_formats.h). What is saved is a snapshot of the bitmap taken when the user confirms
// the save dialog (during an animation, the frame standing then), with the recipe that draws
// it again: PNG keeps the pixels and the recipe in a text chunk, the vector formats are drawn
// from the recipe as figures.
//
// Saving never waits in a loop of its own: the file dialog and a failure's warning are opened
// and answer later, and the vector formats, whose replay can take long, are drawn on a worker
// thread with progress and Cancel, so the windows and an animation go on meanwhile. The dialog
// and the warning go through the shell's services (app/services.h), where tests answer them
// instead of showing a window; dialogs, progress and warnings come over the window the save
// started from.

#include "app/picture_snapshot.h"
#include "app/services.h"

#include <QString>

class QWidget;

namespace rollograph::app {

// The title of the save dialog and of its warnings.
QString SavePictureTitle();

// "Save Picture": asks for a file over `parent` (the dialog offers Page Setup… too),
// proposing `stem` (a name from the figure) with the suffix of the last format saved in a free
// name of the picture folder; once the file is chosen takes the snapshot from `take` and the
// page setup remembered then, and writes there in the format of the file name's suffix. A
// failure is warned of over `parent`, naming the file and the reason; once the standard
// warning is closed the dialog asks again, the name kept. PNG is written at once;
// the vector formats are replayed on a worker thread with progress (a bar when the snapshot's
// frames are known) and Cancel over `parent`, the file replaced only once complete, and a
// cancelled save leaves it as it was; one estimated past 20 MB is confirmed first
// (app/large_file.h). One of those runs at a time (WorkKind::SavePicture): while it does,
// another save is refused. Returns at once when the asker does.
void SavePicture(Services& services, QWidget* parent, SnapshotSource take,
                 const QString& stem = QStringLiteral("rollograph"));
// The same for a snapshot taken already.
void SavePicture(Services& services, QWidget* parent, PictureSnapshot snapshot);

} // namespace rollograph::app
