/*
 * Takes actions from any thread under a mutex and runs them one at a time, in order of arrival, on
 * the thread that calls check(). Delayed actions wait in a second list and join the tail of the
 * queue once due. Each check promotes due actions, but drains only after the interval.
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

void CQueue::addAfter(Clock::duration delay, Action action) {
    if (!action)
        return;
    std::lock_guard lock(mutex_);
    delayed_.push_back({delay, std::nullopt, std::move(action)});
}

void CQueue::check() {
    check(Clock::now());
}

void CQueue::check(Clock::time_point now) {
    {
        std::lock_guard lock(mutex_);
        for (auto it = delayed_.begin(); it != delayed_.end();) {
            if (!it->due)
                it->due = now + it->delay;
            if (*it->due <= now) {
                queue_.push_back(std::move(it->action));
                it = delayed_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Promotion above has already run, so an action falling due 100 ms after a drain is queued now
    // and runs in the next one.
    if (dt_ && now - *dt_ < DRAIN_INTERVAL)
        return;
    dt_ = now;
    for (;;) {
        Action action;
        {
            // The lock ends before the action runs: an action may call add(), which would deadlock
            // on this non-recursive mutex.
            std::lock_guard lock(mutex_);
            if (queue_.empty())
                return;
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

std::size_t CQueue::delayedCount() const {
    std::lock_guard lock(mutex_);
    return delayed_.size();
}

std::size_t CQueue::size() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

} // namespace grove
