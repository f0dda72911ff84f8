// Base of every bridge component: its id, sending under it, and pending callbacks by request id.
#pragma once

#include "native/NativeTypes.h"

#include <any>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace grove {

class NComm;

class BaseComp {
public:
    static constexpr std::int32_t OK = 1;
    static constexpr std::int32_t ERROR = 2;

    // Raised (and dropped by the bridge's dispatch) for a reply whose request id has no entry.
    static constexpr const char* NO_PENDING_REQUEST = "No pending request: ";
    static constexpr const char* WRONG_CALLBACK_TYPE = "Callback of another type";

    BaseComp(std::int32_t commId, NComm& nComm);
    virtual ~BaseComp() = default;
    BaseComp(const BaseComp&) = delete;
    BaseComp& operator=(const BaseComp&) = delete;

    // Called by the bridge for every reply addressed to this component; the base ignores it.
    virtual void handleCommand(std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
                               const Json& data);

    std::int32_t getCommId() const { return commId_; }
    NComm& getNComm() const { return nComm_; }
    std::size_t pendingRequests() const { return callbacks_.size(); }

    // data[key] as a 32-bit integer; a missing key, null, a fraction, a text or a value beyond 32 bits
    // throws.
    static std::int32_t getIntKey(const Json& data, std::string_view key);

protected:
    // Each entry is a std::function of the type the operation documents, or empty.
    using Callbacks = std::vector<std::any>;

    // Stores the callbacks under the next request id (the first is 1; ids are never reused).
    std::int32_t addCallbacks(Callbacks values);
    template <class... F> std::int32_t addCallbacks(F... callbacks) {
        return addCallbacks(Callbacks{std::any(std::move(callbacks))...});
    }

    // Removes and returns the entry; throws when there is none (unknown or already answered).
    Callbacks getCallbacks(std::int32_t reqId);

    // Removes the request's entry and returns element `index` as F (empty when the caller gave none).
    template <class F> F getCallback(std::int32_t reqId, std::size_t index) {
        Callbacks values = getCallbacks(reqId);
        if (index >= values.size() || !values[index].has_value())
            return F{};
        if (auto* f = std::any_cast<F>(&values[index]))
            return std::move(*f);
        throw std::logic_error(WRONG_CALLBACK_TYPE);
    }

    void send(std::int32_t command, std::int32_t reqId);
    void send(std::int32_t command, std::int32_t reqId, const Json& data);
    void send(std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2, const Json& data);

private:
    NComm& nComm_; // the bridge owns its components, so it outlives them
    const std::int32_t commId_;
    std::int32_t requestCount_ = 0;
    std::map<std::int32_t, Callbacks> callbacks_;
};

// Invokes a callback the caller may have left empty: an absent callback is simply not called.
template <class F, class... A> void callIf(const F& f, A&&... args) {
    if (f)
        f(std::forward<A>(args)...);
}

} // namespace grove
