#include "native/FBSimToken.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <charconv>

namespace grove {
namespace {

std::string mac(const std::string& key, const std::string& expiry, const std::string& appId,
                const std::string& userId) {
    // Lengths first, so no choice of ids can make two different pairs sign the same text.
    const std::string text = std::string(FBSimToken::PREFIX) + expiry + ":" + std::to_string(appId.size()) + ":" +
                             appId + ":" + std::to_string(userId.size()) + ":" + userId;
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int outLen = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
         text.size(), out, &outLen);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < outLen; ++i) {
        hex += HEX[out[i] >> 4];
        hex += HEX[out[i] & 15];
    }
    return hex;
}

} // namespace

std::string FBSimToken::sign(const std::string& key, const std::string& appId, const std::string& userId,
                             std::int64_t expiresAt) {
    const std::string expiry = std::to_string(expiresAt);
    return PREFIX + expiry + ":" + mac(key, expiry, appId, userId);
}

bool FBSimToken::verify(const std::string& key, const std::string& token, const std::string& appId,
                        const std::string& userId, std::int64_t now) {
    const std::string prefix = PREFIX;
    if (token.compare(0, prefix.size(), prefix) != 0)
        return false;
    const auto colon = token.find(':', prefix.size());
    if (colon == std::string::npos || colon == prefix.size())
        return false;
    const std::string expiry = token.substr(prefix.size(), colon - prefix.size());
    std::int64_t expiresAt = 0;
    const auto [end, ec] = std::from_chars(expiry.data(), expiry.data() + expiry.size(), expiresAt);
    if (ec != std::errc() || end != expiry.data() + expiry.size() || expiresAt <= now)
        return false;
    const std::string expected = mac(key, expiry, appId, userId);
    const std::string given = token.substr(colon + 1);
    return given.size() == expected.size() && CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

} // namespace grove
