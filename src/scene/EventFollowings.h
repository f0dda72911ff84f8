// The bus events one scene object follows: owner-bound subscriptions dropped together when it stops following.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/event/Event.h"

#include <functional>
#include <utility>
#include <vector>

namespace grove {

// Held by a follower; follow() binds each listener to the follower's handle, so a follower destroyed
// between its destroy request and its onDisable is already skipped. clear() (and the destructor) stop
// every following at once; call it from onDisable or onDestroy, as the follower's lifetime demands.
class EventFollowings {
public:
    template <class... Args, class F>
    void follow(const engine::Component& owner, engine::Event<Args...>& event, F&& fn) {
        subscriptions_.push_back(event.subscribe(owner.handle(), std::function<void(Args...)>(std::forward<F>(fn))));
    }
    void clear() { subscriptions_.clear(); }
    bool empty() const { return subscriptions_.empty(); }
    std::size_t size() const { return subscriptions_.size(); }

private:
    std::vector<engine::Subscription> subscriptions_;
};

} // namespace grove
