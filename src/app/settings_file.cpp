/*
 * Checks the settings file by its metadata before QSettings is allowed to open it, for reading and
 * writing alike. Refusals come back as text naming the file, so callers can show them to the user.
 * A file that does not exist yet is no error: reading then gives an empty set and writing creates
 * it.
 */
#include "app/settings_file.h"

#include "app/error_report.h"
#include "core/numbers/size_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace rollograph::app {

namespace {

// Why the file at `path` is not one to read, or empty. stat() alone: nothing is opened.
QString Unreadable(const QString& path)
{
    const QFileInfo file(path);
    // A dangling symbolic link counts as not existing, so it is tested for separately; it then
    // fails isFile() below and is refused.
    if (!file.exists() && !file.isSymLink()) return QString();
    const QString quoted = QuotedPath(path);
    if (file.isDir()) return QCoreApplication::translate("SettingsFile", "the settings file \"%1\" is a folder").arg(quoted);
    if (!file.isFile()) return QCoreApplication::translate("SettingsFile", "the settings file \"%1\" is not a regular file").arg(quoted);
    // A file of exactly 1048576 bytes still passes; one byte more is refused.
    if (file.size() > kMaxSettingsBytes)
        return QCoreApplication::translate("SettingsFile", "the settings file \"%1\" is larger than %2")
                   .arg(quoted, QString::fromStdString(SizeText(static_cast<std::size_t>(kMaxSettingsBytes))));
    return QString();
}

} // namespace

QString SettingsFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("rollograph/rollograph.conf"));
}

std::unique_ptr<QSettings> ReadSettings(QString& why)
{
    const QString path = SettingsFilePath();
    why = Unreadable(path);
    if (!why.isEmpty()) return nullptr;
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (settings->status() != QSettings::NoError) {
        why = QCoreApplication::translate("SettingsFile", "the settings file \"%1\" cannot be read").arg(QuotedPath(path));
        return nullptr;
    }
    return settings;
}

QString WriteSettings(const std::function<void(QSettings&)>& change)
{
    const QString path = SettingsFilePath();
    if (const QString why = Unreadable(path); !why.isEmpty()) return why;
    const QFileInfo folder(QFileInfo(path).absolutePath());
    // A missing folder passes, as QSettings creates it when writing.
    if (folder.exists() && !folder.isDir())
        return QCoreApplication::translate("SettingsFile", "the settings file \"%1\" cannot be written: \"%2\" is not a folder")
            .arg(QuotedPath(path), QuotedPath(folder.filePath()));
    QSettings settings(path, QSettings::IniFormat);
    change(settings);
    // Writes now, so that status() covers the write. Left to the destructor, a failure would come
    // too late to be returned.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return QCoreApplication::translate("SettingsFile", "the settings file \"%1\" cannot be written").arg(QuotedPath(path));
    return QString();
}

} // namespace rollograph::app
