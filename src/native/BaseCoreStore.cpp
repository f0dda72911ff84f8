/*
 * Maps the running platform and store variant to the store listing that belongs to it, and opens
 * such a listing through the Store object. The caller passes the ids for all platforms at once,
 * and only those for the current one are used. The two steps are separate: getMarketInfo builds
 * the value, and openStorePage accepts any MarketInfo.
 */
#include "native/BaseCore.h"

#include "native/MarketInfo.h"
#include "native/Store.h"

#include <stdexcept>

namespace grove {

MarketInfo BaseCore::getMarketInfo(const std::string& protocol, const std::optional<std::string>& iOSId,
                                   const std::optional<std::string>& OSXId, const std::optional<std::string>& androidId,
                                   const std::optional<std::string>& fbId,
                                   const std::optional<std::string>& fbNamespace,
                                   const std::optional<std::string>& tizenId,
                                   const std::optional<std::string>& uwpMarketId) const {
    switch (getPlatform()) {
    case Platform::iOS:
        return MarketInfo(MarketInfo::STORE_APPLE, protocol, iOSId);
    case Platform::Android: {
        // Play is the fallback: any Android variant other than Amazon or Samsung gets it. All
        // three use the same androidId.
        const std::int32_t type = getStoreVariant() == Misc::PLATFORM_VARIANT_AMAZON    ? MarketInfo::STORE_AMAZON
                                  : getStoreVariant() == Misc::PLATFORM_VARIANT_SAMSUNG ? MarketInfo::STORE_SAMSUNG
                                                                                        : MarketInfo::STORE_PLAY;
        return MarketInfo(type, androidId);
    }
    case Platform::OSX:
        return MarketInfo(MarketInfo::STORE_APPLE, protocol, OSXId);
    case Platform::WSA:
        return MarketInfo(MarketInfo::STORE_WSA, protocol, uwpMarketId);
    case Platform::ThirdParty:
        if (getStoreVariant() == Misc::PLATFORM_VARIANT_FACEBOOK)
            return MarketInfo(MarketInfo::STORE_FB, fbId, fbNamespace);
        // A ThirdParty build other than Facebook leaves the switch and ends in the throw below, as
        // Switch and Other do.
        break;
    case Platform::Tizen:
        return MarketInfo(MarketInfo::STORE_TIZEN, androidId, tizenId);
    case Platform::Switch:
    case Platform::Other:
        break;
    }
    // Callers on a platform with no listing must expect this exception; no empty MarketInfo is
    // returned.
    throw std::logic_error(UNKNOWN_PLATFORM);
}

void BaseCore::openStorePage(bool openInEmbeddedWindow, bool openAppIfInstalled, const MarketInfo& mi) {
    getStore().openStorePage(mi, openInEmbeddedWindow, openAppIfInstalled, std::nullopt);
}

} // namespace grove
