/*
 * Picks the folder the file dialogs start in and reads and writes single settings as text. The
 * last folder is held in memory, filled from the settings file at its first use.
 */
#include "app/save_places.h"

#include "app/settings_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <memory>

namespace rollograph::app {
namespace {

const QString kFolderKey = QStringLiteral("Saving/folder");

// The folder of the last picture saved or figure opened, in this run or, before, in the last.
QString& LastFolder()
{
    static QString folder = StoredSetting(kFolderKey);
    return folder;
}

bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

} // namespace

QString PictureFolder()
{
    // Checked again at each call, since the folder may have been deleted or unmounted since it was
    // remembered.
    if (IsFolder(LastFolder())) return LastFolder();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (IsFolder(pictures)) return pictures;
    return QDir::homePath();
}

QString RememberPictureFolder(const QString& path)
{
    // Memory first: if the settings file cannot be written, this run still uses the new folder.
    LastFolder() = QFileInfo(path).absolutePath();
    return RememberSetting(kFolderKey, LastFolder());
}

QString StoredSetting(const QString& key)
{
    QString why;
    const std::unique_ptr<QSettings> stored = ReadSettings(why);
    return stored ? stored->value(key).toString() : QString();
}

QString RememberSetting(const QString& key, const QString& value)
{
    return WriteSettings([&](QSettings& stored) { stored.setValue(key, value); });
}

} // namespace rollograph::app
