#include "app/replay_task.h"

#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <exception>
#include <string>
#include <utility>

namespace rollograph::app {
namespace {

// The progress dialog waits this long before it shows, and then shows the count this often.
constexpr int kProgressDelayMs = 500;
constexpr int kProgressUpdateMs = 100;

// Thrown out of the job's progress report when Cancel was asked.
struct Cancelled { };

} // namespace

// Both threads use the atomics throughout; the UI thread reads `fault` only once the worker
// has ended.
struct ReplayTask::Shared final : ReplayProgress {
    Job job;
    std::atomic<int64_t> frames { 0 };
    std::atomic<bool> cancel { false };
    std::string fault;

    void Frames(int64_t framesSoFar) override
    {
        frames.store(framesSoFar, std::memory_order_relaxed);
        if (cancel.load(std::memory_order_relaxed)) throw Cancelled { };
    }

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

    progress_ = new QProgressDialog(doing_, QStringLiteral("Cancel"), 0, 0, parent);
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
    thread_->start();
}

ReplayTask::~ReplayTask()
{
    shared_->cancel = true;
    thread_->wait();
    delete thread_;
    delete progress_;
}

void ReplayTask::Cancel() { shared_->cancel = true; }

int64_t ReplayTask::Frames() const { return shared_->frames.load(std::memory_order_relaxed); }

void ReplayTask::ShowProgress()
{
    if (progress_) progress_->setLabelText(QStringLiteral("%1\n%2 frames replayed").arg(doing_).arg(Frames()));
}

void ReplayTask::Finish()
{
    finished_ = true;
    ticker_->stop();
    thread_->wait();
    delete progress_;
    deleteLater();
    ended_(shared_->cancel, QString::fromStdString(shared_->fault));
}

} // namespace rollograph::app
