#pragma once
// A replay that may run long (a recipe can ask for millions of frames), run on a worker thread
// while the windows and any animation go on: a progress dialog over a window shows the frames
// replayed once the job has taken half a second, and its Cancel ends the job at its next
// progress report, which comes between any two frames or words of the replay and any two blocks
// of a file being written. Opening a figure (its file read on the worker too) and saving a
// vector picture both run so.
//
// Every task shows its progress by one rule: a bar that only grows and ends full, with the count
// on its label. Once the total is known, "N of TOTAL frames"; while the job only knows a bound
// that grows as the replay goes (EstimatingProgress), "N of at least BOUND frames", the bar
// spreading what is left of it over the frames it then expects; a busy bar and the count alone
// until either is told. A pass that counts the frames first (for that total, where the job needs
// them all before it draws, as saving an animation does) fills the first part of the same bar,
// its share set by the task's owner, and the replay proper the rest: no frame is counted twice
// on the bar. The dialog takes the program's keys of the window it comes over (a second Ctrl+Z
// is a second undo); Escape stays its own Cancel.

#include "core/recipe/session.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QProgressDialog;
class QThread;
class QTimer;
class QWidget;

namespace rollograph::app {

// What a task's job reports to: the replay's frames (ReplayProgress), the frames it expects
// while the total is not known, and a pass that only counts them first, before the total is
// told (ReplayProgress::Total).
class TaskProgress : public ReplayProgress {
public:
    // The progress of the counting pass, to give its session; it cancels as the task does.
    virtual ReplayProgress& Counting() = 0;
    // The replay will report at least `atLeast` frames in all, and about `expected` (not less);
    // each may grow or shrink from one call to the next. ReplayProgress::Total overrides both.
    virtual void Expect(int64_t atLeast, int64_t expected) = 0;
};

// A session's reports passed on to a task, with the frames to come told as each animation
// starts (TaskProgress::Expect), from the mechanism's state and the words that wait in its
// frames alone, in O(1), never by replaying: at least the frames so far and that animation's
// (those its waiting words need, else its end test's), and about as many again per Start not yet
// begun as the begun ones averaged. Nested animations and the replays of Undo and Redo words
// report through it too.
class EstimatingProgress final : public ReplayProgress {
public:
    // `starts`: the Start words of the words the session is to run, nested ones included.
    EstimatingProgress(TaskProgress& task, int64_t starts) : task_(task), starts_(starts) { }

    // The count never goes back: Undo and Redo words replay in sessions of their own, which
    // count from 0.
    void Frames(int64_t framesSoFar) override
    {
        frames_ = std::max(frames_, framesSoFar);
        task_.Frames(frames_);
    }
    void Word() override { task_.Word(); }
    void AnimationStarts(const Mechanism& mechanism, int64_t framesSoFar, int64_t wordsUntilFrame) override;

private:
    TaskProgress& task_;
    int64_t starts_;
    int64_t frames_ = 0;
    int64_t begun_ = 0;
    int64_t begunFrames_ = 0;
    int64_t atLeast_ = 0;
};

class ReplayTask final : public QObject {
    Q_OBJECT
public:
    // The job, run once on the worker thread. It tells `progress` of its frames; once Cancel
    // was asked, that report throws, and the exception must leave the job.
    using Job = std::function<void(TaskProgress& progress)>;
    // Runs on this object's thread once the job has returned or thrown. `cancelled`: Cancel was
    // asked at any time before this (the job may have finished all the same); `fault`: what an
    // exception other than the cancellation said, empty when none escaped the job.
    using Ended = std::function<void(bool cancelled, const QString& fault)>;

    // Starts `job` at once. The progress dialog, titled `title` and labelled `doing` above the
    // count, comes over `parent`, which also owns this object.
    ReplayTask(Job job, const QString& title, const QString& doing, QWidget* parent, Ended ended);
    // Cancels the job and waits for the thread; `ended` is not called.
    ~ReplayTask() override;

    // Ends the job at its next progress report, as the dialog's Cancel does.
    void Cancel();
    // Frames replayed so far, as last reported.
    int64_t Frames() const;
    // The frames the job will report in all, when known: the progress then shows a bar and
    // "N of TOTAL frames". Zero or less: unknown, a count alone, until the job tells the total
    // (ReplayProgress::Total).
    void SetTotal(int64_t frames);
    // The part of the bar, from 0 to 1, that the job's counting pass fills (TaskProgress::
    // Counting), as that pass's time against the replay's; 0 by default.
    void SetCountingShare(double share);
    // The file the job reads or writes, as its owner names it for the messages.
    void SetFile(const QString& file) { file_ = file; }
    const QString& File() const { return file_; }
    // Until the job has ended and `ended` been called. The object deletes itself after that.
    bool Running() const { return !finished_; }

    // For "Exit", which ends the process at once: cancels every task, gives their threads at
    // most `waitMs` in all to stop, and removes the temporary files of any write still under
    // way, so that nothing is left beside the files they were to replace. Calls no `ended`.
    static void StopAllForExit(int waitMs = 500);

private:
    struct Shared;
    void Finish();
    void ShowProgress();
    void ShowExpected(int64_t frames, int64_t atLeast, int64_t expected);

    std::shared_ptr<Shared> shared_;
    QThread* thread_ = nullptr;
    QPointer<QProgressDialog> progress_;
    QTimer* ticker_ = nullptr;
    QString doing_;
    QString file_;
    double countingShare_ = 0;
    // The bar's last value: it never goes back.
    int shown_ = 0;
    // While the job only expects its total: the bar's fraction and the frames it stood for.
    double expectedBar_ = 0;
    int64_t expectedBarFrames_ = 0;
    Ended ended_;
    bool finished_ = false;
};

} // namespace rollograph::app
