#include "tools/png_out.h"

#include <QImage>
#include <QImageWriter>
#include <QString>

namespace rollograph::trace {

bool WritePng(const Bitmap& bitmap, const std::string& file, std::string& why)
{
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0) {
        why = "the picture is empty";
        return false;
    }
    // The bitmap's rows hold blue, green, red per pixel, padded to its stride: exactly
    // Format_BGR888 over the same bytes, with nothing copied.
    const QImage image(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(),
                       QImage::Format_BGR888);
    QImageWriter writer(QString::fromStdString(file), "png");
    if (!writer.write(image)) {
        why = writer.errorString().toStdString();
        return false;
    }
    return true;
}

} // namespace rollograph::trace
