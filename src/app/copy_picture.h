#pragma once
// "Copy Picture": the snapshot on the clipboard.

#include "app/picture_snapshot.h"

namespace rollograph::app {

// Puts the snapshot on the clipboard: the image, and its recipe as plain text beside it when
// it has one.
void CopyPicture(const PictureSnapshot& snapshot);

} // namespace rollograph::app
