// A listener's registration on an event: removing it (or letting it go out of scope) stops the calls.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

namespace detail {
// The part of an event that a subscription can reach after the event is gone.
class ListenerList {
public:
    virtual ~ListenerList() = default;
    virtual void remove(std::uint64_t id) = 0;
    virtual bool contains(std::uint64_t id) const = 0;
};
} // namespace detail

// RAII: destroying or reset()ting a Subscription removes its listener. release() keeps the listener for
// the event's life (use it with an owner-bound listener, which stops by itself when its owner dies).
// A Subscription may outlive its event: it holds the event's listener list weakly.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::ListenerList> list, std::uint64_t id) : list_(std::move(list)), id_(id) {}
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset();
    void release() {
        list_.reset();
        id_ = 0;
    }
    // True while the listener is registered on a live event.
    bool active() const;
    std::uint64_t id() const { return id_; }

private:
    std::weak_ptr<detail::ListenerList> list_;
    std::uint64_t id_ = 0;
};

} // namespace engine
