#include "app/picture.h"

#include "app/application.h"
#include "app/error_report.h"
#include "app/file_icons.h"
#include "app/large_file.h"
#include "io/atomic_file.h"
#include "io/picture_files.h"
#include "app/page_setup_dialog.h"
#include "app/replay_task.h"
#include "app/settings_file.h"
#include "core/figures/figure_export.h"
#include "core/figures/figure_size.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringList>
#include <QTreeView>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace rollograph::app {
namespace {

const QString kFolderKey = QStringLiteral("Saving/folder");
const QString kFormatKey = QStringLiteral("Saving/pictureFormat");

// The folder of the last picture saved or figure opened, in this run or, before, in the last.
QString& LastFolder()
{
    static QString folder = StoredSetting(kFolderKey);
    return folder;
}

// The suffix of the last picture saved, in this run or, before, in the last.
QString& LastSuffix()
{
    static QString suffix = StoredSetting(kFormatKey);
    return suffix;
}

// One Save Picture: where it was asked from, how to take the picture, the name it proposes.
struct SaveRequest {
    Services* services;
    QPointer<QWidget> owner;
    SnapshotSource take;
    QString stem;
};

void Ask(const SaveRequest& request, const QString& proposed);

QString WritePngSnapshot(const PictureSnapshot& snapshot, const QString& path, ReplayProgress*)
{
    return WritePng(snapshot.image, path, snapshot.recipe);
}

// Passes the replay's reports on, keeping the last count for the report before the commit.
struct CountingProgress final : ReplayProgress {
    explicit CountingProgress(ReplayProgress& next) : next(next) { }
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

QString WriteVector(const PictureSnapshot& snapshot, const QString& path, VectorFormat format,
                    ReplayProgress* progress)
{
    // The figures come from replaying the recipe: without one there is nothing to draw.
    if (snapshot.recipe.empty()) return QStringLiteral("the picture has no recipe to draw it from");
    std::optional<CountingProgress> counting;
    if (progress) counting.emplace(*progress);
    // The file takes the name only once it is complete; on any failure, a cancelled replay or
    // a Cancel while the text is written, the temporary file goes and `path` stays as it was.
    std::string why;
    // The G-code profile's file is read here, on the worker, before the long replay.
    std::optional<PageSetup> setup = snapshot.page.setup;
    if (format == VectorFormat::Gcode) setup = ResolvePageSetup(snapshot.page, why);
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

const PictureFormat* FormatForFilter(const QString& filter)
{
    for (const PictureFormat& format : PictureFormats())
        if (format.filter == filter) return &format;
    return nullptr;
}

// The save dialog, asking before it replaces a file without a loop of its own: the question
// is opened and the dialog accepts once the user has said yes. The file written is decided
// here, once, from the name typed and the filter chosen, whichever way the dialog is accepted
// (Enter in the name field, Save, a double click): Qt's own accept would take the name field's
// text as typed, since selectFile() leaves that field alone while it has the focus.
class SaveDialog final : public QFileDialog {
public:
    SaveDialog(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter, NameFixer fix)
        : QFileDialog(parent, caption, proposed, filter), fix_(std::move(fix))
    {
    }

    void accept() override
    {
        const QString typed = selectedFiles().value(0);
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // A folder typed or chosen (".." too) is opened, as the dialog does.
        if (typed.isEmpty() || QFileInfo(typed).isDir()) {
            QFileDialog::accept();
            return;
        }
        // A name whose suffix the save does not write takes the chosen format's: the file is
        // what its name says, and the field shows that name.
        const QString path = fix_ ? fix_(typed, selectedNameFilter()) : typed;
        const QFileInfo file(path);
        if (name && path != typed) {
            // The list selects the files the field names: without the focus in the field, a
            // file selected before would stay selected beside the new name and join it there.
            if (auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView")))
                list->selectionModel()->clearSelection();
            name->setText(file.absolutePath() == QFileInfo(typed).absolutePath() ? file.fileName() : path);
        }
        if (file.isDir()) {
            // The name given a suffix is a folder: opened, as the dialog opens one typed.
            if (name) name->clear();
            setDirectory(path);
            return;
        }
        if (!file.exists()) {
            Choose(path);
            return;
        }
        auto* question = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                         QStringLiteral("\"%1\" already exists.\nDo you want to replace it?")
                                             .arg(Quoted(file.fileName())),
                                         QMessageBox::Yes | QMessageBox::No, this);
        question->setTextFormat(Qt::PlainText);
        question->setDefaultButton(QMessageBox::No);
        question->setAttribute(Qt::WA_DeleteOnClose);
        connect(question, &QMessageBox::finished, this, [this, path](int button) {
            if (button == QMessageBox::Yes) Choose(path);
        });
        question->open();
    }

private:
    // The answer: `path` and nothing else, then the dialog closes.
    void Choose(const QString& path)
    {
        emit fileSelected(path);
        QDialog::accept();
    }

    NameFixer fix_;
};

// Below the file list: the page the vector formats are drawn on, and "Page Setup…" to change it.
void AddPageSetupRow(Services& services, QFileDialog* dialog)
{
    auto* grid = qobject_cast<QGridLayout*>(dialog->layout());
    if (!grid) return;  // a dialog of the desktop's own, without Qt's layout
    auto* note = new QLabel(dialog);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    const auto describe = [note] {
        const PageSetup setup = LoadPageSettings().setup;
        std::string why;
        const std::optional<PageLayout> layout = LayOutPage(setup, Session::kPlaneSize, Session::kPlaneSize, why);
        note->setText(QStringLiteral("SVG, PDF, HP-GL and G-code: %1")
                          .arg(QString::fromStdString(layout ? DescribePage(setup, *layout) : why)));
    };
    describe();
    auto* button = new QPushButton(QStringLiteral("Page Set&up\u2026"), dialog);
    QObject::connect(button, &QPushButton::clicked, dialog, [&services, dialog, describe] {
        ShowPageSetup(services, dialog, describe);
    });
    const int row = grid->rowCount();
    grid->addWidget(note, row, 0, 1, grid->columnCount() - 1);
    grid->addWidget(button, row, grid->columnCount() - 1);
}

// The standard asker: one save dialog at a time; asking again while it is open brings it up.
void AskWithDialog(Services& services, QWidget* parent, const QString& caption, const QString& proposed,
                   const QString& filter, const SaveAnswer& answer)
{
    services.OpenOnce(DialogKind::SavePicture, [&]() -> QDialog* {
        QFileDialog* dialog = NewSaveDialog(parent, caption, proposed, filter, NameForFilter);
        AddPageSetupRow(services, dialog);
        // The proposed name's format is the one chosen; a name typed without a suffix takes that
        // of the format chosen in the filter list.
        dialog->selectNameFilter(FormatForPath(proposed).filter);
        dialog->setDefaultSuffix(FormatForPath(proposed).suffix);
        QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& chosen) {
            if (const PictureFormat* format = FormatForFilter(chosen)) dialog->setDefaultSuffix(format->suffix);
        });
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [answer](const QString& path) { answer(path); });
        QObject::connect(dialog, &QDialog::rejected, dialog, [answer] { answer(QString()); });
        return dialog;
    });
}

// Remembers the folder and format of a save that succeeded; warns of one that failed, naming
// the file, and asks again with that name once the warning is closed.
void Saved(const QString& path, const QString& reason, const SaveRequest& request)
{
    if (reason.isEmpty()) {
        const QString folderForgotten = RememberPictureFolder(path);
        const QString forgotten = RememberPictureFormat(path);
        request.services->WarnForgotten(request.owner, SavePictureTitle(),
                                        forgotten.isEmpty() ? folderForgotten : forgotten);
        return;
    }
    const QString text = WithFullStop(QStringLiteral("Could not save the picture to \"%1\": %2")
                                          .arg(QuotedPath(path), reason));
    request.services->Warn(request.owner, SavePictureTitle(), text, [request, path] {
        if (request.owner) Ask(request, path);
    });
}

// Replays and writes on a worker thread; the outcome is seen to once the thread has ended.
void ExportInBackground(const PictureFormat& format, const PictureSnapshot& snapshot, const QString& path,
                        const SaveRequest& request)
{
    QWidget* parent = request.owner;
    Services& services = *request.services;
    if (services.RefusedWhileRunning(WorkKind::SavePicture, parent)) return;
    struct Outcome {
        QString reason;
        bool written = false;
    };
    auto outcome = std::make_shared<Outcome>();
    // The figure is drawn from the recipe alone: the worker gets no share of the image.
    const PictureSnapshot recipeOnly { QImage(), snapshot.recipe, snapshot.frames, snapshot.page };
    const auto job = [outcome, recipeOnly, path, write = format.write](ReplayProgress& progress) {
        outcome->reason = write(recipeOnly, path, &progress);
        outcome->written = outcome->reason.isEmpty();
    };
    // Closing the plane meanwhile ends the program only once the file is written.
    auto working = std::make_shared<WorkScope>();
    const auto ended = [outcome, path, request, working](bool cancelled, const QString& fault) {
        RunHandler(*request.services, [&] {
            // A Cancel too late to stop the file taking its name still leaves a saved picture.
            if (cancelled && !outcome->written) return;
            Saved(path, fault.isEmpty() ? outcome->reason : fault, request);
        });
    };
    const QString doing = QStringLiteral("Saving \"%1\"\u2026").arg(QuotedPath(QFileInfo(path).fileName()));
    auto* task = new ReplayTask(job, SavePictureTitle(), doing, services.DialogParent(parent), ended);
    task->SetFile(path);
    task->SetTotal(snapshot.frames);
    services.Started(WorkKind::SavePicture, task);
}

// The dialog answered: the picture as it stands now, written to `path`.
void SaveSnapshot(const QString& path, const SaveRequest& request)
{
    if (path.isEmpty()) return;
    PictureSnapshot snapshot = request.take();
    // The page as it stands once the file is chosen: the dialog's Page Setup… may have changed it.
    snapshot.page = LoadPageSettings();
    const PictureFormat& format = FormatForPath(path);
    if (!format.replays) {
        Saved(path, format.write(snapshot, path, nullptr), request);
        return;
    }
    const uint64_t estimate = format.estimatedAs ? EstimatedFigureBytes(*format.estimatedAs, snapshot.frames) : 0;
    const auto goOn = [format, snapshot, path, request] {
        RunHandler(*request.services, [&] { ExportInBackground(format, snapshot, path, request); });
    };
    ConfirmLargeFile(*request.services, request.owner, SavePictureTitle(), path, estimate, goOn);
}

QString Filters()
{
    QStringList filters;
    for (const PictureFormat& format : PictureFormats()) filters << format.filter;
    return filters.join(QStringLiteral(";;"));
}

void Ask(const SaveRequest& request, const QString& proposed)
{
    Services& services = *request.services;
    const SaveAnswer answer = [request](const QString& path) {
        RunHandler(*request.services, [&] { SaveSnapshot(path, request); });
    };
    QWidget* over = services.DialogParent(request.owner);
    if (services.dialogs.saveFile)
        services.dialogs.saveFile(over, SavePictureTitle(), proposed, Filters(), answer);
    else
        AskWithDialog(services, over, SavePictureTitle(), proposed, Filters(), answer);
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

bool IsBlank(const Bitmap& bitmap)
{
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* row = bitmap.Bits() + std::ptrdiff_t(y) * bitmap.Stride();
        if (!std::all_of(row, row + std::ptrdiff_t(bitmap.Width()) * 3, [](uint8_t byte) { return byte == 0xFF; }))
            return false;
    }
    return true;
}

PictureSnapshot TakeSnapshot(const Bitmap& bitmap, std::string recipe)
{
    return PictureSnapshot { PictureImage(bitmap), std::move(recipe) };
}

const std::vector<PictureFormat>& PictureFormats()
{
    static const std::vector<PictureFormat> formats = {
        { QStringLiteral("PNG image (*.png)"), QStringLiteral("png"), false, WritePngSnapshot },
        { QStringLiteral("SVG image (*.svg)"), QStringLiteral("svg"), true, WriteSvgFigure, VectorFormat::Svg },
        { QStringLiteral("PDF document (*.pdf)"), QStringLiteral("pdf"), true, WritePdfFigure, VectorFormat::Pdf },
        { QStringLiteral("HP-GL plot (*.hpgl *.plt)"), QStringLiteral("hpgl"), true, WriteHpglFigure,
          VectorFormat::Hpgl, { QStringLiteral("plt") } },
        { QStringLiteral("G-code program (*.gcode *.nc)"), QStringLiteral("gcode"), true, WriteGcodeFigure,
          VectorFormat::Gcode, { QStringLiteral("nc") } },
    };
    return formats;
}

bool PictureFormat::HasSuffix(const QString& name) const
{
    const QString lower = name.toLower();
    return suffix == lower || otherSuffixes.contains(lower);
}

const PictureFormat& FormatForPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    for (const PictureFormat& format : PictureFormats())
        if (format.HasSuffix(suffix)) return format;
    return PictureFormats().front();
}

QString WritePicture(const PictureSnapshot& snapshot, const QString& path)
{
    return FormatForPath(path).write(snapshot, path, nullptr);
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

QString PictureFolder()
{
    if (IsFolder(LastFolder())) return LastFolder();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (IsFolder(pictures)) return pictures;
    return QDir::homePath();
}

QString StoredSetting(const QString& key)
{
    QString why;
    const std::unique_ptr<QSettings> stored = ReadSettings(why);
    return stored ? stored->value(key).toString() : QString();
}

QString RememberSetting(const QString& key, const QString& value)
{
    return WriteSettings([&](QSettings& stored) { stored.setValue(key, value); });
}

QString RememberPictureFolder(const QString& path)
{
    LastFolder() = QFileInfo(path).absolutePath();
    return RememberSetting(kFolderKey, LastFolder());
}

QString RememberPictureFormat(const QString& path)
{
    LastSuffix() = FormatForPath(path).suffix;
    return RememberSetting(kFormatKey, LastSuffix());
}

QString WritePng(const QImage& image, const QString& path, const std::string& recipe)
{
    const QImage pixels = image.format() == QImage::Format_BGR888 ? image : image.convertToFormat(QImage::Format_BGR888);
    const BgrRows rows { pixels.constBits(), pixels.width(), pixels.height(), int(pixels.bytesPerLine()) };
    std::string why;
    if (!io::WritePngFile(FileName(path), rows, recipe, why)) return QString::fromStdString(why);
    return QString();
}

QString WriteSvgFigure(const PictureSnapshot& snapshot, const QString& path, ReplayProgress* progress)
{
    return WriteVector(snapshot, path, VectorFormat::Svg, progress);
}

QString WritePdfFigure(const PictureSnapshot& snapshot, const QString& path, ReplayProgress* progress)
{
    return WriteVector(snapshot, path, VectorFormat::Pdf, progress);
}

QString WriteHpglFigure(const PictureSnapshot& snapshot, const QString& path, ReplayProgress* progress)
{
    return WriteVector(snapshot, path, VectorFormat::Hpgl, progress);
}

QString WriteGcodeFigure(const PictureSnapshot& snapshot, const QString& path, ReplayProgress* progress)
{
    return WriteVector(snapshot, path, VectorFormat::Gcode, progress);
}

QString SavePictureTitle() { return QStringLiteral("Save Picture"); }

void SavePicture(Services& services, QWidget* parent, SnapshotSource take, const QString& stem)
{
    if (services.RefusedWhileRunning(WorkKind::SavePicture, parent)) return;
    const SaveRequest request { &services, parent, std::move(take), stem };
    Ask(request, FreeName(PictureFolder(), stem, LastFormat().suffix));
}

void SavePicture(Services& services, QWidget* parent, PictureSnapshot snapshot)
{
    SavePicture(services, parent, [snapshot = std::move(snapshot)] { return snapshot; });
}

QFileDialog* NewSaveDialog(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter,
                           NameFixer fix)
{
    auto* dialog = new SaveDialog(parent, caption, proposed, filter, std::move(fix));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setIconProvider(FileIcons());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(proposed);
    SizeFileDialog(dialog);
    return dialog;
}

void SizeFileDialog(QFileDialog* dialog)
{
    const QFontMetrics metrics(dialog->font());
    const int em = metrics.horizontalAdvance(QLatin1Char('M'));
    const QSize hint = dialog->sizeHint();
    dialog->resize(std::max(hint.width(), 88 * em), std::max(hint.height(), 32 * metrics.height()));
    auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree || tree->header()->count() < 4) return;
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    const int pad = 2 * em;
    header->resizeSection(1, metrics.horizontalAdvance(QStringLiteral("1023.9 KiB")) + pad);
    header->resizeSection(2, metrics.horizontalAdvance(QStringLiteral("plain text document")) + pad);
    header->resizeSection(3, metrics.horizontalAdvance(QStringLiteral("12/31/2026 12:59 PM")) + pad);
}

void CopyPicture(const PictureSnapshot& snapshot)
{
    auto* data = new QMimeData;
    data->setImageData(snapshot.image);
    if (!snapshot.recipe.empty()) data->setText(QString::fromStdString(snapshot.recipe));
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace rollograph::app
