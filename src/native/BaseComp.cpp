/*
 * Sends a component's commands over the bridge and matches each reply to the callbacks stored for
 * it. A component stores them with addCallbacks, sends the returned id along with the command, and
 * takes them back with getCallbacks or getCallback when a reply brings that id. An entry serves
 * one reply, and id 0 has none.
 */
#include "native/BaseComp.h"

#include "native/NComm.h"
#include "native/NativeWire.h"

#include <limits>

namespace grove {

BaseComp::BaseComp(std::int32_t commId, NComm& nComm) : nComm_(nComm), commId_(commId) {}

void BaseComp::handleCommand(std::int32_t, std::int32_t, std::int32_t, std::int32_t, const Json&) {}

std::int32_t BaseComp::addCallbacks(Callbacks values) {
    // 2^31 requests in one process would take years; wrapping keeps 0 meaning "no reply awaited".
    requestCount_ = requestCount_ == std::numeric_limits<std::int32_t>::max() ? 1 : requestCount_ + 1;
    callbacks_[requestCount_] = std::move(values);
    return requestCount_;
}

BaseComp::Callbacks BaseComp::getCallbacks(std::int32_t reqId) {
    auto it = callbacks_.find(reqId);
    if (it == callbacks_.end())
        throw std::out_of_range(NO_PENDING_REQUEST + std::to_string(reqId));
    // Moved out and erased before the caller can run anything, so a callback may start new
    // requests, and a second reply with this id throws.
    Callbacks values = std::move(it->second);
    callbacks_.erase(it);
    return values;
}

void BaseComp::send(std::int32_t command, std::int32_t reqId) {
    // Traced first, so the trace entry comes before whatever the send itself sets off.
    nComm_.trace(true, commId_, command, reqId, 0, 0, Json());
    nComm_.send(commId_, command, reqId, 0, 0, Json());
}

void BaseComp::send(std::int32_t command, std::int32_t reqId, const Json& data) {
    nComm_.trace(true, commId_, command, reqId, 0, 0, data);
    nComm_.send(commId_, command, reqId, 0, 0, data);
}

void BaseComp::send(std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2, const Json& data) {
    nComm_.trace(true, commId_, command, reqId, arg1, arg2, data);
    nComm_.send(commId_, command, reqId, arg1, arg2, data);
}

std::int32_t BaseComp::getIntKey(const Json& data, std::string_view key) {
    if (!data.is_object())
        throw std::invalid_argument("missing key " + std::string(key));
    auto it = data.find(key);
    if (it == data.end() || it->is_null())
        throw std::invalid_argument("missing key " + std::string(key));
    return NativeWire::narrow(*it);
}

} // namespace grove
