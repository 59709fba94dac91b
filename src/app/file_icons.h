#pragma once
// Icons and type names for the file dialogs that never look inside a file. Qt's own dialog
// asks its icon provider about every file it lists or completes, on the UI thread, and the
// standard provider guesses the type from the file's first bytes: a file that blocks when read
// (a FIFO, or /proc/kmsg as root) would freeze the program. This one goes by the kind and the
// name alone.

#include <QFileIconProvider>

namespace rollograph::app {

class PlainFileIcons final : public QFileIconProvider {
public:
    // The standard icon of the entry's kind (folder, drive, file), from the style.
    QIcon icon(const QFileInfo& info) const override;
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    // "Folder", or the description of the type that the file name's suffix tells ("PNG image").
    QString type(const QFileInfo& info) const override;
};

// The one provider that every file dialog of the program is given; it lives for the whole run.
PlainFileIcons* FileIcons();

} // namespace rollograph::app
