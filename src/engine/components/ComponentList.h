// The list a facility keeps of its live components: handles in joining order, so a freed component is skipped.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <algorithm>
#include <vector>

namespace engine {

// Components join in onEnable and leave in onDisable; forEach resolves each handle and skips what is gone, so
// a component destroyed between the two (its world torn down) is never dereferenced.
template <class T> class ComponentList {
public:
    void add(const T& c) {
        const ComponentHandle<T> h = handleOf(c);
        if (std::find(items_.begin(), items_.end(), h) == items_.end())
            items_.push_back(h);
    }
    void remove(const T& c) {
        const ComponentHandle<T> h = handleOf(c);
        if (const auto it = std::find(items_.begin(), items_.end(), h); it != items_.end())
            items_.erase(it);
    }
    // Calls fn(T&) for every live member (a destroyed one is skipped from the destroy request on), in joining order. fn
    // may add or remove members: it walks a copy.
    template <class F> void forEach(F&& fn) {
        scratch_ = items_;
        for (const ComponentHandle<T>& h : scratch_)
            if (T* c = h.get(); c && c->isActiveAndEnabled() && !c->isDestroying())
                fn(*c);
    }
    std::size_t size() const { return items_.size(); }

private:
    std::vector<ComponentHandle<T>> items_;
    std::vector<ComponentHandle<T>> scratch_;
};

} // namespace engine
