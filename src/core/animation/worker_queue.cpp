/*
 * Runs jobs one at a time on a single worker thread. Submit and Work share one mutex and one
 * condition variable, which signals new work, freed room, closing and failure alike, so each
 * waiter rechecks its own predicate.
 */
#include "core/animation/worker_queue.h"

#include <algorithm>

namespace rollograph {

WorkerQueue::WorkerQueue(std::size_t length) : length_(std::max<std::size_t>(length, 1))
{
    worker_ = std::thread([this] { Work(); });
}

WorkerQueue::~WorkerQueue()
{
    {
        const std::lock_guard lock(mutex_);
        closing_ = dropping_ = true;
        jobs_.clear();
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void WorkerQueue::Submit(std::function<void()> job)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failure_ || jobs_.size() < length_; });
    if (failure_) std::rethrow_exception(failure_);
    jobs_.push_back(std::move(job));
    lock.unlock();
    changed_.notify_all();
}

void WorkerQueue::Finish()
{
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
    // Read without the lock: after the join no other thread can write failure_.
    if (failure_) std::rethrow_exception(failure_);
}

void WorkerQueue::Work()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return dropping_ || !jobs_.empty() || closing_; });
            // Closing alone does not end the loop while jobs remain, so Finish drains the queue.
            if (dropping_ || jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // The slot is free before the job runs: with length 1, one job runs while another waits.
        changed_.notify_all();
        try {
            job();
        } catch (...) {
            {
                const std::lock_guard lock(mutex_);
                failure_ = std::current_exception();
                jobs_.clear();
            }
            changed_.notify_all();
            return;
        }
    }
}

} // namespace rollograph
