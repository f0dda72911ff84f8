/*
 * Checks when queued actions run, by passing chosen time points to the queue instead of sleeping.
 * Drains are at least 250 ms apart, and delayed actions are held separately until their time has
 * come. The last two tests cover actions added during a drain and actions that throw.
 */
#include "storage/CQueue.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace grove {
namespace {

using namespace std::chrono_literals;

TEST(CQueueTest, FirstCheckDrainsAtOnce) {
    CQueue queue;
    int runs = 0;
    queue.add([&] { ++runs; });
    queue.check(CQueue::Clock::time_point{});
    EXPECT_EQ(runs, 1);
}

TEST(CQueueTest, SecondCheckWithinTheIntervalWaitsForTheNextDueCheck) {
    CQueue queue;
    const auto t0 = CQueue::Clock::now();
    std::vector<int> order;
    // Even a check that finds nothing to run starts the interval.
    queue.check(t0);
    queue.add([&] { order.push_back(1); });
    queue.check(t0 + 249ms);
    EXPECT_TRUE(order.empty());
    queue.check(t0 + 250ms);
    EXPECT_EQ(order, std::vector<int>{1});
}

TEST(CQueueTest, ADelayedActionRunsInTheFirstDrainAtLeastItsDelayAfterTheNextCheck) {
    CQueue queue;
    const auto t0 = CQueue::Clock::now();
    std::vector<int> order;
    queue.addAfter(1s, [&] { order.push_back(1); });
    // The delay counts from this check, not from the call that added the action.
    queue.check(t0);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(queue.size(), 0u) << "a delayed action is not waiting to run";
    EXPECT_EQ(queue.delayedCount(), 1u);
    // A drain is due here, but the action still has 250 ms to wait.
    queue.check(t0 + 750ms);
    EXPECT_TRUE(order.empty());
    queue.check(t0 + 1s);
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_EQ(queue.delayedCount(), 0u);
}

TEST(CQueueTest, ActionsQueuedDuringADrainRunInTheSameDrain) {
    CQueue queue;
    std::vector<int> order;
    queue.add([&] {
        order.push_back(1);
        // Joins the end of the queue, behind the action that pushes 2.
        queue.add([&] { order.push_back(3); });
    });
    queue.add([&] { order.push_back(2); });
    queue.check();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(queue.size(), 0u);
}

TEST(CQueueTest, AFailingActionIsLoggedAndTheDrainGoesOn) {
    std::vector<std::string> logged;
    engine::Log::setSink([&](engine::LogLevel, std::string_view, std::string_view m) { logged.emplace_back(m); });
    CQueue queue;
    bool after = false;
    queue.add([] { throw std::runtime_error("boom"); });
    queue.add([&] { after = true; });
    queue.check();
    // The sink refers to a local vector, so it is removed before the assertions can leave the
    // test.
    engine::Log::setSink({});
    EXPECT_TRUE(after);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("boom"), std::string::npos);
}

} // namespace
} // namespace grove
