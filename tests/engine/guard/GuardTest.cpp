/*
 * Runs callables that throw different kinds of things through the guard and checks that nothing
 * escapes, that the caller gets false, and that a failure leaves one error line in the log. A
 * temporary log sink copies the messages into a local vector, so it has to be removed before that
 * vector goes out of scope.
 */
#include "engine/guard/Guard.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(GuardTest, CatchesEveryKindOfThrowAndLogsIt) {
    std::vector<std::string> lines;
    Log::setSink([&](LogLevel level, std::string_view tag, std::string_view m) {
        EXPECT_EQ(level, LogLevel::Error);
        EXPECT_EQ(tag, "guard");
        lines.emplace_back(m);
    });
    // The count is compared as a difference because earlier failures in the process may already be
    // in it; the three throws here add 3.
    const auto before = guardFailureCount();
    EXPECT_TRUE(guardedCall("update", [] {}));
    EXPECT_FALSE(guardedCall(
        "update", [] { throw std::runtime_error("std failure"); }, "Player"));
    EXPECT_FALSE(guardedCall("tween", [] { throw 42; }));
    EXPECT_FALSE(guardedCall("event", [] { throw std::string("a string"); }));
    Log::setSink({});
    EXPECT_EQ(guardFailureCount() - before, 3u);
    EXPECT_EQ(lines, (std::vector<std::string>{"update of Player failed: std failure",
                                               "tween failed: unknown exception", "event failed: unknown exception"}));
}

TEST(GuardTest, ReportsStoredExceptions) {
    std::vector<std::string> lines;
    Log::setSink([&](LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
    reportException("routine", "spawner", std::make_exception_ptr(std::logic_error("late")));
    // A null exception pointer adds no line.
    reportException("routine", "spawner", nullptr);
    Log::setSink({});
    EXPECT_EQ(lines, (std::vector<std::string>{"routine of spawner failed: late"}));
}

} // namespace
} // namespace engine
