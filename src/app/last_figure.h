#pragma once
// The last figure: the recipe of the figure as the last whole command left it, kept as
// last-figure.rollograph in the program's data folder (QStandardPaths::AppDataLocation,
// ~/.local/share/rollograph/ on Debian), so that work survives a crash or a kill.
// Written atomically, on a worker thread: the UI thread hands the text over and goes on; a
// newer text replaces one not yet written. A figure without a recipe never replaces the file:
// the figure kept before stays. Faults go to standard error, naming the file: nobody asked for
// the write, so nobody is asked about it.

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace rollograph::app {

// Where the last figure is kept.
QString LastFigurePath();

class LastFigure {
public:
    // Writes to `path`, making its folder when it writes.
    explicit LastFigure(QString path);
    // Writes what was handed over last, then ends the worker.
    ~LastFigure();
    LastFigure(const LastFigure&) = delete;
    LastFigure& operator=(const LastFigure&) = delete;

    // Hands `recipe` over to be written; returns at once.
    void Save(std::string recipe);
    // The figure as it stands has no recipe (`why`: it breaks the recipe's limits): the file
    // keeps the last figure handed over. Says so once, until a recipe is handed over again.
    void KeepPrevious(const std::string& why);
    // Waits until everything handed over is written (or has failed), or until `deadline`;
    // false when the deadline came first.
    void Flush();
    bool Flush(std::chrono::steady_clock::time_point deadline);

    const QString& Path() const { return path_; }

private:
    void Work();

    QString path_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::string> pending_;
    bool writing_ = false;
    bool stopping_ = false;
    bool keptPrevious_ = false;  // said so since the last recipe handed over
    std::thread worker_;
};

} // namespace rollograph::app
