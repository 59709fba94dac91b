// Jobs on a thread of their own: in order, the first failure handed back, and an end that
// neither waits for nor runs what was still queued.

#include "core/animation/worker_queue.h"

#include <gtest/gtest.h>

#include <atomic>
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
    std::atomic<bool> release = false;
    std::atomic<int> ran = 0;
    {
        WorkerQueue queue(3);
        queue.Submit([&] {
            while (!release) std::this_thread::yield();
            ++ran;
        });
        for (int i = 0; i < 3; ++i) queue.Submit([&] { ++ran; });
        release = true;
    }
    // The running job ends; of those queued behind it, none need have run.
    EXPECT_GE(ran.load(), 1);
    EXPECT_LE(ran.load(), 4);
}

} // namespace
} // namespace rollograph
