/*
 * Holds actions behind a mutex until check runs them in the order they were added.
 */
#include "storage/CQueue.h"

#include "engine/log/Log.h"

#include <exception>

namespace grove {

void CQueue::add(Action action) {
    if (!action)
        return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
}

void CQueue::check() {
    check(Clock::now());
}

void CQueue::check(Clock::time_point now) {
    // With the last drain begun at 0 ms, a call at 249 ms returns at once and one at 250 ms
    // drains.
    if (dt_ && now - *dt_ < DRAIN_INTERVAL)
        return;
    dt_ = now;
    for (;;) {
        Action action;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty())
                return;
            // Taken out under the lock but run after its release, because the action may call add,
            // which locks the same mutex.
            action = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            action();
        } catch (const std::exception& e) {
            engine::Log::error("CQueue", "queued action failed: {}", e.what());
        } catch (...) {
            engine::Log::error("CQueue", "queued action failed with an unknown exception");
        }
    }
}

std::size_t CQueue::size() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

} // namespace grove
