// A call out of the scene that does nothing until something is linked to it.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

namespace grove {

template <class Signature> class Hook;

// Calling an unlinked hook does nothing and answers R{}, so callers never test for a link. A hook given a
// default at its declaration (a done callback run at once, say) keeps that default until linked.
template <class R, class... Args> class Hook<R(Args...)> {
public:
    Hook() = default;
    template <class F, class = std::enable_if_t<std::is_constructible_v<std::function<R(Args...)>, F> &&
                                                !std::is_same_v<std::decay_t<F>, Hook>>>
    Hook(F&& f) : fn_(std::forward<F>(f)) {} // NOLINT(google-explicit-constructor): assigned from lambdas

    R operator()(Args... args) const {
        if (fn_)
            return fn_(std::forward<Args>(args)...);
        if constexpr (!std::is_void_v<R>)
            return R{};
    }
    bool linked() const { return static_cast<bool>(fn_); }

private:
    std::function<R(Args...)> fn_;
};

} // namespace grove
