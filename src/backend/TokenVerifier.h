// Checks the sign-in token a client sends with its user id before the service touches that user's
// data. Implementations are called from many request threads at once.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace grove::backend {

struct BackendConfig;

class TokenVerifier {
public:
    virtual ~TokenVerifier() = default;
    // True when `token` proves that the caller is `userId` of `appId`.
    virtual bool verify(const std::string& token, const std::string& appId, const std::string& userId) = 0;

    // The verifier the configuration names.
    static std::unique_ptr<TokenVerifier> fromConfig(const BackendConfig& config);
};

// Tokens of the simulated Facebook, signed with a key shared by configuration.
class SimTokenVerifier : public TokenVerifier {
public:
    explicit SimTokenVerifier(std::string key) : key_(std::move(key)) {}
    bool verify(const std::string& token, const std::string& appId, const std::string& userId) override;

private:
    std::string key_;
};

// Asks an RFC 7662 token-introspection endpoint: POST token=... ; the answer must be a JSON object with
// "active": true and the user id as "sub" (or "user_id"); an "app_id" or "client_id" in it must be the
// app id. Anything else, a time-out or an answer over 64 KiB is a refusal.
class IntrospectionVerifier : public TokenVerifier {
public:
    static constexpr std::size_t MAX_ANSWER_BYTES = 64 * 1024;

    IntrospectionVerifier(std::string url, std::string authorization, std::chrono::seconds timeout);
    bool verify(const std::string& token, const std::string& appId, const std::string& userId) override;

private:
    std::string origin_; // scheme://host[:port]
    std::string path_;
    std::string authorization_;
    std::chrono::seconds timeout_;
};

} // namespace grove::backend
