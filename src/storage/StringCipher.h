// Password-based text encryption of the stores: PBKDF2-HMAC-SHA1 key, AES-256-CBC, Base64 text.
#pragma once

#include "storage/CipherParams.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace grove {

// Raised for text that is not Base64, not whole cipher blocks, or has wrong padding (the usual sign
// of a wrong password).
class CipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class StringCipher {
public:
    static constexpr int keysize = 256;
    static constexpr int ITERATIONS = 1000;

    static constexpr const char* ERR_NOT_BASE64 = "text is not Base64";
    static constexpr const char* ERR_NOT_BLOCKS = "cipher text is not a whole number of blocks";
    static constexpr const char* ERR_BAD_PADDING = "cannot decrypt: wrong password or damaged text";

    // Same text, password and parameters always give the same cipher text; the key is derived anew on
    // every call, so keep these off the main thread.
    static std::string Encrypt(std::string_view plainText, std::string_view passPhrase);
    static std::string Decrypt(std::string_view cipherText, std::string_view passPhrase);
    static std::string Encrypt(std::string_view plainText, std::string_view passPhrase, const CipherParams& params);
    static std::string Decrypt(std::string_view cipherText, std::string_view passPhrase, const CipherParams& params);

    // PBKDF2 with HMAC-SHA1; the raw derived bytes.
    static std::string deriveKey(std::string_view password, std::string_view salt, int iterations, std::size_t length);

    // Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks). Decoding skips white space and
    // throws CipherError for anything else that is not Base64.
    static std::string toBase64(std::string_view bytes);
    static std::string fromBase64(std::string_view text);
};

} // namespace grove
