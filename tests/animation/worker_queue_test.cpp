// Jobs on a thread of their own: in order, the first failure handed back, and an end that
// neither waits for nor runs what was still queued.

#include "core/animation/worker_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace rollograph {
namespace {

TEST(WorkerQueue, RunsEveryJobInOrderBeforeFinishReturns)
{
    std::vector<int> done;  // only the worker touches it until Finish has returned
    WorkerQueue queue(2);
    for (int i = 0; i < 100; ++i) queue.Submit([&done, i] { done.push_back(i); });
    queue.Finish();
    ASSERT_EQ(done.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(done[static_cast<std::size_t>(i)], i);
}

TEST(WorkerQueue, TheFirstFailureComesBackAndStopsTheRest)
{
    std::atomic<int> ran = 0;
    WorkerQueue queue(1);
    queue.Submit([&] { ++ran; });
    queue.Submit([] { throw std::runtime_error("the encoder refused"); });
    // Later jobs are refused once the failure is known, whenever that is.
    try {
        for (int i = 0; i < 1000; ++i) queue.Submit([&] { ++ran; });
        queue.Finish();
        ADD_FAILURE() << "no failure came back";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the encoder refused");
    }
    EXPECT_LT(ran.load(), 1000);
}

TEST(WorkerQueue, EndingDropsWhatWaits)
{
    // The running job ends only once the jobs behind it are gone unrun: their last copy of
    // `waiting` goes when the queue drops them, which only the end does. An end that ran them
    // would have to wait for the running job first, so it would never come (the guard below).
    std::mutex mutex;
    std::condition_variable changed;
    bool dropped = false, released = false;
    std::atomic<int> ran = 0;
    {
        std::shared_ptr<void> waiting(nullptr, [&](void*) {
            {
                const std::lock_guard lock(mutex);
                dropped = true;
            }
            changed.notify_all();
        });
        WorkerQueue queue(3);
        queue.Submit([&] {
            std::unique_lock lock(mutex);
            released = changed.wait_for(lock, std::chrono::minutes(1), [&] { return dropped; });
            ++ran;
        });
        // The fourth Submit returns once the worker has taken the first job: it is running.
        for (int i = 0; i < 3; ++i) queue.Submit([&ran, waiting] { ++ran; });
        waiting.reset();
    }
    EXPECT_TRUE(released) << "the jobs that waited were not dropped while one ran";
    EXPECT_EQ(ran.load(), 1);
}

} // namespace
} // namespace rollograph
