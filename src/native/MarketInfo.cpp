/*
 * Converts a store entry to and from flat JSON with short keys. Both directions use the same five
 * keys, so a key renamed in the parsing constructor must be renamed in exportTo too. exported()
 * starts from an empty object, while exportTo merges into the caller's.
 */
#include "native/MarketInfo.h"

#include "native/BaseComp.h"
#include "native/NativeJson.h"

namespace grove {

MarketInfo::MarketInfo(std::int32_t marketType, std::optional<std::string> packageName,
                       std::optional<std::string> marketId, std::optional<std::string> marketWebId,
                       std::optional<std::string> marketOtherId)
    : marketType(marketType), packageName(std::move(packageName)), marketId(std::move(marketId)),
      marketWebId(std::move(marketWebId)), marketOtherId(std::move(marketOtherId)) {}

MarketInfo::MarketInfo(const Json& d)
    : marketType(BaseComp::getIntKey(d, "mt")), packageName(optText(d, "mp")), marketId(optText(d, "mi")),
      marketWebId(optText(d, "mw")), marketOtherId(optText(d, "mo")) {}

void MarketInfo::exportTo(Json& d) const {
    if (!d.is_object())
        d = Json::object();
    d["mt"] = marketType;
    // An absent text leaves its key untouched, so an "mp" already in d survives the merge.
    const auto put = [&](const char* key, const std::optional<std::string>& value) {
        if (value)
            d[key] = *value;
    };
    put("mp", packageName);
    put("mi", marketId);
    put("mw", marketWebId);
    put("mo", marketOtherId);
}

Json MarketInfo::exported() const {
    Json d = Json::object();
    exportTo(d);
    return d;
}

} // namespace grove
