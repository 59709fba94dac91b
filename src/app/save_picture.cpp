#include "app/save_picture.h"

#include "app/application.h"
#include "app/error_report.h"
#include "app/large_file.h"
#include "app/page_setup_dialog.h"
#include "app/replay_task.h"
#include "app/save_dialog.h"
#include "app/save_formats.h"
#include "app/save_places.h"
#include "core/figures/figure_size.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace rollograph::app {
namespace {

// One Save Picture: where it was asked from, how to take the picture, the name it proposes.
struct SaveRequest {
    Services* services;
    QPointer<QWidget> owner;
    SnapshotSource take;
    QString stem;
};

void Ask(const SaveRequest& request, const QString& proposed);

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
        note->setText(QStringLiteral("%1: %2").arg(PictureFormatNames(QCoreApplication::translate("SavePicture", " and "), true),
                                                   QString::fromStdString(layout ? DescribePage(setup, *layout) : why)));
    };
    describe();
    auto* button = new QPushButton(QCoreApplication::translate("SavePicture", "Page Set&up…"), dialog);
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
    const QString text = WithFullStop(QCoreApplication::translate("SavePicture", "Could not save the picture to \"%1\": %2")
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
    const auto job = [outcome, recipeOnly, path, format](ReplayProgress& progress) {
        outcome->reason = format.Write(recipeOnly, path, &progress);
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
    const QString doing = QCoreApplication::translate("SavePicture", "Saving \"%1\"…").arg(QuotedPath(QFileInfo(path).fileName()));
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
        Saved(path, format.Write(snapshot, path, nullptr), request);
        return;
    }
    const uint64_t estimate = format.estimatedAs ? EstimatedFigureBytes(*format.estimatedAs, snapshot.frames) : 0;
    const auto goOn = [format, snapshot, path, request] {
        RunHandler(*request.services, [&] { ExportInBackground(format, snapshot, path, request); });
    };
    ConfirmLargeFile(*request.services, request.owner, SavePictureTitle(), path, estimate, goOn);
}

void Ask(const SaveRequest& request, const QString& proposed)
{
    Services& services = *request.services;
    const SaveAnswer answer = [request](const QString& path) {
        RunHandler(*request.services, [&] { SaveSnapshot(path, request); });
    };
    QWidget* over = services.DialogParent(request.owner);
    if (services.dialogs.saveFile)
        services.dialogs.saveFile(over, SavePictureTitle(), proposed, PictureFilters(), answer);
    else
        AskWithDialog(services, over, SavePictureTitle(), proposed, PictureFilters(), answer);
}

} // namespace

QString SavePictureTitle() { return QCoreApplication::translate("SavePicture", "Save Picture"); }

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

} // namespace rollograph::app
