/*
 * Answers a file dialog's questions about an entry from its QFileInfo and its name, so listing a
 * folder opens none of the files in it.
 */
#include "app/file_icons.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeDatabase>

namespace rollograph::app {

QIcon PlainFileIcons::icon(const QFileInfo& info) const
{
    // A root is a directory too, so this test must come before isDir(), or "/" would get the
    // folder's icon.
    if (info.isRoot()) return icon(Drive);
    if (info.isDir()) return icon(Folder);
    return icon(File);
}

QString PlainFileIcons::type(const QFileInfo& info) const
{
    if (info.isDir()) return QCoreApplication::translate("FileIcons", "Folder");
    // The name alone: no byte of the file is read.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    // A name that matches no known pattern gives the default type, shown as plain "File".
    return mime.isDefault() ? QCoreApplication::translate("FileIcons", "File") : mime.comment();
}

PlainFileIcons* FileIcons()
{
    static PlainFileIcons icons;
    return &icons;
}

} // namespace rollograph::app
