/*
 * Exercises Event and the Subscription objects it hands out: order of calls, changes during a
 * raise, lifetimes and failing listeners. A subscription ends when it is reset or leaves its
 * scope; a released one lasts until its owner or the event goes.
 */
#include "engine/event/Event.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(EventTest, RaisingWithoutListenersDoesNothing) {
    Event<int> e;
    e.raise(1);
    EXPECT_EQ(e.listenerCount(), 0u);
}

TEST(EventTest, ListenersRunInSubscriptionOrderWithTheArguments) {
    Event<int, std::string> e;
    std::vector<std::string> got;
    auto a = e.subscribe([&](int n, const std::string& s) { got.push_back("a" + std::to_string(n) + s); });
    auto b = e.subscribe([&](int n, const std::string& s) { got.push_back("b" + std::to_string(n) + s); });
    e.raise(7, "x");
    EXPECT_EQ(got, (std::vector<std::string>{"a7x", "b7x"}));
}

// StopAndGo: a listener added during a raise first hears the next raise; one removed during a raise is not
// called later in that raise.
TEST(EventTest, RaiseWalksASnapshot) {
    Event<> e;
    std::vector<std::string> got;
    // Declared ahead of the first listener, which captures both by reference and changes them
    // while the event is being raised.
    Subscription late, second;
    auto first = e.subscribe([&] {
        got.push_back("first");
        second.reset();
        // Subscribes once only; otherwise the second raise would replace the listener with a new
        // one that has to wait for a further raise.
        if (!late.active())
            late = e.subscribe([&] { got.push_back("late"); });
    });
    second = e.subscribe([&] { got.push_back("second"); });
    e.raise();
    EXPECT_EQ(got, (std::vector<std::string>{"first"}));
    got.clear();
    e.raise();
    EXPECT_EQ(got, (std::vector<std::string>{"first", "late"}));
}

TEST(EventTest, AListenerMayRemoveItselfAndRaiseAgainInside) {
    Event<int> e;
    std::vector<int> got;
    // The optional exists before the lambda, so the listener can reach its own subscription, which
    // is filled in once subscribe() returns.
    std::optional<Subscription> self;
    self = e.subscribe([&](int n) {
        got.push_back(n);
        self->reset();
        e.raise(n + 1); // nested: nobody is listening any more
    });
    e.raise(1);
    EXPECT_EQ(got, (std::vector<int>{1}));
}

TEST(EventTest, SubscriptionsEndWithTheirScopeAndMayOutliveTheEvent) {
    auto e = std::make_unique<Event<>>();
    int calls = 0;
    {
        auto s = e->subscribe([&] { ++calls; });
        e->raise();
    }
    e->raise();
    EXPECT_EQ(calls, 1);
    Subscription dangling = e->subscribe([&] { ++calls; });
    // Destroys the event first; the subscription must notice this and not reach back into it.
    e.reset();
    EXPECT_FALSE(dangling.active());
    dangling.reset(); // no effect, no crash
}

TEST(EventTest, ListenersOfDestroyedOwnersAreNeverCalled) {
    World w;
    Event<> e;
    GameObject& o = w.createObject("listener");
    int calls = 0;
    // The handle now bounds the lifetime, since the released subscription no longer does.
    e.subscribe(o.handle(), [&] { ++calls; }).release();
    e.raise();
    w.destroy(o);
    e.raise(); // destruction requested: already silent
    w.flushDestroyed();
    e.raise();
    EXPECT_EQ(calls, 1);
    // Dead listeners are dropped from the list, not just skipped.
    EXPECT_EQ(e.listenerCount(), 0u);
}

TEST(EventTest, AThrowingListenerIsLoggedAndTheOthersStillRun) {
    std::vector<std::string> lines;
    Log::setSink([&](LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
    Event<> e("OnGameStart");
    int calls = 0;
    auto a = e.subscribe([] { throw std::runtime_error("listener broke"); });
    auto b = e.subscribe([&] { ++calls; });
    e.raise();
    // Restored before lines goes out of scope, because the sink writes to it.
    Log::setSink({});
    EXPECT_EQ(calls, 1);
    // The log line begins with the name given to the event's constructor.
    EXPECT_EQ(lines, (std::vector<std::string>{"OnGameStart failed: listener broke"}));
}

} // namespace
} // namespace engine
