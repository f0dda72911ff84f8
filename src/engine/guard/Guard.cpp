/*
 * Turns exceptions caught at the engine's edge into a log line and a count. Each path ends in
 * reportGuardFailure, which does both.
 */
#include "engine/guard/Guard.h"

#include "engine/log/Log.h"

#include <atomic>
#include <stdexcept>

namespace engine {
namespace {

std::atomic<std::uint64_t> g_failures{0};

constexpr std::string_view UNKNOWN_EXCEPTION = "unknown exception";

} // namespace

void reportGuardFailure(std::string_view tag, std::string_view who, std::string_view what) noexcept {
    // Counted before logging, so a failure is still counted when the log call throws.
    ++g_failures;
    try {
        if (who.empty())
            Log::error("guard", "{} failed: {}", tag, what);
        else
            Log::error("guard", "{} of {} failed: {}", tag, who, what);
    } catch (...) {
        // Logging itself failed (out of memory); nothing better can be done here.
    }
}

std::uint64_t guardFailureCount() noexcept {
    return g_failures.load();
}

void reportException(std::string_view tag, std::string_view who, const std::exception_ptr& error) noexcept {
    // Rethrowing a null pointer is undefined, so it is ignored and not counted.
    if (!error)
        return;
    try {
        // Rethrowing is how the stored exception's type, and so its message, is recovered.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        reportGuardFailure(tag, who, e.what());
    } catch (...) {
        reportGuardFailure(tag, who, UNKNOWN_EXCEPTION);
    }
}

namespace detail {

// Must run inside a catch block, as in guardedCall; elsewhere current_exception() is null and
// nothing is reported.
void reportCurrentException(std::string_view tag, std::string_view who) noexcept {
    reportException(tag, who, std::current_exception());
}

} // namespace detail
} // namespace engine
