#include "app/last_figure.h"

#include "core/recipe/quote.h"
#include "io/atomic_file.h"
#include "io/os_error.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace rollograph::app {

namespace {

// Makes `folder` and every folder above it that is missing. On failure false, and `why` names
// the part of the path in the way when one is (a file where a folder should be).
bool MakeFolder(const std::filesystem::path& folder, std::string& why)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error) return true;
    std::filesystem::path existing = folder;
    std::error_code ignored;
    while (existing.has_relative_path() && !std::filesystem::exists(existing, ignored))
        existing = existing.parent_path();
    if (std::filesystem::exists(existing, ignored) && !std::filesystem::is_directory(existing, ignored)) {
        // Appended in turn: GCC 12 at -O3 takes "'" + a temporary string for an overflow.
        why = "'";
        why += QuotePath(existing.native());
        why += "' is a file, not a folder";
    } else {
        why = "its folder '" + QuotePath(folder.native()) + "' could not be made: " + io::OsReason(error.value());
    }
    return false;
}

} // namespace

QString LastFigurePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("last-figure.rollograph"));
}

LastFigure::LastFigure(QString path) : path_(std::move(path)), worker_([this] { Work(); }) { }

LastFigure::~LastFigure()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void LastFigure::Save(std::string recipe)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = std::move(recipe);
        keptPrevious_ = false;
    }
    changed_.notify_all();
}

void LastFigure::KeepPrevious(const std::string& why)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (keptPrevious_) return;
        keptPrevious_ = true;
    }
    // An empty or shorter file would lose the figure that was kept: a recipe that breaks the
    // limits could not be opened again anyway.
    std::fprintf(stderr, "rollograph: the last figure in '%s' stays the one before: %s\n",
                 QuotePath(QFile::encodeName(path_).toStdString()).c_str(), why.c_str());
}

void LastFigure::Flush()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !pending_ && !writing_; });
}

bool LastFigure::Flush(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_until(lock, deadline, [this] { return !pending_ && !writing_; });
}

void LastFigure::Work()
{
    const std::string path = QFile::encodeName(path_).toStdString();
    const std::filesystem::path folder = QFile::encodeName(QFileInfo(path_).absolutePath()).toStdString();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_) return;
        std::string text = std::move(*pending_);
        pending_.reset();
        writing_ = true;
        lock.unlock();
        // A failure loses only this copy: the figure on screen is untouched, and the next
        // command writes again. Nobody is asked; the user did not ask for the write.
        std::string why;
        if (!MakeFolder(folder, why) || !io::WriteFileAtomically(path, text, why))
            std::fprintf(stderr, "rollograph: the last figure was not kept in '%s': %s\n", QuotePath(path).c_str(),
                         why.c_str());
        lock.lock();
        writing_ = false;
        changed_.notify_all();
    }
}

} // namespace rollograph::app
