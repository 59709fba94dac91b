#pragma once
// The sheet being edited: its items and page, its file (.rgsheet, core/sheet/sheet_file.h),
// whether it changed since saved, the undo history of its edits (core/sheet/sheet_history.h),
// the copy kept after every edit for recovery after a crash, and the recent files. The window
// shows it and edits only through it.
//
// Files are read (regular files only, capped) and written (atomically) on a worker thread; the
// sheet changes only once a read has succeeded. A failure is a warning over the window naming
// the file and the fault, and changes nothing. A sheet file or a PNG picture of a sheet opens
// (core/sheet/sheet_picture_file.h); a picture's sheet starts untitled, its file no sheet file.
//
// Recovery: after every edit the sheet is kept, atomically and on a worker, as
// sheet-kept.rgsheet in the program's data folder (beside the last figure, app/last_figure.h),
// as long as it has edits not saved; the copy goes once the sheet is saved, its edits are
// discarded or undone to the saved state, or it is closed. A kept copy found on start is thus
// one a run left behind without ending cleanly: the next document takes it up as an unsaved
// sheet (Recovered()).

#include "app/sheet_keeper.h"
#include "core/sheet/sheet.h"
#include "core/sheet/sheet_history.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QThread;
class QWidget;

namespace rollograph::app {

class Services;

// The save dialog's name filter of sheet files.
QString SheetFilter();
// The open dialog's: sheet files, and PNG pictures of sheets (they carry the sheet file).
QString SheetOpenFilter();
// How many recent files are remembered.
inline constexpr int kMaxRecentSheets = 8;

// The answer to "Save changes to the sheet NAME?".
enum class SaveChanges { Save, Discard, Cancel };
// Asks it over `parent` about the sheet `name` and calls `answer` once, now or later, unless
// `parent` goes first. The standard one is a message box, opened, not run.
using SaveChangesAsker =
    std::function<void(QWidget* parent, const QString& name, std::function<void(SaveChanges)> answer)>;

class SheetDocument : public QObject {
    Q_OBJECT
public:
    // Keeps its copy for recovery at `keptPath` (none when empty), taking up one found there.
    SheetDocument(Services& services, QObject* parent = nullptr);
    SheetDocument(Services& services, const QString& keptPath, QObject* parent = nullptr);
    ~SheetDocument() override;

    const Sheet& sheet() const;
    // One undoable step named `name` ("Move Item", "Rosette of 6"): `changed` replaces the sheet
    // (checked with CheckSheet; refused edits change nothing and return false). A sheet equal to
    // the current one makes no step and returns true.
    bool Edit(const QString& name, Sheet changed);
    bool CanUndo() const;
    bool CanRedo() const;
    QString UndoName() const;
    QString RedoName() const;
    void Undo();
    void Redo();
    QString Path() const;         // empty while never saved
    QString DisplayName() const;  // the file's name, or "Untitled"
    bool Modified() const;        // edits since the last save or open
    QStringList RecentFiles() const;  // at most kMaxRecentSheets, most recent first
    // A file is being read or written (another File command is refused with a warning).
    bool Busy() const { return !worker_.isNull(); }

    // The commands of the File menu, over the window `over`; each asks what it must
    // (save changes first?, which file) through the services, reads and writes off the UI
    // thread under the untrusted-input rules, and reports failures naming the file.
    void New(QWidget* over);
    void Open(QWidget* over);
    void OpenPath(QWidget* over, const QString& path);
    void Save(QWidget* over);
    void SaveAs(QWidget* over);
    // Before the window closes: asks to save changes; calls `done(true)` when it may close.
    void MayClose(QWidget* over, std::function<void(bool)> done);

    // Waits until the copy kept for recovery is written or removed as the last change asked.
    void FlushKept();

    // The save-changes question; empty for the standard one (tests hand in their answers).
    SaveChangesAsker askSaveChanges;

signals:
    void Changed();       // the sheet changed (edit, undo, redo, open, new)
    void TitleChanged();  // name or modified mark changed
    void RecentChanged(); // the recent files changed
    void Recovered();     // a sheet kept by a run that did not end cleanly was taken up
    void Saved();         // a save has finished (Path() is the file)

private:
    void Replace(Sheet sheet, const QString& path, bool clean);
    // After the sheet, its file or its clean mark changed: the signals, and the kept copy.
    void Touched(bool wasModified, const QString& wasName, bool sheetChanged);
    // Asks to save changes when there are any; `then(true)` once saved or discarded.
    void AskSaveChanges(QWidget* over, std::function<void(bool)> then);
    void AskToSave(QWidget* over, std::function<void(bool)> done);
    void SaveThen(QWidget* over, std::function<void(bool)> done);
    void AskToOpen(QWidget* over);
    void Read(QWidget* over, const QString& path);
    void Write(QWidget* over, const QString& path, std::function<void(bool)> done);
    // While a file is read or written: warns under `title`, naming it, and says so.
    bool RefusedWhileBusy(QWidget* over, const QString& title);
    // Runs `job` on a worker thread, then `ended` here; false (and a warning) while another runs.
    bool RunWork(QWidget* over, const QString& file, bool saving, std::function<void()> job,
                 std::function<void()> ended);
    void Remember(const QString& path);
    void Forget(const QString& path);
    void StoreRecent();

    Services& services_;
    SheetHistory history_;
    QString path_;
    QStringList recent_;
    bool recentForgottenTold_ = false;
    std::unique_ptr<SheetKeeper> keeper_;
    QPointer<QThread> worker_;
    QString workFile_;
    bool workSaving_ = false;
    QPointer<QWidget> fileDialog_;
};

} // namespace rollograph::app
