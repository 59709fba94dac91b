/*
 * Replays recipes on background threads and turns each result into a plane image and an averaged
 * thumbnail. Add records a job in jobs_ and in the shared queue; a worker in Work takes it, fills
 * it through Render and puts it on the done list, and a queued call then runs Deliver on the
 * owner's thread, which marks the job ready and emits the signal. Until then the picture getters
 * return null images. The queue's mutex guards both lists and the stop flag, while jobs_ and ready
 * belong to the owner's thread.
 */
#include "app/figure_thumbnails.h"

#include "app/picture_snapshot.h"
#include "core/recipe/frame_budget.h"
#include "core/recipe/recipe.h"
#include "core/recipe/session.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <cmath>
#include <cstddef>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <utility>

namespace rollograph::app {

// Held by shared_ptr in jobs_, in the queue and by the worker, so Clear can drop its reference
// while a replay is still using the job.
struct FigureThumbnails::Job {
    Job(std::string text, int at) : recipe(std::move(text)), index(at) { }

    const std::string recipe;
    const int index;
    std::atomic<bool> cancelled { false };
    bool ready = false;  // on the owner's thread only
    // Written by the worker, read by the owner once Ready has come.
    mutable std::mutex mutex;
    QImage plane, thumbnail;
    QString error;
};

namespace {

// Thrown to unwind out of a running replay. It does not derive from std::exception, so Render's
// general handler cannot take it for a failure.
struct Cancelled { };

// The frame budget, and an end at the next frame or word once the job is let go.
class ThumbnailProgress final : public FrameBudget {
public:
    explicit ThumbnailProgress(const std::atomic<bool>& cancelled) : FrameBudget(kDefaultFrameBudget), cancelled_(cancelled) { }
    void Frames(int64_t framesSoFar) override
    {
        // Cancellation is tested before the budget, so a job let go ends as cancelled even on the
        // frame that would exceed the budget.
        Check();
        FrameBudget::Frames(framesSoFar);
    }
    void Word() override { Check(); }

private:
    void Check() const
    {
        // Relaxed order is enough: the flag carries no other data, and seeing it a little late
        // costs just a few more frames.
        if (cancelled_.load(std::memory_order_relaxed)) throw Cancelled { };
    }
    const std::atomic<bool>& cancelled_;
};

// What source pixels an output pixel covers along one axis, and by what share of it.
struct Cover {
    int first = 0;
    std::vector<double> weights;
};

// Splits `from` source pixels into `to` equal spans and weights each pixel by its overlap. From 5
// to 2 the step is 2.5: the first span has pixels 0 to 2 with weights 0.4, 0.4, 0.2, the second
// pixels 2 to 4 with 0.2, 0.4, 0.4. Weights of a span add up to 1, so brightness is kept.
std::vector<Cover> Covers(int from, int to)
{
    std::vector<Cover> covers(static_cast<std::size_t>(to));
    const double step = static_cast<double>(from) / to;
    for (int o = 0; o < to; ++o) {
        const double begin = o * step;
        // The last span ends exactly at `from`, so rounding in the multiplication cannot lose a
        // sliver of the last pixel.
        const double end = o + 1 == to ? from : (o + 1) * step;
        Cover& cover = covers[static_cast<std::size_t>(o)];
        cover.first = std::min(static_cast<int>(begin), from - 1);
        for (int i = cover.first; i < from && i < end; ++i)
            cover.weights.push_back((std::min(end, i + 1.0) - std::max(begin, static_cast<double>(i))) / (end - begin));
    }
    return covers;
}

} // namespace

struct FigureThumbnails::Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Job>> queued;
    std::vector<std::shared_ptr<Job>> done;
    bool stopping = false;
};

FigureThumbnails::FigureThumbnails(int side, QObject* parent)
    : QObject(parent), side_(std::max(side, 1)), queue_(std::make_unique<Queue>())
{
}

FigureThumbnails::~FigureThumbnails()
{
    // Cancelling first keeps the joins below short; otherwise they would wait for whole replays.
    Clear();
    {
        const std::lock_guard lock(queue_->mutex);
        // Set under the mutex, so a worker cannot test the flag, miss the notification and then
        // sleep for good.
        queue_->stopping = true;
    }
    queue_->wake.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

int FigureThumbnails::Add(std::string recipe)
{
    auto job = std::make_shared<Job>(std::move(recipe), Count());
    jobs_.push_back(job);
    {
        const std::lock_guard lock(queue_->mutex);
        queue_->queued.push_back(job);
    }
    // Threads start on demand, one per Add up to the core count, and stay until destruction. With
    // 8 cores, three recipes start three threads, and a ninth starts none.
    if (workers_.size() < static_cast<std::size_t>(std::max(1, QThread::idealThreadCount())))
        workers_.emplace_back([this] { Work(); });
    queue_->wake.notify_one();
    return job->index;
}

void FigureThumbnails::Work()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(queue_->mutex);
            queue_->wake.wait(lock, [this] { return queue_->stopping || !queue_->queued.empty(); });
            if (queue_->stopping) return;
            job = std::move(queue_->queued.front());
            queue_->queued.pop_front();
        }
        // Runs without the queue's lock, so other workers can take jobs and the owner can add or
        // clear meanwhile.
        Render(*job);
        if (job->cancelled.load()) continue;
        {
            const std::lock_guard lock(queue_->mutex);
            queue_->done.push_back(std::move(job));
        }
        // The workers are joined before this object goes, and a notice still queued then goes
        // with it.
        QMetaObject::invokeMethod(this, "Deliver", Qt::QueuedConnection);
    }
}

void FigureThumbnails::Deliver()
{
    std::vector<std::shared_ptr<Job>> done;
    {
        const std::lock_guard lock(queue_->mutex);
        // Takes the whole list at once, so one notice may deliver several jobs and a later one
        // find nothing. The swap also frees the lock before any slot runs, so a slot may call Add
        // or Clear.
        done.swap(queue_->done);
    }
    for (const std::shared_ptr<Job>& job : done) {
        // A job let go by Clear may end after it; its index may be another's by now.
        if (job->cancelled.load()) continue;
        // Set before the signal, so a slot can fetch the pictures at once.
        job->ready = true;
        emit Ready(job->index);
    }
}

int FigureThumbnails::Count() const
{
    return static_cast<int>(jobs_.size());
}

const FigureThumbnails::Job* FigureThumbnails::At(int index) const
{
    if (index < 0 || index >= Count()) return nullptr;
    return jobs_[static_cast<std::size_t>(index)].get();
}

std::string FigureThumbnails::Recipe(int index) const
{
    const Job* job = At(index);
    return job ? job->recipe : std::string();
}

QImage FigureThumbnails::Image(int index) const
{
    const Job* job = At(index);
    if (!job || !job->ready) return QImage();
    const std::lock_guard lock(job->mutex);
    return job->thumbnail;
}

QImage FigureThumbnails::Plane(int index) const
{
    const Job* job = At(index);
    if (!job || !job->ready) return QImage();
    const std::lock_guard lock(job->mutex);
    return job->plane;
}

QString FigureThumbnails::Error(int index) const
{
    const Job* job = At(index);
    if (!job || !job->ready) return QString();
    const std::lock_guard lock(job->mutex);
    return job->error;
}

bool FigureThumbnails::IsReady(int index) const
{
    const Job* job = At(index);
    return job && job->ready;
}

void FigureThumbnails::Clear()
{
    {
        const std::lock_guard lock(queue_->mutex);
        queue_->queued.clear();
    }
    // Also reaches jobs already finished but not delivered; Deliver tests the flag again for each
    // job, even if a slot calls Clear midway through its loop.
    for (const auto& job : jobs_) job->cancelled.store(true);
    jobs_.clear();
}

// Works in locals and stores the results at the end under the job's lock. Failures become text in
// `error`, because an exception leaving a worker thread would end the program; a cancelled job
// returns with nothing stored.
void FigureThumbnails::Render(Job& job) const
{
    QImage plane, thumbnail;
    QString error;
    try {
        std::string why;
        if (const std::optional<rollograph::Recipe> recipe = ReadRecipe(job.recipe, why)) {
            ThumbnailProgress progress(job.cancelled);
            // A session holds its plane and mechanism whole: too much for a pool thread's stack.
            const auto session = std::make_unique<Session>();
            // The progress object is declared before the session, so it is destroyed after it and
            // the pointer given here stays valid.
            session->SetProgress(&progress, 1);
            bool ran = false;
            try {
                ran = RunRecipe(*session, *recipe, why);
            } catch (const FrameBudgetPassed& passed) {
                // Caught here so that a passed budget takes the same path as a recipe that cannot
                // run: the plane stays null and `why` becomes the error.
                why = passed.what();
            }
            if (ran) {
                plane = PictureImage(session->mechanism().Draw2D.Image());
                thumbnail = Shrink(plane, side_);
            }
        }
        if (plane.isNull()) error = QString::fromStdString(why);
    } catch (const Cancelled&) {
        return;
    } catch (const std::bad_alloc&) {
        error = tr("not enough memory");
    } catch (const std::exception& fault) {
        error = QString::fromUtf8(fault.what());
    }
    const std::lock_guard lock(job.mutex);
    job.plane = std::move(plane);
    job.thumbnail = std::move(thumbnail);
    job.error = std::move(error);
}

// Averages in two passes, rows and then columns, which costs far less than visiting the full
// square of source pixels for each output pixel. The sides are scaled independently, so a plane
// that is not square is stretched to fit.
QImage FigureThumbnails::Shrink(const QImage& plane, int side)
{
    if (plane.isNull() || side < 1) return QImage();
    const QImage source = plane.convertToFormat(QImage::Format_RGB32);
    const int width = source.width(), height = source.height();
    const std::vector<Cover> across = Covers(width, side), down = Covers(height, side);

    // Across first: each source row to `side` averaged pixels of three channels.
    std::vector<double> rows(static_cast<std::size_t>(height) * static_cast<std::size_t>(side) * 3);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        double* out = rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(side) * 3;
        for (const Cover& cover : across) {
            double r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < cover.weights.size(); ++k) {
                const QRgb pixel = line[static_cast<std::size_t>(cover.first) + k];
                r += cover.weights[k] * qRed(pixel);
                g += cover.weights[k] * qGreen(pixel);
                b += cover.weights[k] * qBlue(pixel);
            }
            *out++ = r;
            *out++ = g;
            *out++ = b;
        }
    }
    QImage thumbnail(side, side, QImage::Format_RGB32);
    // Rounding happens once, here; the first pass keeps fractions so that errors do not add up.
    // The clamp guards the 0 to 255 range against drift in the weights.
    const auto channel = [](double value) { return static_cast<int>(std::clamp(std::lround(value), 0L, 255L)); };
    for (int y = 0; y < side; ++y) {
        const Cover& cover = down[static_cast<std::size_t>(y)];
        auto* line = reinterpret_cast<QRgb*>(thumbnail.scanLine(y));
        for (int x = 0; x < side; ++x) {
            std::array<double, 3> sum { 0, 0, 0 };
            for (std::size_t k = 0; k < cover.weights.size(); ++k) {
                const double* in = rows.data()
                    + ((static_cast<std::size_t>(cover.first) + k) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)) * 3;
                for (std::size_t c = 0; c < 3; ++c) sum[c] += cover.weights[k] * in[c];
            }
            line[x] = qRgb(channel(sum[0]), channel(sum[1]), channel(sum[2]));
        }
    }
    return thumbnail;
}

} // namespace rollograph::app
