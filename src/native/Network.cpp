/*
 * Turns calls into bridge commands and routes the replies back to the caller's callbacks. One-shot
 * answers are matched by the request id that addCallbacks returns, while discovery reports go to
 * the single stored listener. When a start fails, the matching stop is sent before the caller
 * hears of it.
 */
#include "native/Network.h"

#include "native/NativeJson.h"

namespace grove {

void Network::isAvailable(BoolCB cb) {
    send(IS_AVAILABLE, addCallbacks(std::move(cb)));
}

void Network::startService(const std::string& type, std::int32_t port, const std::string& name,
                           const std::string& gameId, BoolCB success) {
    send(START_SERVICE, addCallbacks(std::move(success)), Json{{"t", type}, {"p", port}, {"n", name}, {"g", gameId}});
}

void Network::startDiscovery(const std::string& type, BoolCB success, DiscoveryCB onServiceDiscoveryCB) {
    // Stored before the send because Other replies during the call, and a report that finds no
    // listener is dropped.
    onServiceDiscoveryCB_ = std::move(onServiceDiscoveryCB);
    send(START_DISCOVERY, addCallbacks(std::move(success)), Json{{"t", type}});
}

void Network::stopDiscovery() {
    onServiceDiscoveryCB_ = nullptr;
    send(STOP_DISCOVERY, 0);
}

void Network::handleCommand(std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
                            const Json& data) {
    switch (command) {
    case R_IS_AVAILABLE: {
        auto cb = getCallback<BoolCB>(reqId, 0);
        callIf(cb, arg1 == 1);
    } break;
    case R_START_SERVICE: {
        auto cb = getCallback<BoolCB>(reqId, 0);
        // The stop goes out before the callback, so a callback that tries again at once does not
        // have its new service stopped.
        if (arg1 != 1)
            stopService();
        callIf(cb, arg1 == 1);
        break;
    }
    case R_START_DISCOVERY: {
        auto cb = getCallback<BoolCB>(reqId, 0);
        // Cleared before the callback for the same reason: a discovery started from inside it
        // keeps its own listener.
        if (arg1 != 1) {
            onServiceDiscoveryCB_ = nullptr;
            send(STOP_DISCOVERY, 0);
        }
        callIf(cb, arg1 == 1);
        break;
    }
    case R_ON_DISCOVERY_SERVICE_DATA: {
        if (!onServiceDiscoveryCB_)
            break;
        if (arg1 == DISCOVERY_ENDED) {
            onServiceDiscoveryCB_(std::nullopt);
            break;
        }
        // Any arg1 other than 1 that gets this far marks the service as gone; arg2 is the port.
        DiscoveryServiceInfo info{arg1 == 1, reqText(data, "n"), reqText(data, "a"), arg2};
        // The listener may stop the discovery while it runs; call a copy.
        auto listener = onServiceDiscoveryCB_;
        listener(std::move(info));
        break;
    }
    default:
        break;
    }
}

} // namespace grove
