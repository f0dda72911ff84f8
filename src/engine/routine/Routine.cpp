#include "engine/routine/Routine.h"

namespace engine {
namespace detail {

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
