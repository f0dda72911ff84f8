/*
 * Turns a store's dictionary into text and back. Encoding dumps JSON, then encrypts it if a
 * password is given; decoding decrypts first, then checks limits, parses and insists on an object.
 */
#include "storage/StoreCodec.h"

#include "storage/StringCipher.h"

#include "engine/json/BoundedJson.h"

namespace grove {

std::string StoreCodec::toJson(const Dict& dict) {
    return dict.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string StoreCodec::encode(const Dict& dict, const std::optional<std::string>& password) {
    std::string text = toJson(dict);
    if (password)
        text = StringCipher::Encrypt(text, *password);
    return text;
}

StoreCodec::Dict StoreCodec::decode(std::string_view text, const std::optional<std::string>& password) {
    const engine::json::Limits& limits = engine::json::limits();
    // Tested on the stored text, ahead of the slow key derivation; exactly maxBytes still passes.
    if (text.size() > limits.maxBytes)
        throw StoreFormatError("stored text larger than " + std::to_string(limits.maxBytes) + " bytes");
    std::string plain;
    if (password) {
        try {
            plain = StringCipher::Decrypt(text, *password);
        } catch (const CipherError& e) {
            throw StoreFormatError(e.what());
        }
    } else {
        plain.assign(text);
    }
    // Refused before parsing: copies and dumps of a document nested too deep overflow the stack.
    if (auto error = engine::json::checkLimits(plain, limits))
        throw StoreFormatError(*error);
    // With exceptions off, bad syntax gives a discarded value. It is tested before is_object,
    // which is also false for it and would report the wrong error.
    Dict dict = Dict::parse(plain, nullptr, false);
    if (dict.is_discarded())
        throw StoreFormatError(ERR_NOT_JSON);
    if (!dict.is_object())
        throw StoreFormatError(ERR_NOT_OBJECT);
    return dict;
}

} // namespace grove
