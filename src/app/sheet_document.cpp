/*
 * Holds one sheet with its undo history, its path and the recent files, and moves it to and from
 * disk without blocking the windows. New, Open and closing first pass through AskSaveChanges,
 * which carries on through a callback once the user has answered and a chosen save has ended.
 * Sheet files are read and written by RunWork, one job at a time on a worker thread, and the
 * results are applied back on the document's own thread. Changes to the sheet or its saved state
 * end in Touched, which updates the recovery copy and emits the signals.
 */
#include "app/sheet_document.h"

#include "app/error_report.h"
#include "app/file_icons.h"
#include "app/open_figure.h"
#include "app/save_dialog.h"
#include "app/save_places.h"
#include "app/services.h"
#include "app/settings_file.h"
#include "core/recipe/quote.h"
#include "core/sheet/sheet_file.h"
#include "core/sheet/sheet_picture_file.h"
#include "io/atomic_file.h"
#include "io/file_read.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace rollograph::app {

namespace {

const QString kRecentKey = QStringLiteral("Sheet/recentFiles");
// A recent file's path longer than this in the settings is not a path the program wrote there.
constexpr qsizetype kMaxRecentPathChars = 4096;

QString OpenSheetTitle() { return QCoreApplication::translate("SheetDocument", "Open Sheet"); }
QString SaveSheetTitle() { return QCoreApplication::translate("SheetDocument", "Save Sheet"); }
QString SheetSuffix() { return QStringLiteral("rgsheet"); }

// The standard library and io functions take the file name in the system's own encoding, which
// need not be that of toStdString().
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A sheet file's bytes read back, on the worker.
struct ReadOutcome {
    std::optional<Sheet> sheet;
    std::string why;
    bool missing = false;
    bool picture = false;  // a picture carrying a sheet, not a sheet file
};

void ReadSheetFile(const std::string& file, ReadOutcome& outcome)
{
    // The kind of file is known only from its bytes, so the larger of the two limits applies to
    // both.
    std::optional<std::string> bytes =
        io::ReadRegularFile(file, std::max(kMaxSheetFileBytes, kMaxSheetPictureBytes), outcome.why);
    if (!bytes) {
        std::error_code error;
        // Missing only when the lookup itself worked and found nothing. After an error such as a
        // folder without access, the file may still exist, and Read then leaves it in the recent
        // list.
        outcome.missing = !std::filesystem::exists(file, error) && !error;
        return;
    }
    outcome.picture = !LooksLikeSheet(*bytes);
    outcome.sheet = ReadSheetBytes(*bytes, outcome.why);
}

} // namespace

QString SheetFilter() { return QCoreApplication::translate("SheetDocument", "Rollograph sheet (*.rgsheet)"); }

QString SheetOpenFilter()
{
    return QCoreApplication::translate("SheetDocument", "Sheets (*.rgsheet *.png);;Rollograph sheet (*.rgsheet);;Sheet pictures (*.png);;All files (*)");
}

SheetDocument::SheetDocument(Services& services, QObject* parent)
    : SheetDocument(services, KeptSheetPath(), parent)
{
}

SheetDocument::SheetDocument(Services& services, const QString& keptPath, QObject* parent)
    : QObject(parent), services_(services)
{
    QString unreadable;
    if (const std::unique_ptr<QSettings> stored = ReadSettings(unreadable)) {
        for (const QString& path : stored->value(kRecentKey).toStringList()) {
            if (recent_.size() == kMaxRecentSheets) break;
            // Entries that are relative, overlong or repeated are skipped without using up a
            // place; the rest keep their order, newest first.
            if (QDir::isAbsolutePath(path) && path.size() <= kMaxRecentPathChars && !recent_.contains(path))
                recent_.append(path);
        }
    }
    if (keptPath.isEmpty()) return;
    keeper_ = std::make_unique<SheetKeeper>(keptPath);
    if (!QFileInfo::exists(keptPath)) return;
    auto outcome = std::make_shared<ReadOutcome>();
    const std::string file = LocalPath(keptPath);
    // The kept copy is read as ordinary work, so opening and saving are refused until it ends. No
    // window exists to warn over yet, so a failure goes to stderr.
    RunWork(nullptr, keptPath, false, [file, outcome] { ReadSheetFile(file, *outcome); }, [this, keptPath, outcome] {
        if (!outcome->sheet) {
            std::fprintf(stderr, "rollograph: the sheet kept in '%s' cannot be taken up: %s\n",
                         QuotePath(LocalPath(keptPath)).c_str(), outcome->why.c_str());
            return;
        }
        // Work begun since the start goes first: the kept copy is then overwritten by it.
        if (!path_.isEmpty() || CanUndo() || CanRedo() || !history_.Clean()) return;
        // Not clean and without a path: the recovered sheet shows as untitled and modified, so the
        // user is asked to save it before it is replaced.
        Replace(std::move(*outcome->sheet), QString(), false);
        emit Recovered();
    });
}

// Destroying a running QThread ends the program, so a job under way is waited for, and a file
// being written gets finished. The `finished` handler is no longer delivered once this object is
// gone, so the thread is deleted here and the job's `ended` never runs.
SheetDocument::~SheetDocument()
{
    if (worker_) {
        worker_->wait();
        delete worker_.data();
    }
}

const Sheet& SheetDocument::sheet() const { return history_.Current(); }

// A sheet that fails CheckSheet is refused and the document stays as it was. One equal to the
// current sheet counts as success but adds no undo step.
bool SheetDocument::Edit(const QString& name, Sheet changed)
{
    std::string why;
    if (!CheckSheet(changed, why)) return false;
    if (changed == sheet()) return true;
    const bool wasModified = Modified();
    const QString wasName = DisplayName();
    history_.Push(name.toStdString(), std::move(changed));
    Touched(wasModified, wasName, true);
    return true;
}

bool SheetDocument::CanUndo() const { return history_.CanUndo(); }
bool SheetDocument::CanRedo() const { return history_.CanRedo(); }
QString SheetDocument::UndoName() const { return QString::fromStdString(history_.UndoName()); }
QString SheetDocument::RedoName() const { return QString::fromStdString(history_.RedoName()); }

void SheetDocument::Undo()
{
    if (!CanUndo()) return;
    const bool wasModified = Modified();
    history_.Undo();
    // Undoing cannot change the name, so the current one is passed as the old one and only a
    // changed modified state can emit TitleChanged.
    Touched(wasModified, DisplayName(), true);
}

void SheetDocument::Redo()
{
    if (!CanRedo()) return;
    const bool wasModified = Modified();
    history_.Redo();
    Touched(wasModified, DisplayName(), true);
}

QString SheetDocument::Path() const { return path_; }

QString SheetDocument::DisplayName() const
{
    return path_.isEmpty() ? tr("Untitled") : QFileInfo(path_).fileName();
}

bool SheetDocument::Modified() const { return !history_.Clean(); }

QStringList SheetDocument::RecentFiles() const { return recent_; }

void SheetDocument::FlushKept()
{
    if (keeper_) keeper_->Flush();
}

void SheetDocument::Replace(Sheet sheet, const QString& path, bool clean)
{
    // Both are taken before the history and path change, since Touched compares them with the new
    // state.
    const bool wasModified = Modified();
    const QString wasName = DisplayName();
    history_.Reset(std::move(sheet), clean);
    path_ = path;
    Touched(wasModified, wasName, true);
}

void SheetDocument::Touched(bool wasModified, const QString& wasName, bool sheetChanged)
{
    // The recovery copy exists for a modified sheet only. A sheet can become modified without
    // changing: save step B, undo to the clean step A while the file is being written, and B is
    // then marked clean. A's copy was dropped by the undo, so `!wasModified` makes it be kept
    // again.
    if (keeper_) {
        if (!Modified())
            keeper_->Drop();
        else if (sheetChanged || !wasModified)
            keeper_->Keep(sheet());
    }
    if (sheetChanged) emit Changed();
    if (wasModified != Modified() || wasName != DisplayName()) emit TitleChanged();
}

// `then` gets true when the caller may go on: nothing was modified, the save succeeded or the
// edits were discarded. It runs before this returns when nothing was modified, otherwise possibly
// much later, so callers must not rely on locals by reference.
void SheetDocument::AskSaveChanges(QWidget* over, std::function<void(bool)> then)
{
    if (!Modified()) {
        then(true);
        return;
    }
    QPointer<QWidget> window = over;
    auto answer = [this, window, then](SaveChanges choice) {
        RunHandler(services_, [&] {
            switch (choice) {
            case SaveChanges::Save: SaveThen(window, then); break;
            case SaveChanges::Discard: then(true); break;
            case SaveChanges::Cancel: then(false); break;
            }
        });
    };
    QWidget* parent = services_.DialogParent(over);
    if (askSaveChanges) {
        askSaveChanges(parent, DisplayName(), std::move(answer));
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Question, tr("Sheet"),
                                tr("Save changes to the sheet \"%1\"?").arg(Quoted(DisplayName())),
                                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    // The name is a file's: never taken for markup.
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Save);
    // Escape or closing the box thus counts as Cancel, which keeps the edits.
    box->setEscapeButton(QMessageBox::Cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [box, answer] {
        const QMessageBox::StandardButton pressed = box->standardButton(box->clickedButton());
        answer(pressed == QMessageBox::Save      ? SaveChanges::Save
               : pressed == QMessageBox::Discard ? SaveChanges::Discard
                                                 : SaveChanges::Cancel);
    });
    box->open();
}

bool SheetDocument::RefusedWhileBusy(QWidget* over, const QString& title)
{
    if (!worker_) return false;
    services_.Warn(over, title,
                   (workSaving_ ? tr("\"%1\" is still being saved. Try again once it is done.")
                                : tr("\"%1\" is still being opened. Try again once it is done."))
                       .arg(QuotedPath(QFileInfo(workFile_).fileName())));
    return true;
}

void SheetDocument::New(QWidget* over)
{
    // Asked before the question about changes, so the user does not answer it only to be refused.
    if (RefusedWhileBusy(over, tr("New Sheet"))) return;
    AskSaveChanges(over, [this](bool go) {
        if (go) Replace(Sheet { }, QString(), true);
    });
}

void SheetDocument::Open(QWidget* over)
{
    if (RefusedWhileBusy(over, OpenSheetTitle())) return;
    QPointer<QWidget> window = over;
    AskSaveChanges(over, [this, window](bool go) {
        if (go) AskToOpen(window);
    });
}

void SheetDocument::OpenPath(QWidget* over, const QString& path)
{
    if (RefusedWhileBusy(over, OpenSheetTitle())) return;
    QPointer<QWidget> window = over;
    AskSaveChanges(over, [this, window, path](bool go) {
        if (go) Read(window, path);
    });
}

void SheetDocument::AskToOpen(QWidget* over)
{
    QWidget* parent = services_.DialogParent(over);
    QPointer<QWidget> window = over;
    auto answer = [this, window](const QString& path) {
        RunHandler(services_, [&] {
            if (!path.isEmpty()) Read(window, path);
        });
    };
    if (services_.dialogs.openFile) {
        services_.dialogs.openFile(parent, OpenSheetTitle(), SheetOpenFilter(), std::move(answer));
        return;
    }
    // The open and save dialogs share this pointer, so an open save dialog is brought up here too.
    if (fileDialog_) {
        fileDialog_->raise();
        fileDialog_->activateWindow();
        return;
    }
    const QString folder = !path_.isEmpty() ? QFileInfo(path_).absolutePath() : PictureFolder();
    auto* dialog = new QFileDialog(parent, OpenSheetTitle(), folder, SheetOpenFilter());
    dialog->setIconProvider(FileIcons());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    SizeFileDialog(dialog);
    // Only a chosen file is connected: nothing waits for this dialog, so cancelling it needs no
    // answer.
    connect(dialog, &QFileDialog::fileSelected, this, answer);
    fileDialog_ = dialog;
    dialog->open();
}

// The job touches only its own copies and the shared outcome, which the second callback reads once
// the thread has ended. The current sheet is replaced only after a successful read.
void SheetDocument::Read(QWidget* over, const QString& path)
{
    auto outcome = std::make_shared<ReadOutcome>();
    const std::string file = LocalPath(path);
    QPointer<QWidget> window = over;
    RunWork(over, path, false, [file, outcome] { ReadSheetFile(file, *outcome); }, [this, window, path, outcome] {
        if (!outcome->sheet) {
            if (outcome->missing) Forget(path);
            services_.Warn(window, OpenSheetTitle(), OpenFailure(path, QString::fromStdString(outcome->why)));
            return;
        }
        // A picture is no sheet file to save into: its sheet starts untitled.
        const QString opened = QFileInfo(path).absoluteFilePath();
        Replace(std::move(*outcome->sheet), outcome->picture ? QString() : opened, true);
        Remember(opened);
    });
}

void SheetDocument::Save(QWidget* over)
{
    if (RefusedWhileBusy(over, SaveSheetTitle())) return;
    SaveThen(over, [](bool) { });
}

void SheetDocument::SaveAs(QWidget* over)
{
    if (RefusedWhileBusy(over, SaveSheetTitle())) return;
    AskToSave(over, [](bool) { });
}

// `done` gets true only once the file is written; a cancelled dialog, a refusal or a failed write
// gives false. New, Open and closing depend on that answer before they let the old sheet go.
void SheetDocument::SaveThen(QWidget* over, std::function<void(bool)> done)
{
    if (path_.isEmpty())
        AskToSave(over, std::move(done));
    else
        Write(over, path_, std::move(done));
}

void SheetDocument::AskToSave(QWidget* over, std::function<void(bool)> done)
{
    QWidget* parent = services_.DialogParent(over);
    QPointer<QWidget> window = over;
    auto answer = [this, window, done](const QString& chosen) {
        RunHandler(services_, [&] {
            if (chosen.isEmpty()) {
                done(false);
                return;
            }
            QString path = chosen;
            // "plan" becomes "plan.rgsheet", while "plan.txt" is left as typed.
            if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + SheetSuffix();
            Write(window, path, done);
        });
    };
    const QString proposed =
        !path_.isEmpty() ? path_ : FreeName(PictureFolder(), QStringLiteral("sheet"), SheetSuffix());
    if (services_.dialogs.saveFile) {
        services_.dialogs.saveFile(parent, SaveSheetTitle(), proposed, SheetFilter(), std::move(answer));
        return;
    }
    if (fileDialog_) {
        fileDialog_->raise();
        fileDialog_->activateWindow();
        // Answering no calls off what was waiting for this save, such as opening another sheet.
        done(false);
        return;
    }
    QFileDialog* dialog = NewSaveDialog(parent, SaveSheetTitle(), proposed, SheetFilter());
    dialog->setIconProvider(FileIcons());
    dialog->setDefaultSuffix(SheetSuffix());
    connect(dialog, &QFileDialog::fileSelected, this, answer);
    // Cancelling must be answered as well: the empty path makes `done` get false.
    connect(dialog, &QDialog::rejected, this, [answer] { answer(QString()); });
    fileDialog_ = dialog;
    dialog->open();
}

void SheetDocument::Write(QWidget* over, const QString& path, std::function<void(bool)> done)
{
    struct WriteOutcome {
        bool written = false;
        std::string why;
    };
    auto outcome = std::make_shared<WriteOutcome>();
    const std::string file = LocalPath(path);
    // Taken together with the copy of the sheet below, with no edit in between, so the step marked
    // clean later is the one that was written.
    const uint64_t step = history_.CurrentId();
    QPointer<QWidget> window = over;
    const bool started = RunWork(
        over, path, true,
        [file, outcome, copy = sheet()] { outcome->written = io::WriteFileAtomically(file, WriteSheet(copy), outcome->why); },
        [this, window, path, outcome, step, done] {
            if (!outcome->written) {
                services_.Warn(window, SaveSheetTitle(),
                               WithFullStop(tr("Could not save \"%1\": %2")
                                                .arg(QuotedPath(path), QString::fromStdString(outcome->why))));
                done(false);
                return;
            }
            // Path and saved state change only after a successful write, so a failed Save As
            // leaves the document with its former file.
            const bool wasModified = Modified();
            const QString wasName = DisplayName();
            path_ = QFileInfo(path).absoluteFilePath();
            // Edits made while the file was written stay unsaved.
            history_.MarkClean(step);
            // The sheet itself is unchanged, so Changed is not emitted. The recovery copy is
            // dropped unless later edits still leave the document modified.
            Touched(wasModified, wasName, false);
            Remember(path_);
            emit Saved();
            // Comes last, since it may replace the sheet at once; the path and the clean mark set
            // above must still apply to the sheet that was written.
            done(true);
        });
    if (!started) done(false);
}

// Runs `job` on a new thread and `ended` afterwards on this object's thread, so `job` must not
// touch the document. Returns false, with the user warned and neither function run, when other
// work is under way.
bool SheetDocument::RunWork(QWidget* over, const QString& file, bool saving, std::function<void()> job,
                            std::function<void()> ended)
{
    // Callers have checked already, but a question or file dialog may have stood open since, long
    // enough for other work to start.
    if (RefusedWhileBusy(over, saving ? SaveSheetTitle() : OpenSheetTitle())) return false;
    workFile_ = file;
    workSaving_ = saving;
    QThread* thread = QThread::create(std::move(job));
    worker_ = thread;
    connect(thread, &QThread::finished, this, [this, thread, ended = std::move(ended)] {
        // Cleared before `ended` runs, because that may start the next job: saving changes and
        // then opening another file does so, and would otherwise be refused.
        worker_ = nullptr;
        thread->deleteLater();
        RunHandler(services_, ended);
    });
    thread->start();
    return true;
}

void SheetDocument::MayClose(QWidget* over, std::function<void(bool)> done)
{
    // With `go` true the recovery copy is dropped even though discarded edits leave the document
    // modified; otherwise they would come back at the next start.
    AskSaveChanges(over, [this, done](bool go) {
        // The user has saved or let the edits go: nothing is left to recover.
        if (go && keeper_) keeper_->Drop();
        done(go);
    });
}

void SheetDocument::Remember(const QString& path)
{
    // A path already listed moves to the front instead of appearing twice; past kMaxRecentSheets
    // the oldest falls off.
    recent_.removeAll(path);
    recent_.prepend(path);
    while (recent_.size() > kMaxRecentSheets) recent_.removeLast();
    StoreRecent();
}

void SheetDocument::Forget(const QString& path)
{
    // The list is filled with absolute paths, so the path is made absolute before comparing.
    // Without a match nothing is written.
    if (recent_.removeAll(QFileInfo(path).absoluteFilePath()) == 0) return;
    StoreRecent();
}

void SheetDocument::StoreRecent()
{
    // Emitted before writing, so views of the list follow even when the settings file cannot be
    // written. That failure is warned of once per document.
    emit RecentChanged();
    const QString why = WriteSettings([this](QSettings& stored) { stored.setValue(kRecentKey, recent_); });
    if (why.isEmpty() || recentForgottenTold_) return;
    recentForgottenTold_ = true;
    services_.Warn(nullptr, tr("Sheet"),
                   WithFullStop(tr("The recent sheets will be forgotten when the program ends: %1").arg(why)));
}

} // namespace rollograph::app
