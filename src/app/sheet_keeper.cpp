/*
 * Passes wishes from the caller to a single worker thread through one slot, pending_. Hand
 * overwrites the slot under the mutex, Work empties it and touches the disk with the mutex
 * released, and Flush waits until the slot is empty and the worker idle. One condition variable
 * serves a new wish, a finished job and the order to stop.
 */
#include "app/sheet_keeper.h"

#include "app/last_figure.h"
#include "core/recipe/quote.h"
#include "core/sheet/sheet_file.h"
#include "io/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace rollograph::app {

QString KeptSheetPath()
{
    return QDir(QFileInfo(LastFigurePath()).absolutePath()).filePath(QStringLiteral("sheet-kept.rgsheet"));
}

// worker_ is declared last, so the mutex and the slot exist before the thread starts to use them.
SheetKeeper::SheetKeeper(QString path) : path_(std::move(path)), worker_([this] { Work(); }) { }

SheetKeeper::~SheetKeeper()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void SheetKeeper::Flush()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !pending_ && !working_; });
}

void SheetKeeper::Hand(std::optional<Sheet> wish)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = std::move(wish);
    }
    changed_.notify_all();
}

void SheetKeeper::Work()
{
    const std::string path = QFile::encodeName(path_).toStdString();
    const std::filesystem::path folder = QFile::encodeName(QFileInfo(path_).absolutePath()).toStdString();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return pending_ || stopping_; });
        // A wish still pending when stopping_ is set is done first; the thread ends once the slot
        // is empty.
        if (!pending_) return;
        std::optional<Sheet> sheet = std::move(*pending_);
        pending_.reset();
        // Set before unlocking: the slot is already empty, and Flush would otherwise return during
        // the write.
        working_ = true;
        lock.unlock();
        std::string why;
        std::error_code error;
        if (sheet) {
            std::filesystem::create_directories(folder, error);
            if (error)
                why = "its folder could not be made";
            else
                io::WriteFileAtomically(path, WriteSheet(*sheet), why);
        } else if (!std::filesystem::remove(path, error) && error) {
            why = error.message();
        }
        // A failure loses only the copy: the sheet on screen is untouched, and the next edit
        // writes again.
        if (!why.empty())
            std::fprintf(stderr, "rollograph: the sheet was not %s '%s': %s\n", sheet ? "kept in" : "removed from",
                         QuotePath(path).c_str(), why.c_str());
        lock.lock();
        working_ = false;
        changed_.notify_all();
    }
}

} // namespace rollograph::app
