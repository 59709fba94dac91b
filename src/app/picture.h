#pragma once
// The plane's picture outside the program: saved to a file, or put on the clipboard. What is
// saved is a snapshot of the bitmap taken when the user confirms the save dialog (during an
// animation, the frame standing then), pixel for pixel, not what the window shows, with the
// recipe that draws it again: PNG keeps the pixels and the recipe in a text chunk, SVG and PDF
// are drawn from the recipe as figures.
//
// Saving never waits in a loop of its own: the file dialog and a failure's warning are opened
// and answer later, and SVG and PDF, whose replay can take long, are drawn on a worker thread
// with progress and Cancel, so the windows and an animation go on meanwhile. The dialog and
// the warning go through the shell's services (app/services.h), where tests answer them
// instead of showing a window; dialogs, progress and warnings come over the window the save
// started from.

#include "app/page_settings.h"
#include "app/services.h"
#include "core/figures/figure_export.h"
#include "core/mechanism/figure_format.h"
#include "core/raster/bitmap.h"
#include "core/recipe/session.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QFileDialog;
class QWidget;

namespace rollograph::app {

class ReplayTask;

// What is being saved: the plane as it stood when the user confirmed the save, independent of it afterwards.
struct PictureSnapshot {
    PictureSnapshot(QImage image = { }, std::string recipe = { }, int64_t frames = -1, PageSettings page = { })
        : image(std::move(image)), recipe(std::move(recipe)), frames(frames), page(std::move(page))
    {
    }

    QImage image;        // the bitmap's pixels, Format_BGR888; null for an empty bitmap
    std::string recipe;  // the recipe text (core/recipe/recipe.h); empty when there is none
    int64_t frames;      // the frames the recipe's replay draws (Panel::RecipeFrames); -1: unknown
    PageSettings page;   // the vector formats' page (app/page_settings.h)
};

// Takes the snapshot when the save dialog is confirmed.
using SnapshotSource = std::function<PictureSnapshot()>;

// A copy of the bitmap's pixels as an image (Format_BGR888), independent of the bitmap. An
// empty bitmap gives a null image.
QImage PictureImage(const Bitmap& bitmap);

// Whether every pixel of the bitmap is white: nothing is drawn, and a save proposes no name
// from a figure.
bool IsBlank(const Bitmap& bitmap);

// The snapshot of the bitmap as it stands, with `recipe`.
PictureSnapshot TakeSnapshot(const Bitmap& bitmap, std::string recipe = { });

// A file format that a snapshot can be saved in.
struct PictureFormat {
    using Write = QString (*)(const PictureSnapshot& snapshot, const QString& path, ReplayProgress* progress);
    PictureFormat(QString filter, QString suffix, bool replays, Write write,
                  std::optional<VectorFormat> estimatedAs = std::nullopt, QStringList otherSuffixes = { })
        : filter(std::move(filter)), suffix(std::move(suffix)), replays(replays), write(write),
          estimatedAs(estimatedAs), otherSuffixes(std::move(otherSuffixes))
    {
    }

    // The save dialog's name filter, "KIND NOUN (*.SUFFIX ...)": "PNG image (*.png)",
    // "HP-GL plot (*.hpgl *.plt)".
    QString filter;
    QString suffix;  // the file name's suffix, without the dot, in lower case
    // Whether writing replays the recipe, which can take long: saving runs it on a worker
    // thread, with progress and Cancel.
    bool replays;
    // Writes the snapshot to `path`; `progress` (may be null) is told of a replay's frames and
    // may throw to cancel. Returns an empty string on success, otherwise the reason.
    Write write;
    // The vector format whose size the save estimates (core/figures/figure_size.h) before it
    // writes, to ask first when it is large; none for a picture of pixels.
    std::optional<VectorFormat> estimatedAs;
    QStringList otherSuffixes;  // more suffixes the format is known by, e.g. "plt"

    // Whether `suffix` (without the dot, in any case) is one this format is known by.
    bool HasSuffix(const QString& suffix) const;
};

// The formats that saving offers; the first is the default.
const std::vector<PictureFormat>& PictureFormats();

// The format for a file name: the one whose suffix (or one of its other suffixes) it ends in,
// in any case; else the default.
const PictureFormat& FormatForPath(const QString& path);

// A name typed in the save dialog with `filter` chosen: as typed when its suffix is one that
// saving writes, else with the filter's suffix added ("fig.jpg" becomes "fig.jpg.png").
QString NameForFilter(const QString& path, const QString& filter);

// The format of the last picture saved, in this run or the last (app/settings_file.h); the
// first of PictureFormats() before any.
const PictureFormat& LastFormat();

// Where the save and open dialogs start: the folder of the last picture or animation saved or
// figure opened, in this run or the last, while it exists, else the user's pictures folder while
// it exists, else the home folder.
QString PictureFolder();
// Remembers the folder of `path`, a file just saved or a figure just opened; the format of
// `path`, a picture just saved: the next save proposes it. Both are kept for this run at once
// and written to the settings file: an empty string, or why the settings file was not written.
QString RememberPictureFolder(const QString& path);
QString RememberPictureFormat(const QString& path);

// A setting of the settings file as text; empty when missing or unreadable.
QString StoredSetting(const QString& key);
// Writes one setting; an empty string or why the settings file was not written.
QString RememberSetting(const QString& key, const QString& value);

// Writes `image` to `path` as PNG, with `recipe` in a text chunk unless it is empty. The file
// at `path` is replaced only once the new one is complete: a failure anywhere leaves whatever
// was there before. A null image is refused. Returns an empty string on success, otherwise the
// reason.
QString WritePng(const QImage& image, const QString& path, const std::string& recipe = { });

// Writes the snapshot's recipe, replayed, to `path` as an SVG or PDF figure, replacing the file
// only once complete, as WritePng does. A snapshot without a recipe is refused. `progress` is
// told of the replay's frames, and once more just before the file takes its name; an exception
// from it leaves this function with the file at `path` untouched. Safe on any thread.
QString WriteSvgFigure(const PictureSnapshot& snapshot, const QString& path, ReplayProgress* progress = nullptr);
QString WritePdfFigure(const PictureSnapshot& snapshot, const QString& path, ReplayProgress* progress = nullptr);
// The same for a pen plotter, HPGL or G-code (core/figures/hpgl_picture.h, gcode_picture.h): the
// page's layers (the trace alone by default), no recipe. G-code reads the page's profile file
// first, and a profile that cannot be used fails the save naming its file.
QString WriteHpglFigure(const PictureSnapshot& snapshot, const QString& path, ReplayProgress* progress = nullptr);
QString WriteGcodeFigure(const PictureSnapshot& snapshot, const QString& path, ReplayProgress* progress = nullptr);

// Writes the snapshot to `path` in the format for that path, as WritePng does for PNG.
QString WritePicture(const PictureSnapshot& snapshot, const QString& path);

// The title of the save dialog and of its warnings.
QString SavePictureTitle();

// "Save Picture": asks for a file over `parent` (the dialog offers Page Setup… too),
// proposing `stem` (a name from the figure) with the suffix of the last format saved in a free
// name of the picture folder; once the file is chosen takes the snapshot from `take` and the
// page setup remembered then, and writes there in the format of the file name's suffix. A
// failure is warned of over `parent`, naming the file and the reason; once the standard
// warning is closed the dialog asks again, the name kept. PNG is written at once;
// the vector formats are replayed on a worker thread with progress (a bar when the snapshot's
// frames are known) and Cancel over `parent`, the file replaced only once complete, and a
// cancelled save leaves it as it was; one estimated past 20 MB is confirmed first
// (app/large_file.h). One of those runs at a time (WorkKind::SavePicture): while it does,
// another save is refused. Returns at once when the asker does.
void SavePicture(Services& services, QWidget* parent, SnapshotSource take,
                 const QString& stem = QStringLiteral("rollograph"));
// The same for a snapshot taken already.
void SavePicture(Services& services, QWidget* parent, PictureSnapshot snapshot);

// The name a save dialog writes to, from the name typed and the filter chosen (NameForFilter).
using NameFixer = std::function<QString(const QString& typed, const QString& filter)>;

// A save dialog over `parent` (Qt's own, not the platform's). However it is accepted, the name
// typed goes through `fix` (none: kept as typed), the name field then shows the result, the
// replace question (opened, no loop of its own) asks about that file, and fileSelected carries
// that file alone. Deleted on close, not yet opened.
QFileDialog* NewSaveDialog(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter,
                           NameFixer fix = { });

// Sizes Qt's own file dialog so that its list's name, size, type and date columns show whole.
void SizeFileDialog(QFileDialog* dialog);

// "Copy Picture": puts the snapshot on the clipboard: the image, and its recipe as plain text
// beside it when it has one.
void CopyPicture(const PictureSnapshot& snapshot);

} // namespace rollograph::app
