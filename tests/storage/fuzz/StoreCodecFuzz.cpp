// libFuzzer target: stored texts come from files and cloud copies, so decoding must survive anything.
#include "storage/StoreCodec.h"
#include "storage/StringCipher.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    for (const auto& password : {std::optional<std::string>(), std::optional<std::string>("pw")}) {
        try {
            const auto dict = grove::StoreCodec::decode(text, password);
            // Whatever decodes must encode and decode back to the same dictionary.
            if (grove::StoreCodec::decode(grove::StoreCodec::encode(dict, password), password) != dict)
                __builtin_trap();
        } catch (const grove::StoreFormatError&) {
        }
    }
    try {
        const std::string decoded = grove::StringCipher::fromBase64(text);
        if (grove::StringCipher::fromBase64(grove::StringCipher::toBase64(decoded)) != decoded)
            __builtin_trap();
    } catch (const grove::CipherError&) {
    }
    return 0;
}
