// Store pages over the bridge: open an app's page, ask whether an app is installed.
#pragma once

#include "native/BaseComp.h"
#include "native/MarketInfo.h"

#include <functional>
#include <optional>
#include <string>

namespace grove {

class Store : public BaseComp {
public:
    static constexpr std::int32_t STORE_PAGE = 1, STORE_HAS_APP = 11;
    static constexpr std::int32_t R_STORE_HAS_APP = 8;

    using BoolCB = std::function<void(bool)>;

    Store(std::int32_t commId, NComm& nComm) : BaseComp(commId, nComm) {}

    void handleCommand(std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
                       const Json& data) override;

    void openStorePage(const MarketInfo& info, bool openInEmbeddedWindow, bool openAppIfInstalled,
                       const std::optional<std::string>& urlParams);
    void hasInstalledApp(const MarketInfo& mi, BoolCB cb);
};

} // namespace grove
