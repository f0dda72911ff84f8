// An app in a store, as the native side needs it to open the store page or find the installed app.
#pragma once

#include "native/NativeTypes.h"

#include <optional>
#include <string>

namespace grove {

class MarketInfo {
public:
    static constexpr std::int32_t STORE_APPLE = 1;
    static constexpr std::int32_t STORE_PLAY = 2;
    static constexpr std::int32_t STORE_AMAZON = 3;
    static constexpr std::int32_t STORE_APPWORLD = 4;
    static constexpr std::int32_t STORE_WSA = 5;
    static constexpr std::int32_t STORE_FB = 6;
    static constexpr std::int32_t STORE_SAMSUNG = 7;
    static constexpr std::int32_t STORE_SAMSUNG_TV = 8;
    static constexpr std::int32_t STORE_TIZEN = 9;

    MarketInfo(std::int32_t marketType, std::optional<std::string> packageName,
               std::optional<std::string> marketId = std::nullopt,
               std::optional<std::string> marketWebId = std::nullopt,
               std::optional<std::string> marketOtherId = std::nullopt);
    // From a flattened description: "mt" required (an integer), "mp", "mi", "mw", "mo" when present.
    explicit MarketInfo(const Json& d);

    // Writes "mt" always and each text only when present, merged into `d` (an object or null).
    void exportTo(Json& d) const;
    Json exported() const;

    std::int32_t marketType;
    std::optional<std::string> packageName;
    std::optional<std::string> marketId;
    std::optional<std::string> marketWebId;
    std::optional<std::string> marketOtherId;

    bool operator==(const MarketInfo&) const = default;
};

} // namespace grove
