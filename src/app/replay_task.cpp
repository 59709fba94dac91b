#include "app/replay_task.h"

#include "core/recipe/frame_budget.h"
#include "io/atomic_file.h"

#include <QAction>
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
// Where a bar of expected frames stops until the job has ended: the frames can outrun what was
// expected.
constexpr double kExpectedBarEnd = 0.999;
// Beyond any count of frames a replay can reach.
constexpr int64_t kFramesBeyond = int64_t { 1 } << 62;

// Thrown out of the job's progress report when Cancel was asked.
struct Cancelled { };

// The tasks whose jobs have not ended; used on the UI thread only.
std::vector<ReplayTask*>& Live()
{
    static std::vector<ReplayTask*> tasks;
    return tasks;
}

// Wide enough for the title beside the window manager's buttons, which take about this much.
constexpr int kTitleBarButtonsWidth = 160;
constexpr int kProgressMinimumWidth = 320;

QString Count(int64_t n) { return QString::number(n); }

} // namespace

// Both threads use the atomics throughout; the UI thread reads `fault` only once the worker
// has ended.
struct ReplayTask::Shared final : TaskProgress {
    // The counting pass's reports.
    struct CountingPass final : ReplayProgress {
        explicit CountingPass(Shared& owner) : task(owner) { }
        void Frames(int64_t framesSoFar) override
        {
            task.counted.store(framesSoFar, std::memory_order_relaxed);
            Word();
        }
        void Word() override { task.Word(); }
        Shared& task;
    };

    Job job;
    std::atomic<int64_t> frames { 0 };
    std::atomic<int64_t> total { 0 };
    // Told by Expect, until the total is: both 0 while none was.
    std::atomic<int64_t> atLeast { 0 };
    std::atomic<int64_t> expected { 0 };
    // Frames of the counting pass; -1 while there has been none.
    std::atomic<int64_t> counted { -1 };
    // The counting pass has told the total: the replay proper runs.
    std::atomic<bool> countingDone { false };
    std::atomic<bool> cancel { false };
    std::string fault;
    CountingPass counting { *this };

    void Frames(int64_t framesSoFar) override
    {
        frames.store(framesSoFar, std::memory_order_relaxed);
        Word();
    }
    void Word() override
    {
        if (cancel.load(std::memory_order_relaxed)) throw Cancelled { };
    }
    void Total(int64_t framesInAll) override
    {
        total.store(framesInAll, std::memory_order_relaxed);
        if (counted.load(std::memory_order_relaxed) >= 0) countingDone.store(true, std::memory_order_relaxed);
    }
    void Expect(int64_t framesAtLeast, int64_t framesExpected) override
    {
        atLeast.store(std::max<int64_t>(framesAtLeast, 0), std::memory_order_relaxed);
        expected.store(std::max(framesAtLeast, framesExpected), std::memory_order_relaxed);
    }
    ReplayProgress& Counting() override
    {
        int64_t none = -1;
        counted.compare_exchange_strong(none, 0, std::memory_order_relaxed);
        return counting;
    }

    void Run()
    {
        try {
            job(*this);
        } catch (const Cancelled&) {
        } catch (const std::exception& e) {
            fault = e.what();
        } catch (...) {
            fault = tr("the replay failed").toStdString();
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
    progress_->setCancelButtonText(tr("Cancel"));
    progress_->setRange(0, 0);
    progress_->setWindowTitle(title);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setMinimumDuration(kProgressDelayMs);
    progress_->setValue(0);
    progress_->setMinimumWidth(std::max(kProgressMinimumWidth,
                                        progress_->fontMetrics().horizontalAdvance(title) + kTitleBarButtonsWidth));
    connect(progress_, &QProgressDialog::canceled, this, &ReplayTask::Cancel);
    // The keys of the window it comes over work on it too, so that none typed while it is up
    // is lost; Escape is its Cancel, as in every dialog.
    if (parent) {
        for (QAction* action : parent->window()->actions())
            if (!action->shortcuts().contains(QKeySequence(Qt::Key_Escape))) progress_->addAction(action);
    }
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

void ReplayTask::SetCountingShare(double share) { countingShare_ = std::clamp(share, 0.0, 1.0); }

void EstimatingProgress::AnimationStarts(const Mechanism& mechanism, int64_t framesSoFar, int64_t wordsUntilFrame)
{
    // A word in its waits may end it (a set-up, another Start), but not before the last frame a
    // word waits for, or that word would never come.
    // A recipe may name any frame.
    const int64_t frames = std::min(wordsUntilFrame > 0 ? wordsUntilFrame : RollsAtLeast(mechanism), kFramesBeyond);
    ++begun_;
    begunFrames_ = std::min(begunFrames_ + frames, kFramesBeyond);
    atLeast_ = std::max(atLeast_, std::min(framesSoFar + frames, kFramesBeyond));
    // Undo and Redo replay Starts that the words do not hold.
    const int64_t left = std::max<int64_t>(starts_ - begun_, 0);
    const double more = static_cast<double>(left) * (static_cast<double>(begunFrames_) / static_cast<double>(begun_));
    const int64_t expected = static_cast<int64_t>(std::min(static_cast<double>(atLeast_) + more,
                                                           static_cast<double>(kFramesBeyond)));
    task_.Expect(atLeast_, expected);
}

void ReplayTask::ShowProgress()
{
    if (!progress_) return;
    const int64_t frames = Frames();
    const int64_t total = shared_->total.load(std::memory_order_relaxed);
    const int64_t counted = shared_->counted.load(std::memory_order_relaxed);
    const bool counting = counted >= 0 && !shared_->countingDone.load(std::memory_order_relaxed);
    const int64_t expected = shared_->expected.load(std::memory_order_relaxed);
    if (total <= 0 && expected > 0 && !counting) {
        ShowExpected(frames, shared_->atLeast.load(std::memory_order_relaxed), expected);
        return;
    }
    if (total <= 0) {
        progress_->setLabelText(counting ? tr("%1\nCounting the frames: %2").arg(doing_, Count(counted))
                                         : tr("%1\n%2 frames replayed").arg(doing_, Count(frames)));
        return;
    }
    // The bar in thousandths: a total of billions of frames still fits its int range.
    if (progress_->maximum() != kBarSteps) progress_->setRange(0, kBarSteps);
    const double share = counted >= 0 ? countingShare_ : 0.0;
    const int64_t done = std::min(counting ? counted : frames, total);
    const double part = static_cast<double>(done) / static_cast<double>(total);
    const double bar = counting ? share * part : share + (1.0 - share) * part;
    progress_->setLabelText((counting ? tr("%1\n%2 of %3 frames counted") : tr("%1\n%2 of %3 frames replayed"))
                                .arg(doing_, Count(done), Count(total)));
    shown_ = std::max(shown_, static_cast<int>(bar * kBarSteps));
    progress_->setValue(shown_);
}

void ReplayTask::ShowExpected(int64_t frames, int64_t atLeast, int64_t expected)
{
    if (progress_->maximum() != kBarSteps) progress_->setRange(0, kBarSteps);
    // What is left of the bar covers the frames still expected, as they are expected now: the
    // bar moves on smoothly when the expectation changes, never back.
    if (frames > expectedBarFrames_ && expected > expectedBarFrames_) {
        const double part = static_cast<double>(frames - expectedBarFrames_) /
                            static_cast<double>(expected - expectedBarFrames_);
        expectedBar_ = std::min(expectedBar_ + (1.0 - expectedBar_) * std::min(part, 1.0), kExpectedBarEnd);
        expectedBarFrames_ = frames;
    }
    progress_->setLabelText(tr("%1\n%2 of at least %3 frames replayed")
                                .arg(doing_, Count(frames), Count(std::max(atLeast, frames))));
    shown_ = std::max(shown_, static_cast<int>(expectedBar_ * kBarSteps));
    progress_->setValue(shown_);
}

void ReplayTask::Finish()
{
    std::erase(Live(), this);
    finished_ = true;
    ticker_->stop();
    thread_->wait();
    // The count as the job left it, complete when it was.
    ShowProgress();
    delete progress_;
    deleteLater();
    ended_(shared_->cancel, QString::fromStdString(shared_->fault));
}

} // namespace rollograph::app
