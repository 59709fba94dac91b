#include "app/replay_task.h"

#include "io/atomic_file.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace rollograph::app {
namespace {

// The progress dialog waits this long before it shows, and then shows the count this often.
constexpr int kProgressDelayMs = 500;
constexpr int kProgressUpdateMs = 100;
// The steps of a bar whose total is known.
constexpr int kBarSteps = 1000;

// Thrown out of the job's progress report when Cancel was asked.
struct Cancelled { };

// The tasks whose jobs have not ended; used on the UI thread only.
std::vector<ReplayTask*>& Live()
{
    static std::vector<ReplayTask*> tasks;
    return tasks;
}

} // namespace

// Both threads use the atomics throughout; the UI thread reads `fault` only once the worker
// has ended.
struct ReplayTask::Shared final : ReplayProgress {
    Job job;
    std::atomic<int64_t> frames { 0 };
    std::atomic<int64_t> total { 0 };
    std::atomic<bool> cancel { false };
    std::string fault;

    void Frames(int64_t framesSoFar) override
    {
        frames.store(framesSoFar, std::memory_order_relaxed);
        Word();
    }
    void Word() override
    {
        if (cancel.load(std::memory_order_relaxed)) throw Cancelled { };
    }
    void Total(int64_t framesInAll) override { total.store(framesInAll, std::memory_order_relaxed); }

    void Run()
    {
        try {
            job(*this);
        } catch (const Cancelled&) {
        } catch (const std::exception& e) {
            fault = e.what();
        } catch (...) {
            fault = "the replay failed";
        }
    }
};

ReplayTask::ReplayTask(Job job, const QString& title, const QString& doing, QWidget* parent, Ended ended)
    : QObject(parent), shared_(std::make_shared<Shared>()), doing_(doing), ended_(std::move(ended))
{
    shared_->job = std::move(job);

    progress_ = new QProgressDialog(parent);
    // The label names a file: plain text, never taken for markup.
    auto* label = new QLabel(progress_);
    label->setTextFormat(Qt::PlainText);
    progress_->setLabel(label);
    progress_->setLabelText(doing_);
    progress_->setCancelButtonText(QStringLiteral("Cancel"));
    progress_->setRange(0, 0);
    progress_->setWindowTitle(title);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setMinimumDuration(kProgressDelayMs);
    progress_->setValue(0);
    connect(progress_, &QProgressDialog::canceled, this, &ReplayTask::Cancel);
    ticker_ = new QTimer(this);
    connect(ticker_, &QTimer::timeout, this, &ReplayTask::ShowProgress);
    ticker_->start(kProgressUpdateMs);

    thread_ = QThread::create([shared = shared_] { shared->Run(); });
    connect(thread_, &QThread::finished, this, &ReplayTask::Finish, Qt::QueuedConnection);
    Live().push_back(this);
    thread_->start();
}

ReplayTask::~ReplayTask()
{
    std::erase(Live(), this);
    shared_->cancel = true;
    thread_->wait();
    delete thread_;
    delete progress_;
}

void ReplayTask::StopAllForExit(int waitMs)
{
    for (ReplayTask* task : Live()) task->shared_->cancel = true;
    // A job stops at its next frame, word or block; one stuck in a slow read is left behind.
    const QDeadlineTimer deadline(waitMs);
    for (ReplayTask* task : Live()) task->thread_->wait(deadline);
    io::AbandonTemporaryFiles();
}

void ReplayTask::Cancel() { shared_->cancel = true; }

int64_t ReplayTask::Frames() const { return shared_->frames.load(std::memory_order_relaxed); }

void ReplayTask::SetTotal(int64_t frames)
{
    shared_->Total(std::max<int64_t>(frames, 0));
    ShowProgress();
}

void ReplayTask::ShowProgress()
{
    if (!progress_) return;
    const int64_t frames = Frames();
    // Known from the start, or once the job has counted.
    if (total_ <= 0 && (total_ = shared_->total.load(std::memory_order_relaxed)) > 0) {
        // The bar in thousandths: a total of billions of frames still fits its int range.
        progress_->setRange(0, kBarSteps);
    }
    if (total_ <= 0) {
        progress_->setLabelText(QStringLiteral("%1\n%2 frames replayed").arg(doing_).arg(frames));
        return;
    }
    const int64_t done = std::min(frames, total_);
    progress_->setLabelText(QStringLiteral("%1\n%2 of %3 frames replayed").arg(doing_).arg(done).arg(total_));
    progress_->setValue(static_cast<int>(done * kBarSteps / total_));
}

void ReplayTask::Finish()
{
    std::erase(Live(), this);
    finished_ = true;
    ticker_->stop();
    thread_->wait();
    delete progress_;
    deleteLater();
    ended_(shared_->cancel, QString::fromStdString(shared_->fault));
}

} // namespace rollograph::app
