#pragma once
// Small pictures of many recipes at once: each recipe queued is replayed in a windowless session
// on worker threads of its own, as many as the machine has cores, while the windows go on. Each
// ends with the replay's 500 x 500 plane bitmap exactly as the twin writes it, and a side x side
// thumbnail of it, every thumbnail pixel the average of the plane pixels its square covers
// (fractions of pixels by their share). A replay draws at most kDefaultFrameBudget frames
// (core/recipe/frame_budget.h); a recipe that asks for more, holds no valid recipe or has a word
// that cannot run ends with its reason instead of pictures.
//
// Lives on its owner's thread; call it there. Destroying it cancels the replays under way at
// their next frame or word and waits for them.

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rollograph::app {

class FigureThumbnails final : public QObject {
    Q_OBJECT
public:
    // `side`: the thumbnails' width and height in pixels, at least 1.
    explicit FigureThumbnails(int side, QObject* parent = nullptr);
    ~FigureThumbnails() override;

    int Side() const { return side_; }
    // Queues `recipe` (a recipe text, core/recipe/recipe.h) and returns its index: 0 for the first
    // since construction or the last Clear, then 1, 2, ... Replays start in the order queued.
    int Add(std::string recipe);
    // The recipes queued since construction or the last Clear.
    int Count() const;
    // The recipe queued at `index`; empty for an index out of range.
    std::string Recipe(int index) const;
    // The thumbnail (Format_RGB32), null until Ready(index), after a failure or out of range.
    QImage Image(int index) const;
    // The replay's plane bitmap (Format_BGR888), as Image.
    QImage Plane(int index) const;
    // Why the replay failed, plain text; empty while running, after success or out of range.
    QString Error(int index) const;
    // Whether Ready(index) has come.
    bool IsReady(int index) const;
    // Forgets every recipe: the queued ones never run, the running ones end at their next frame
    // or word and are never told; indices start at 0 again.
    void Clear();

    // The thumbnail of a plane bitmap: area-averaged down (or up) to side x side, Format_RGB32.
    static QImage Shrink(const QImage& plane, int side);

signals:
    // The replay of `index` has ended: its pictures are ready, or it failed (Error).
    void Ready(int index);

private:
    struct Job;
    struct Queue;
    // A worker thread's loop: takes the queued jobs in turn until the object goes.
    void Work();
    void Render(Job& job) const;
    // On the owner's thread, posted by a worker: tells of the jobs done since.
    Q_INVOKABLE void Deliver();
    const Job* At(int index) const;

    const int side_;
    std::vector<std::shared_ptr<Job>> jobs_;
    // Shared with the workers under its mutex; the hand-overs stay in plain C++, visible to the
    // thread checkers, and only a bare notice goes through Qt's event queue.
    std::unique_ptr<Queue> queue_;
    std::vector<std::thread> workers_;
};

} // namespace rollograph::app
