/*
 * Turns the core's table of picture formats into Qt strings once, on first use, and answers
 * lookups by file name or dialog filter from that list. Writing goes either to the PNG writer or
 * to the vector writer, as the table row says. The suffix last saved is shared state: it is read
 * from the settings on first use, replaced after a save, and matched against the list to propose
 * the next format.
 */
#include "app/save_formats.h"

#include "app/picture_writers.h"
#include "app/save_places.h"

#include <QFileInfo>

namespace rollograph::app {
namespace {

const QString kFormatKey = QStringLiteral("Saving/pictureFormat");

// The suffix of the last picture saved, in this run or, before, in the last.
QString& LastSuffix()
{
    static QString suffix = StoredSetting(kFormatKey);
    return suffix;
}

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

bool PictureFormat::HasSuffix(const QString& name) const
{
    // Only the argument is lowered, so the table's suffixes must be in lower case to match.
    const QString lower = name.toLower();
    return suffix == lower || otherSuffixes.contains(lower);
}

QString PictureFormat::Write(const PictureSnapshot& snapshot, const QString& path, ReplayProgress* progress) const
{
    if (!row->vector) return WritePng(snapshot.image, path, snapshot.recipe);
    return WriteVectorPicture(snapshot, path, *row->vector, progress);
}

const std::vector<PictureFormat>& PictureFormats()
{
    static const std::vector<PictureFormat> formats = [] {
        std::vector<PictureFormat> all;
        for (const PictureFileFormat& row : PictureFileFormats()) {
            // The format keeps a pointer to its row, so the core's table must outlive this list.
            PictureFormat format { &row, Text(row.Filter()), Text(row.extensions[0]), { }, row.vector.has_value(),
                                   row.vector };
            // Blank entries are skipped: an empty suffix would match a name without an extension,
            // and NameForFilter would then add none.
            for (std::size_t i = 1; i < row.extensions.size(); ++i)
                if (!row.extensions[i].empty()) format.otherSuffixes << Text(row.extensions[i]);
            all.push_back(std::move(format));
        }
        return all;
    }();
    return formats;
}

QString PictureFilters()
{
    QStringList filters;
    for (const PictureFormat& format : PictureFormats()) filters << format.filter;
    return filters.join(QStringLiteral(";;"));
}

QString PictureFormatNames(const QString& last, bool vectorsOnly)
{
    QStringList names;
    for (const PictureFileFormat& row : PictureFileFormats())
        if (row.vector || !vectorsOnly) names << Text(row.name);
    // Taken off first so that `last` joins it: A, B, C with " or " gives "A, B or C". The list
    // must not be empty here.
    const QString lastName = names.takeLast();
    return names.isEmpty() ? lastName : names.join(QStringLiteral(", ")) + last + lastName;
}

const PictureFormat& FormatForPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    for (const PictureFormat& format : PictureFormats())
        if (format.HasSuffix(suffix)) return format;
    return PictureFormats().front();
}

const PictureFormat* FormatForFilter(const QString& filter)
{
    for (const PictureFormat& format : PictureFormats())
        if (format.filter == filter) return &format;
    return nullptr;
}

QString NameForFilter(const QString& path, const QString& filter)
{
    const QString suffix = QFileInfo(path).suffix();
    for (const PictureFormat& format : PictureFormats())
        if (format.HasSuffix(suffix)) return path;
    const PictureFormat* chosen = FormatForFilter(filter);
    return path + QLatin1Char('.') + (chosen ? chosen : &PictureFormats().front())->suffix;
}

const PictureFormat& LastFormat()
{
    for (const PictureFormat& format : PictureFormats())
        if (format.suffix == LastSuffix()) return format;
    return PictureFormats().front();
}

QString RememberPictureFormat(const QString& path)
{
    // Stores the format's main suffix even when the path ends in another one, since LastFormat
    // compares only that.
    LastSuffix() = FormatForPath(path).suffix;
    return RememberSetting(kFormatKey, LastSuffix());
}

} // namespace rollograph::app
