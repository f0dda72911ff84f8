// Lets an object hand out callbacks that become no-ops once the object is gone.
#pragma once

#include <memory>
#include <utility>

namespace grove {

// Keep one as a member; wrap every callback handed to something that may outlive the member with
// guard(). Main thread only: the check and the call are not atomic together.
class LifeToken {
public:
    LifeToken() : alive_(std::make_shared<char>()) {}
    // A copy of an object is a different object: its callbacks get their own life.
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) { return *this; }

    std::weak_ptr<void> watch() const { return alive_; }

    // Every guard handed out so far turns into a no-op.
    void reset() { alive_ = std::make_shared<char>(); }

    template <class F> auto guard(F f) const {
        return [alive = watch(), f = std::move(f)](auto&&... args) {
            if (!alive.expired())
                f(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<void> alive_;
};

} // namespace grove
