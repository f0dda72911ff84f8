// The stored form of a store: one JSON object text, optionally encrypted to Base64 text.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace grove {

// Why a stored text could not be turned back into a dictionary. The message never holds the password.
class StoreFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class StoreCodec {
public:
    using Dict = nlohmann::ordered_json;

    static constexpr const char* ERR_NOT_JSON = "stored text is not JSON";
    static constexpr const char* ERR_NOT_OBJECT = "stored text is not a JSON object";

    // Compact JSON in entry order; invalid UTF-8 in texts is replaced rather than failing the save,
    // so one bad value cannot stop a store from ever saving again. With a password the JSON text is
    // encrypted (StringCipher) and the Base64 text returned. Throws CipherError on cipher failure.
    static std::string encode(const Dict& dict, const std::optional<std::string>& password);

    // The inverse; throws StoreFormatError when the text cannot be decrypted, is not JSON, is not an object
    // or is beyond the JSON limits (engine::json::limits()), which are checked before anything parses it.
    static Dict decode(std::string_view text, const std::optional<std::string>& password);

    // The JSON text alone.
    static std::string toJson(const Dict& dict);
};

} // namespace grove
