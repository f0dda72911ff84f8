// Local network over the bridge: advertise a game service and discover others'.
#pragma once

#include "native/BaseComp.h"

#include <functional>
#include <optional>
#include <string>

namespace grove {

struct DiscoveryServiceInfo {
    bool active = false; // false: the service went away
    std::string name;
    std::string address;
    std::int32_t port = 0;
};

class Network : public BaseComp {
public:
    static constexpr std::int32_t IS_AVAILABLE = 1, START_SERVICE = 2, STOP_SERVICE = 3, START_DISCOVERY = 4,
                                  STOP_DISCOVERY = 5;
    static constexpr std::int32_t R_IS_AVAILABLE = 1, R_START_SERVICE = 2, R_START_DISCOVERY = 3,
                                  R_ON_DISCOVERY_SERVICE_DATA = 4;
    // arg1 of a discovery report when the discovery itself ended.
    static constexpr std::int32_t DISCOVERY_ENDED = 10;

    using BoolCB = std::function<void(bool)>;
    // Empty when the discovery ended.
    using DiscoveryCB = std::function<void(std::optional<DiscoveryServiceInfo>)>;

    Network(std::int32_t commId, NComm& nComm) : BaseComp(commId, nComm) {}

    void handleCommand(std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
                       const Json& data) override;

    void isAvailable(BoolCB cb);
    void startService(const std::string& type, std::int32_t port, const std::string& name, const std::string& gameId,
                      BoolCB success);
    void stopService() { send(STOP_SERVICE, 0); }
    // One discovery listener at a time: a new discovery replaces it.
    void startDiscovery(const std::string& type, BoolCB success, DiscoveryCB onServiceDiscoveryCB);
    void stopDiscovery();
    bool isDiscovering() const { return static_cast<bool>(onServiceDiscoveryCB_); }

private:
    DiscoveryCB onServiceDiscoveryCB_;
};

} // namespace grove
