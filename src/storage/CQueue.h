// The main-thread queue: background work hands its results here and the per-frame driver drains it.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace grove {

class CQueue {
public:
    using Action = std::function<void()>;
    using Clock = std::chrono::steady_clock;

    // How often check() drains at most.
    static constexpr std::chrono::milliseconds DRAIN_INTERVAL{250};

    // Safe from any thread.
    void add(Action action);
    // Runs the action in the first drain at least delay after the next check() (the queue's clock is the one
    // check() is given). Safe from any thread.
    void addAfter(Clock::duration delay, Action action);

    // Main thread only. Drains when at least DRAIN_INTERVAL has passed since the last drain (the first
    // call always drains). Actions added while draining run in the same drain; an action that throws
    // is logged and the drain goes on.
    void check();

    // As check(), with the current time given: tests step the clock by hand.
    void check(Clock::time_point now);

    // Number of actions waiting to run now (delayed ones not counted); for tests and diagnostics.
    std::size_t size() const;
    // Number of delayed actions not yet due.
    std::size_t delayedCount() const;

private:
    struct Delayed {
        Clock::duration delay;
        // Set at the first check() after addAfter.
        std::optional<Clock::time_point> due;
        Action action;
    };

    mutable std::mutex mutex_;
    std::deque<Action> queue_;
    std::deque<Delayed> delayed_;
    // Unset until the first drain: measured on a monotonic clock so wall-clock steps cannot stall it.
    std::optional<Clock::time_point> dt_;
};

} // namespace grove
