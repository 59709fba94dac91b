#include "app/picture_writers.h"

#include "io/atomic_file.h"
#include "io/picture_files.h"
#include "core/figures/figure_export.h"

#include <QCoreApplication>
#include <QFile>

#include <optional>

namespace rollograph::app {
namespace {

// Passes the replay's reports on, keeping the last count for the report before the commit.
struct CountingProgress final : ReplayProgress {
    explicit CountingProgress(ReplayProgress& to) : next(to) { }
    void Frames(int64_t framesSoFar) override
    {
        frames = framesSoFar;
        next.Frames(framesSoFar);
    }
    ReplayProgress& next;
    int64_t frames = 0;
};

// A path as the file system takes it.
std::string FileName(const QString& path) { return QFile::encodeName(path).toStdString(); }

} // namespace

QString WritePng(const QImage& image, const QString& path, const std::string& recipe)
{
    const QImage pixels = image.format() == QImage::Format_BGR888 ? image : image.convertToFormat(QImage::Format_BGR888);
    const BgrRows rows { pixels.constBits(), pixels.width(), pixels.height(), int(pixels.bytesPerLine()) };
    std::string why;
    if (!io::WritePngFile(FileName(path), rows, recipe, why)) return QString::fromStdString(why);
    return QString();
}

QString WriteVectorPicture(const PictureSnapshot& snapshot, const QString& path, VectorFormat format,
                           ReplayProgress* progress)
{
    // The figures come from replaying the recipe: without one there is nothing to draw.
    if (snapshot.recipe.empty()) return QCoreApplication::translate("PictureWriters", "the picture has no recipe to draw it from");
    std::optional<CountingProgress> counting;
    if (progress) counting.emplace(*progress);
    // The file takes the name only once it is complete; on any failure, a cancelled replay or
    // a Cancel while the text is written, the temporary file goes and `path` stays as it was.
    std::string why;
    // The G-code profile's file is read here, on the worker, before the long replay.
    std::optional<PageSetup> setup = snapshot.page.setup;
    if (FileFormatOf(format).usesGcodeProfile) setup = ResolvePageSetup(snapshot.page, why);
    if (!setup) return QString::fromStdString(why);
    const bool written = io::WriteFileAtomically(
        FileName(path),
        [&](io::AtomicFile& file, std::string& reason) {
            if (counting) file.SetBlockHook([&] { progress->Frames(counting->frames); });
            const ExportResult result =
                ExportFigure(snapshot.recipe, format, *setup, file.Stream(), counting ? &*counting : nullptr);
            if (!result) {
                reason = result.why;
                return false;
            }
            // The last moment to cancel: an exception here leaves the file at `path` as it was.
            if (counting) progress->Frames(counting->frames);
            return true;
        },
        why);
    return written ? QString() : QString::fromStdString(why);
}

} // namespace rollograph::app
