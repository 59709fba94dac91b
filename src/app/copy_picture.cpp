/*
 * Builds one MIME object from the snapshot's image and any recipe text, then gives it to the
 * clipboard, which takes ownership.
 */
#include "app/copy_picture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace rollograph::app {

void CopyPicture(const PictureSnapshot& snapshot)
{
    auto* data = new QMimeData;
    data->setImageData(snapshot.image);
    if (!snapshot.recipe.empty()) data->setText(QString::fromStdString(snapshot.recipe));
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace rollograph::app
