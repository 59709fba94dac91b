#pragma once
// The plane's picture outside the program: saved to a PNG file, or put on the clipboard.
// What is saved is the bitmap itself, pixel for pixel, not what the window shows.
//
// Choosing the file and warning about a failed save go through replaceable functions, so that
// tests can answer them instead of blocking on a modal dialog.

#include "core/bitmap.h"

#include <QImage>
#include <QString>

#include <functional>

class QWidget;

namespace rollograph::app {

// A copy of the bitmap's pixels as an image (Format_BGR888), independent of the bitmap. An
// empty bitmap gives a null image.
QImage PictureImage(const Bitmap& bitmap);

// "rollograph.png" in `folder`, or "rollograph-N.png" with the smallest N from 2 on whose
// file does not exist yet; the whole path.
QString FreePictureName(const QString& folder);

// Where the save dialog starts: the folder of the last successful save while it exists, else
// the user's pictures folder while it exists, else the home folder.
QString PictureFolder();

// Writes `image` to `path` as PNG. The file at `path` is replaced only once the new one is
// complete: a failure anywhere leaves whatever was there before. A null image is refused.
// Returns an empty string on success, otherwise the reason.
QString WritePng(const QImage& image, const QString& path);

// Asks for the file to save to, starting at `proposed`; an empty string means the user
// cancelled. The standard one is QFileDialog::getSaveFileName.
using SaveFileAsker = std::function<QString(QWidget* parent, const QString& caption,
                                            const QString& proposed, const QString& filter)>;
// Tells the user that a save failed. The standard one is a QMessageBox warning.
using PictureWarner = std::function<void(QWidget* parent, const QString& title, const QString& text)>;
// An empty function restores the standard one.
void SetSaveFileAsker(SaveFileAsker asker);
void SetPictureWarner(PictureWarner warner);

// The title of the save dialog and of its warnings.
QString SavePictureTitle();

// "Save Picture": takes the bitmap as it stands, asks for a file over `parent`, and writes the
// picture there; a failure is reported through the warner, naming the file and the reason.
// Returns whether a file was written. The bitmap is only read.
bool SavePicture(QWidget* parent, const Bitmap& bitmap);

// "Copy Picture": puts the bitmap on the clipboard as an image.
void CopyPicture(const Bitmap& bitmap);

} // namespace rollograph::app
