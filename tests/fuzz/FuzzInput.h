// Shared by the fuzz targets of JSON readers: logs silenced, the first byte picks the reader, the rest is the
// document, parsed within the JSON limits the game's readers use (the limits are not what the targets look for).
#pragma once

#include "engine/json/BoundedJson.h"
#include "engine/log/Log.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace grove::fuzz {

struct PickedDocument {
    std::uint8_t pick = 0;
    nlohmann::json document;
};

// None for an empty input or one that is not JSON.
inline std::optional<PickedDocument> pickedDocument(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setLevel(engine::LogLevel::Off);
        return true;
    }();
    (void)quiet;
    if (size < 1)
        return std::nullopt;
    auto doc = engine::json::parseOrDiscard<nlohmann::json>(
        std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    if (doc.is_discarded())
        return std::nullopt;
    return PickedDocument{data[0], std::move(doc)};
}

} // namespace grove::fuzz
