// Readers for reply payloads and Base64, shared by the components.
#pragma once

#include "native/NativeTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace grove {

// The text under key, or nullopt when data is not an object, the key is absent or not a text.
std::optional<std::string> optText(const Json& data, std::string_view key);
// The text under key; throws when it is absent or not a text.
std::string reqText(const Json& data, std::string_view key);
// The text under key, or "" when absent or not a text.
std::string textOr(const Json& data, std::string_view key);
// A JSON integer (not a fraction) under key as 64 bits; throws when absent or of another kind.
std::int64_t reqInt64(const Json& data, std::string_view key);
bool hasKey(const Json& data, std::string_view key);
// The texts of the list under key (non-texts skipped); nullopt when there is no list.
std::optional<std::vector<std::string>> optTextList(const Json& data, std::string_view key);
// Image or blob fields arrive as Base64 text or as a byte array (JSON binary or array of bytes).
// nullopt when absent or null; throws for another kind or bad Base64.
std::optional<Bytes> optBytes(const Json& data, std::string_view key);

std::string base64Encode(const Bytes& bytes);
// Strict: padding required, no whitespace; throws std::invalid_argument.
Bytes base64Decode(std::string_view text);

} // namespace grove
