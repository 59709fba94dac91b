#pragma once
// The copy of a sheet with unsaved edits, kept for recovery after a crash (app/sheet_document.h
// says when): written atomically, or removed, on a thread of its own. The UI thread hands the
// latest wish over and goes on; a newer one replaces one not yet done. Faults go to standard
// error, naming the file: nobody asked for the copy.

#include "core/sheet/sheet.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace rollograph::app {

// Where the sheet with unsaved edits is kept: sheet-kept.rgsheet in the program's data folder,
// beside the last figure (app/last_figure.h).
QString KeptSheetPath();

class SheetKeeper {
public:
    // Keeps the copy at `path`, making its folder when it writes.
    explicit SheetKeeper(QString path);
    // Does what was handed over last, then ends the worker.
    ~SheetKeeper();
    SheetKeeper(const SheetKeeper&) = delete;
    SheetKeeper& operator=(const SheetKeeper&) = delete;

    // Writes `sheet` as the copy; returns at once.
    void Keep(Sheet sheet) { Hand(std::move(sheet)); }
    // Removes the copy; returns at once.
    void Drop() { Hand(std::nullopt); }
    // Waits until the last wish handed over is done (or has failed).
    void Flush();
    const QString& Path() const { return path_; }

private:
    void Hand(std::optional<Sheet> wish);
    void Work();

    QString path_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // A sheet to write, or nothing to remove the file; empty while nothing is asked.
    std::optional<std::optional<Sheet>> pending_;
    bool working_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace rollograph::app
