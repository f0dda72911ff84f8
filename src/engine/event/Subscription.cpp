/*
 * Moves and ends a registration through a weak pointer, so each step also works once the event is
 * gone.
 */
#include "engine/event/Subscription.h"

#include <utility>

namespace engine {

Subscription::Subscription(Subscription&& other) noexcept
    : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The current listener must go first, or overwriting id_ would leave it registered without
        // a handle.
        reset();
        list_ = std::move(other.list_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void Subscription::reset() {
    if (auto list = list_.lock())
        list->remove(id_);
    list_.reset();
    id_ = 0;
}

bool Subscription::active() const {
    auto list = list_.lock();
    return list && list->contains(id_);
}

} // namespace engine
