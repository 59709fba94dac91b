#pragma once
// The formats Save Picture offers, as the shell shows them: each a row of the core's table
// (core/figures/picture_formats.h) with its filter and suffixes as Qt strings; and the one the
// last save used.

#include "app/picture_snapshot.h"
#include "core/figures/picture_formats.h"
#include "core/recipe/session.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace rollograph::app {

struct PictureFormat {
    const PictureFileFormat* row;
    // The save dialog's name filter, "NAME NOUN (*.SUFFIX ...)": "PNG image (*.png)",
    // "G-code program (*.gcode *.nc)".
    QString filter;
    QString suffix;             // the file name's suffix proposed, without the dot, in lower case
    QStringList otherSuffixes;  // more suffixes the format is known by, e.g. "plt"
    // Whether writing replays the recipe, which can take long: saving runs it on a worker
    // thread, with progress and Cancel. The vector formats; PNG keeps the pixels.
    bool replays = false;
    // The vector format whose size the save estimates (core/figures/figure_size.h) before it
    // writes, to ask first when it is large; none for a picture of pixels.
    std::optional<VectorFormat> estimatedAs;

    // Whether `suffix` (without the dot, in any case) is one this format is known by.
    bool HasSuffix(const QString& suffix) const;
    // Writes the snapshot to `path` (app/picture_writers.h); `progress` (may be null) is told of
    // a replay's frames and may throw to cancel. An empty string on success, otherwise the reason.
    QString Write(const PictureSnapshot& snapshot, const QString& path, ReplayProgress* progress) const;
};

// The formats that saving offers, in the table's order; the first is the default.
const std::vector<PictureFormat>& PictureFormats();
// Every format's filter, separated by ";;", for the save dialog.
QString PictureFilters();
// The formats' names as the dialogs give them, in the table's order: "PNG, SVG, PDF or
// Theta-Rho" with `last` " or " (the vector formats' alone when `vectorsOnly`).
QString PictureFormatNames(const QString& last, bool vectorsOnly = false);

// The format for a file name: the one whose suffix (or one of its other suffixes) it ends in,
// in any case; else the default.
const PictureFormat& FormatForPath(const QString& path);
// The format of a filter of the save dialog; null for a filter not offered.
const PictureFormat* FormatForFilter(const QString& filter);

// A name typed in the save dialog with `filter` chosen: as typed when its suffix is one that
// saving writes, else with the filter's suffix added ("fig.jpg" becomes "fig.jpg.png").
QString NameForFilter(const QString& path, const QString& filter);

// The format of the last picture saved, in this run or the last (app/settings_file.h); the
// first of PictureFormats() before any.
const PictureFormat& LastFormat();
// Remembers the format of `path`, a picture just saved: the next save proposes it. Kept for
// this run at once and written to the settings file: an empty string, or why the settings file
// was not written.
QString RememberPictureFormat(const QString& path);

} // namespace rollograph::app
