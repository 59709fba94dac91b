#include "app/picture.h"

#include "app/error_report.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

namespace rollograph::app {
namespace {

SaveFileAsker& Asker()
{
    static SaveFileAsker asker;
    return asker;
}

PictureWarner& Warner()
{
    static PictureWarner warner;
    return warner;
}

// The folder of the last picture saved in this run.
QString& LastFolder()
{
    static QString folder;
    return folder;
}

QString AskWithDialog(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
}

void WarnWithBox(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text);
}

bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

} // namespace

QImage PictureImage(const Bitmap& bitmap)
{
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0) return QImage();
    // A view onto the rows (B, G, R per pixel, Stride() apart), then a copy of its own.
    const QImage view(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), QImage::Format_BGR888);
    return view.copy();
}

QString FreePictureName(const QString& folder)
{
    const QDir dir(folder);
    QString path = dir.filePath(QStringLiteral("rollograph.png"));
    for (int n = 2; QFileInfo::exists(path); ++n) path = dir.filePath(QStringLiteral("rollograph-%1.png").arg(n));
    return path;
}

QString PictureFolder()
{
    if (IsFolder(LastFolder())) return LastFolder();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (IsFolder(pictures)) return pictures;
    return QDir::homePath();
}

QString WritePng(const QImage& image, const QString& path)
{
    // The new picture goes to a temporary file beside the old one and takes its name only when
    // complete; a file left uncommitted is removed with the QSaveFile.
    if (image.isNull()) return QStringLiteral("The picture is empty");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        // A failing device says why; the writer's own message then only says "Unknown error".
        return file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
    }
    // The last buffered bytes go out here, where a failure is seen: commit() flushes them while
    // closing and would take the name over a file cut short (a full disk, a size limit).
    if (!file.flush()) return file.errorString();
    if (!file.commit()) return file.errorString();
    return QString();
}

void SetSaveFileAsker(SaveFileAsker asker) { Asker() = std::move(asker); }
void SetPictureWarner(PictureWarner warner) { Warner() = std::move(warner); }

QString SavePictureTitle() { return QStringLiteral("Save Picture"); }

bool SavePicture(QWidget* parent, const Bitmap& bitmap)
{
    // The picture as it stands now, when the user asks: nothing drawn while the dialog is open
    // gets into it.
    const QImage image = PictureImage(bitmap);
    const SaveFileAsker ask = Asker() ? Asker() : SaveFileAsker(AskWithDialog);
    const QString path = ask(parent, SavePictureTitle(), FreePictureName(PictureFolder()),
                             QStringLiteral("PNG images (*.png)"));
    if (path.isEmpty()) return false;

    const QString reason = WritePng(image, path);
    if (reason.isEmpty()) {
        LastFolder() = QFileInfo(path).absolutePath();
        return true;
    }
    const QString text = WithFullStop(QStringLiteral("Could not save the picture to \"%1\": %2")
                                          .arg(QDir::toNativeSeparators(path), reason));
    const PictureWarner warn = Warner() ? Warner() : PictureWarner(WarnWithBox);
    warn(parent, SavePictureTitle(), text);
    return false;
}

void CopyPicture(const Bitmap& bitmap) { QGuiApplication::clipboard()->setImage(PictureImage(bitmap)); }

} // namespace rollograph::app
