// Types shared by the native bridge, its components and their callers.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace grove {

// Message payloads: an object, or null for "no data".
using Json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

enum class Platform { iOS = 0, Android = 1, OSX = 2, WSA = 3, ThirdParty = 4, Tizen = 5, Switch = 6, Other = 7 };

} // namespace grove
