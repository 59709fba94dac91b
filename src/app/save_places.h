#pragma once
// Where saving and opening start, and the settings that remember it between runs
// (app/settings_file.h).

#include <QString>

namespace rollograph::app {

// Where the save and open dialogs start: the folder of the last picture or animation saved or
// figure opened, in this run or the last, while it exists, else the user's pictures folder while
// it exists, else the home folder.
QString PictureFolder();
// Remembers the folder of `path`, a file just saved or a figure just opened: kept for this run
// at once and written to the settings file: an empty string, or why the settings file was not
// written.
QString RememberPictureFolder(const QString& path);

// A setting of the settings file as text; empty when missing or unreadable.
QString StoredSetting(const QString& key);
// Writes one setting; an empty string or why the settings file was not written.
QString RememberSetting(const QString& key, const QString& value);

} // namespace rollograph::app
