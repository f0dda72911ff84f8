// Social sharing over the bridge: the platform's share sheet for a text and a store link.
#pragma once

#include "native/BaseComp.h"
#include "native/MarketInfo.h"

#include <string>

namespace grove {

class Social : public BaseComp {
public:
    static constexpr std::int32_t SOCIAL_SHARE = 1;

    Social(std::int32_t commId, NComm& nComm) : BaseComp(commId, nComm) {}

    void share(const std::string& title, const MarketInfo& info, std::int32_t ox, std::int32_t oy,
               std::int32_t xLandscape, std::int32_t yLandscape, std::int32_t ow, std::int32_t oh);
};

} // namespace grove
