// A move-only callable like std::function, but with room for CAPACITY bytes of captures in place: callbacks that
// capture a few handles and a std::function (tween setters and sequence callbacks) are made without a heap
// allocation. Larger callables still work; they go on the heap.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// Wraps one callable behind a static table of three function pointers (call, move, destroy),
// picked when the wrapper is built. The constructor puts the callable either in the wrapper's own
// buffer or on the heap and records the matching table in ops_. Calls, moves and destruction then
// go through that table without knowing the callable's type. A null ops_ means the wrapper is
// empty and the buffer holds nothing live.
template <class Signature, std::size_t CAPACITY = 96> class InlineFunction;

namespace detail {
template <class D> inline constexpr bool IS_STD_FUNCTION = false;
template <class S> inline constexpr bool IS_STD_FUNCTION<std::function<S>> = true;
} // namespace detail

template <class R, class... Args, std::size_t CAPACITY> class InlineFunction<R(Args...), CAPACITY> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) { // NOLINT(google-explicit-constructor): takes lambdas where std::function did
        // An empty std::function or a null pointer leaves ops_ null, so the wrapper tests false
        // instead of holding something that can't be called.
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || detail::IS_STD_FUNCTION<D>) {
            if (!f)
                return;
        }
        if constexpr (FITS<D>) {
            ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
            ops_ = &INLINE_OPS<D>;
        } else {
            *reinterpret_cast<D**>(storage_) = new D(std::forward<F>(f));
            ops_ = &HEAP_OPS<D>;
        }
    }

    InlineFunction(InlineFunction&& other) noexcept { take(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            reset();
            take(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { reset(); }

    explicit operator bool() const { return ops_ != nullptr; }

    // Calling an empty one throws std::bad_function_call, as std::function does.
    R operator()(Args... args) const {
        if (!ops_)
            throw std::bad_function_call();
        return ops_->call(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
    }

private:
    // The nothrow move is required because take() is noexcept. With the default 96 bytes, a
    // 40-byte lambda can stay inline while a 120-byte one goes to the heap, where only its pointer
    // moves.
    template <class D>
    static constexpr bool FITS = sizeof(D) <= CAPACITY && alignof(D) <= alignof(std::max_align_t) &&
                                 std::is_nothrow_move_constructible_v<D>;

    struct Ops {
        R (*call)(void*, Args&&...);
        void (*move)(void* from, void* to) noexcept; // leaves `from` destroyed
        void (*destroy)(void*) noexcept;
    };
    template <class D>
    static constexpr Ops INLINE_OPS{
        [](void* p, Args&&... a) -> R { return std::invoke(*static_cast<D*>(p), std::forward<Args>(a)...); },
        [](void* from, void* to) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* p) noexcept { static_cast<D*>(p)->~D(); }};
    // storage_ holds just a D* here, so a move copies the pointer and the callable keeps its
    // address.
    template <class D>
    static constexpr Ops HEAP_OPS{
        [](void* p, Args&&... a) -> R { return std::invoke(**static_cast<D**>(p), std::forward<Args>(a)...); },
        [](void* from, void* to) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); },
        [](void* p) noexcept { delete *static_cast<D**>(p); }};

    // Expects this wrapper to be empty: it overwrites storage_ without destroying what was there,
    // so assignment calls reset() first. Clearing other.ops_ keeps the source from destroying the
    // callable a second time.
    void take(InlineFunction& other) noexcept {
        if (other.ops_) {
            other.ops_->move(other.storage_, storage_);
            ops_ = other.ops_;
            other.ops_ = nullptr;
        }
    }
    void reset() noexcept {
        if (ops_) {
            ops_->destroy(storage_);
            ops_ = nullptr;
        }
    }

    // At least the size of a pointer, since the heap case stores one even when CAPACITY is
    // smaller.
    alignas(std::max_align_t) unsigned char storage_[CAPACITY < sizeof(void*) ? sizeof(void*) : CAPACITY];
    const Ops* ops_ = nullptr;
};

} // namespace engine
