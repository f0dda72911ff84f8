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

    // Main thread only. Drains when at least DRAIN_INTERVAL has passed since the last drain (the first
    // call always drains). Actions added while draining run in the same drain; an action that throws
    // is logged and the drain goes on.
    void check();

    // As check(), with the current time given: tests step the clock by hand.
    void check(Clock::time_point now);

    // Number of actions waiting; for tests and diagnostics.
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::deque<Action> queue_;
    // Unset until the first drain: measured on a monotonic clock so wall-clock steps cannot stall it.
    std::optional<Clock::time_point> dt_;
};

} // namespace grove
