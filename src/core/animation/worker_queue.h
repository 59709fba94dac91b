#pragma once
// Jobs run in order on a thread of their own, handed over through a queue of fixed length, so
// that the caller can prepare the next while the worker does the last: a replay draws and
// converts frames while the encoder encodes the ones before. The first exception a job throws
// stops the worker; the caller gets it back from its next call.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace rollograph {

class WorkerQueue {
public:
    // At most `length` jobs wait (>= 1); the worker starts at once.
    explicit WorkerQueue(std::size_t length);
    // Drops the jobs still waiting, waits for the running one and ends the worker.
    ~WorkerQueue();
    WorkerQueue(const WorkerQueue&) = delete;
    WorkerQueue& operator=(const WorkerQueue&) = delete;

    // Queues `job`, waiting while the queue is full. Rethrows the exception a job threw, and
    // then queues nothing.
    void Submit(std::function<void()> job);
    // Waits until every job has run, ends the worker, and rethrows the exception a job threw.
    void Finish();

private:
    void Work();

    const std::size_t length_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    bool closing_ = false;  // no more jobs come: the worker ends once the queue is empty
    bool dropping_ = false; // the worker ends after the running job
    std::exception_ptr failure_;
    std::thread worker_;
};

} // namespace rollograph
