#include "tools/png_out.h"

#include <QImage>
#include <QImageWriter>
#include <QString>

namespace rollograph::trace {

bool WritePng(const Bitmap& bitmap, const std::string& file, std::string& why, std::string_view recipe)
{
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0) {
        why = "the picture is empty";
        return false;
    }
    // The bitmap's rows hold blue, green, red per pixel, padded to its stride: exactly
    // Format_BGR888 over the same bytes, with nothing copied.
    QImage image(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), QImage::Format_BGR888);
    // The text goes on the image, not through QImageWriter::setText, which collapses every run
    // of white space (the recipe's line ends among them) into one blank.
    if (!recipe.empty()) {
        image.setText(QString::fromLatin1(kRecipeKeyword.data(), static_cast<qsizetype>(kRecipeKeyword.size())),
                      QString::fromUtf8(recipe.data(), static_cast<qsizetype>(recipe.size())));
    }
    QImageWriter writer(QString::fromStdString(file), "png");
    if (!writer.write(image)) {
        why = writer.errorString().toStdString();
        return false;
    }
    return true;
}

} // namespace rollograph::trace
