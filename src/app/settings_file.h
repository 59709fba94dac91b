#pragma once
// The program's settings file, rollograph/rollograph.conf in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config), in QSettings' INI format. It is read only when it is a
// regular file of at most kMaxSettingsBytes (checked first without opening it, so that a FIFO
// or a device there never blocks the windows), and every write is checked: a failure is said,
// naming the file.

#include <QSettings>
#include <QString>

#include <functional>
#include <memory>

namespace rollograph::app {

inline constexpr qint64 kMaxSettingsBytes = 1 << 20;

// The settings file's whole path.
QString SettingsFilePath();

// The settings as stored, for reading: an empty set when there is no file yet; null when the
// file cannot be read, and `why` says so, naming it ("the settings file \"…\" is not a regular
// file").
std::unique_ptr<QSettings> ReadSettings(QString& why);

// Changes the stored settings through `change` and writes them back at once. Returns an empty
// string on success, else the reason, naming the file.
QString WriteSettings(const std::function<void(QSettings&)>& change);

} // namespace rollograph::app
