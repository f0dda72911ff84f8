// Guarded calls: every call from the engine into game code goes through here so one failure never ends the frame.
#pragma once

#include <cstdint>
#include <exception>
#include <string_view>

namespace engine {

// Logs a failure caught at the engine's edge: tag names the kind of call ("update", "event", "tween"),
// who names the object or callback when known (may be empty).
void reportGuardFailure(std::string_view tag, std::string_view who, std::string_view what) noexcept;

// Number of failures caught since the process started; for diagnostics and tests.
std::uint64_t guardFailureCount() noexcept;

namespace detail {
void reportCurrentException(std::string_view tag, std::string_view who) noexcept;
} // namespace detail

// Runs fn. Anything it throws (std::exception or not) is logged with its message and swallowed.
// Returns true when fn returned normally.
template <class F> bool guardedCall(std::string_view tag, F&& fn, std::string_view who = {}) noexcept {
    try {
        fn();
        return true;
    } catch (...) {
        detail::reportCurrentException(tag, who);
        return false;
    }
}

// Logs an exception captured earlier (a coroutine's unhandled exception, for example).
void reportException(std::string_view tag, std::string_view who, const std::exception_ptr& error) noexcept;

} // namespace engine
