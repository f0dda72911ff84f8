// Timed routines as C++20 coroutines: a routine waits frames, seconds of game or real time, or a condition.
#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Routine;

namespace detail {

enum class WaitKind { None, NextFrame, GameSeconds, UnscaledSeconds, Until };

struct RoutinePromise;
using RoutineCoro = std::coroutine_handle<RoutinePromise>;

// What a suspended routine waits for; written by the awaitables, read by the scheduler.
struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;
    std::function<bool()> until;
    // Set by the scheduler when the routine suspends: the frame or time the wait was made at.
    double deadline = 0.0;
    unsigned long long frame = 0;
    bool armed = false;
};

struct RoutinePromise {
    WaitRequest wait;
    // A child routine the parent is waiting for; taken over by the scheduler at suspension.
    RoutineCoro pendingChild{};
    // Failure of the child the parent awaited; rethrown into the parent.
    std::exception_ptr childError;
    std::exception_ptr error;

    Routine get_return_object() noexcept;
    // Frames come from per-thread free lists by size, so a routine started in steady play reuses the frame of
    // one that finished instead of allocating.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(RoutineCoro h) {
        h.promise().wait = std::move(request);
        h.promise().wait.armed = false;
    }
    void await_resume() const noexcept {}
};

} // namespace detail

// A routine: a coroutine returning Routine. Nothing runs until a scheduler starts it (usually through
// Behaviour::startRoutine); then it runs at once up to its first co_await, and after that resumes during
// the routine phase of later frames. A routine that is never started is discarded unrun.
//
// Inside a routine:
//   co_await nextFrame();            resumes in the next frame's routine phase
//   co_await waitSeconds(s);         resumes at the first routine phase with >= s more game time
//   co_await waitUnscaled(s);        the same in unscaled (real) time: runs on while timeScale is 0
//   co_await waitUntil(pred);        resumes at the first routine phase where pred() is true
//   co_await otherRoutine();         runs the child at once; resumes when it finishes; its failure is
//                                    rethrown here
// An exception escaping a routine ends that routine only; it is logged.
class Routine {
public:
    using promise_type = detail::RoutinePromise;

    Routine() = default;
    explicit Routine(detail::RoutineCoro h) : h_(h) {}
    Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(h_); }
    // Gives up ownership of the coroutine frame (the scheduler takes it).
    detail::RoutineCoro release() { return std::exchange(h_, {}); }

    // co_await on a child routine.
    struct ChildAwaiter {
        detail::RoutineCoro child;
        bool await_ready() const noexcept { return !child; }
        void await_suspend(detail::RoutineCoro p) noexcept {
            parent = p;
            p.promise().pendingChild = std::exchange(child, {});
        }
        void await_resume();
        detail::RoutineCoro parent{};
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{release()}; }

private:
    detail::RoutineCoro h_{};
};

inline detail::WaitAwaiter nextFrame() {
    return {{detail::WaitKind::NextFrame, 0.0, {}}};
}
inline detail::WaitAwaiter waitSeconds(double seconds) {
    return {{detail::WaitKind::GameSeconds, seconds, {}}};
}
inline detail::WaitAwaiter waitUnscaled(double seconds) {
    return {{detail::WaitKind::UnscaledSeconds, seconds, {}}};
}
inline detail::WaitAwaiter waitUntil(std::function<bool()> pred) {
    return {{detail::WaitKind::Until, 0.0, std::move(pred)}};
}

} // namespace engine
