/*
 * Checks that actions posted to the main thread wait in the bound queue until its check runs them,
 * and are dropped when no queue is bound.
 */
#include "storage/MainThread.h"

#include "storage/BGTask.h"

#include <gtest/gtest.h>

#include <atomic>

namespace grove {
namespace {

TEST(MainThreadTest, ActionsGoToTheBoundQueueAndAreDroppedWithoutOne) {
    int runs = 0;
    MainThread::run([&] { ++runs; });
    CQueue queue;
    {
        MainThread::Binding binding(queue);
        EXPECT_TRUE(MainThread::isBound());
        BGTask::Run([&] { MainThread::run([&] { ++runs; }); });
        BGTask::waitIdle();
        // The worker is done, but its action has only been queued.
        EXPECT_EQ(runs, 0);
        queue.check(CQueue::Clock::time_point{});
        EXPECT_EQ(runs, 1);
    }
    EXPECT_FALSE(MainThread::isBound());
    MainThread::run([&] { ++runs; });
    EXPECT_EQ(queue.size(), 0u);
}

TEST(MainThreadTest, ALateUnbindDoesNotUndoANewerBinding) {
    CQueue first, second;
    MainThread::bind(&first);
    MainThread::bind(&second);
    // Only the queue bound at the moment can be unbound, so second stays bound.
    MainThread::unbind(&first);
    MainThread::run([] {});
    EXPECT_EQ(second.size(), 1u);
    MainThread::unbind(&second);
    EXPECT_FALSE(MainThread::isBound());
}

} // namespace
} // namespace grove
