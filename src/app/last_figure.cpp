#include "app/last_figure.h"

#include "io/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

namespace rollograph::app {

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
    }
    changed_.notify_all();
}

void LastFigure::Flush()
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !pending_ && !writing_; });
}

void LastFigure::Work()
{
    const std::string path = QFile::encodeName(path_).toStdString();
    const QString folder = QFileInfo(path_).absolutePath();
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
        if (!QDir().mkpath(folder) || !io::WriteFileAtomically(path, text, why))
            std::fprintf(stderr, "rollograph: the last figure was not kept: %s\n", why.c_str());
        lock.lock();
        writing_ = false;
        changed_.notify_all();
    }
}

} // namespace rollograph::app
