#include "engine/routine/Routine.h"

namespace engine {
namespace detail {
namespace {

constexpr std::size_t FRAME_GRAIN = 64;    // frame sizes are rounded up to this
constexpr std::size_t POOLED_CLASSES = 32; // frames up to 2 KB are kept
constexpr std::size_t KEPT_PER_CLASS = 64; // beyond this many idle frames of a size, the rest go back

// Idle frames, linked through their first bytes. Trivially destructible on purpose: a frame freed during
// the thread's (or the process's) teardown must still find it; what it holds then is simply never reused.
struct FramePool {
    struct Idle {
        Idle* next;
    };
    Idle* heads[POOLED_CLASSES];
    std::size_t counts[POOLED_CLASSES];
};
thread_local FramePool t_frames{};

std::size_t frameClass(std::size_t size) {
    return (size + FRAME_GRAIN - 1) / FRAME_GRAIN; // 1 for the smallest; 0 never (frames are not empty)
}

} // namespace

void* RoutinePromise::operator new(std::size_t size) {
    const std::size_t c = frameClass(size);
    if (c == 0 || c > POOLED_CLASSES)
        return ::operator new(size);
    FramePool& pool = t_frames;
    if (FramePool::Idle* idle = pool.heads[c - 1]) {
        pool.heads[c - 1] = idle->next;
        --pool.counts[c - 1];
        return idle;
    }
    return ::operator new(c* FRAME_GRAIN);
}

void RoutinePromise::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = frameClass(size);
    FramePool& pool = t_frames;
    if (c == 0 || c > POOLED_CLASSES || pool.counts[c - 1] >= KEPT_PER_CLASS) {
        ::operator delete(frame);
        return;
    }
    auto* idle = static_cast<FramePool::Idle*>(frame);
    idle->next = pool.heads[c - 1];
    pool.heads[c - 1] = idle;
    ++pool.counts[c - 1];
}

Routine RoutinePromise::get_return_object() noexcept {
    return Routine(RoutineCoro::from_promise(*this));
}

} // namespace detail

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (h_)
            h_.destroy();
        h_ = std::exchange(other.h_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (h_)
        h_.destroy();
}

void Routine::ChildAwaiter::await_resume() {
    if (child) // await_ready took the empty path; nothing ran
        child.destroy();
    if (parent && parent.promise().childError)
        std::rethrow_exception(std::exchange(parent.promise().childError, nullptr));
}

} // namespace engine
