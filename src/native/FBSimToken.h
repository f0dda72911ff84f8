// Sign-in tokens of the simulated Facebook: an expiry and an HMAC-SHA256 over it, the app id and the
// user id, under a key the simulator and the backend share by configuration.
#pragma once

#include <cstdint>
#include <string>

namespace grove {

class FBSimToken {
public:
    // The shared key both sides use unless configured otherwise. It only guards simulated sign-ins: a
    // deployment that accepts these tokens sets its own key.
    static constexpr const char* DEFAULT_KEY = "grove-simulated-facebook";
    static constexpr const char* PREFIX = "sim1:";

    // "sim1:" + expiry (Unix seconds) + ":" + hex HMAC.
    static std::string sign(const std::string& key, const std::string& appId, const std::string& userId,
                            std::int64_t expiresAt);
    // True when the token was signed with the key for this app and user and has not expired at `now`.
    static bool verify(const std::string& key, const std::string& token, const std::string& appId,
                       const std::string& userId, std::int64_t now);
};

} // namespace grove
