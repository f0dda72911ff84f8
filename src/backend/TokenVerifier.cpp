/*
 * Decides whether a sign-in token belongs to the given user of the given app, by a locally held
 * key or by asking a remote endpoint. fromConfig picks the implementation once, and callers then
 * only see verify. The introspection path keeps no state between calls beyond what its constructor
 * stored, and each failure on the way, from transport to JSON, ends in the same plain refusal.
 */
#include "backend/TokenVerifier.h"

#include "backend/BackendConfig.h"

#include "native/FBSimToken.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <stdexcept>

namespace grove::backend {

std::unique_ptr<TokenVerifier> TokenVerifier::fromConfig(const BackendConfig& config) {
    if (config.tokenVerifier == "introspection")
        return std::make_unique<IntrospectionVerifier>(config.introspectionUrl, config.introspectionAuth,
                                                       std::chrono::seconds(config.introspectionTimeoutSeconds));
    return std::make_unique<SimTokenVerifier>(config.simTokenKey);
}

bool SimTokenVerifier::verify(const std::string& token, const std::string& appId, const std::string& userId) {
    return FBSimToken::verify(key_, token, appId, userId, static_cast<std::int64_t>(std::time(nullptr)));
}

// Splits the URL into the origin the HTTP client connects to and the path it posts to. With
// "https" the scheme ends at 5, so the slash search starts at 8, past the two in "://". A URL
// without a path posts to "/". A wrong scheme throws here, when the verifier is built, not at the
// first sign-in.
IntrospectionVerifier::IntrospectionVerifier(std::string url, std::string authorization, std::chrono::seconds timeout)
    : authorization_(std::move(authorization)), timeout_(timeout) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos || (url.compare(0, scheme, "http") != 0 && url.compare(0, scheme, "https") != 0))
        throw std::invalid_argument("introspection-url must be an http or https URL");
    const auto slash = url.find('/', scheme + 3);
    origin_ = url.substr(0, slash);
    path_ = slash == std::string::npos ? "/" : url.substr(slash);
}

bool IntrospectionVerifier::verify(const std::string& token, const std::string& appId, const std::string& userId) {
    if (token.empty())
        return false;
    // A client per call, since many request threads run verify at once and would otherwise share
    // one connection.
    httplib::Client client(origin_);
    client.set_connection_timeout(timeout_);
    client.set_read_timeout(timeout_);
    client.set_write_timeout(timeout_);
    httplib::Request req;
    req.method = "POST";
    req.path = path_;
    // Encoded because a raw "&" or "+" in the token would change the form body.
    req.body = "token=" + httplib::detail::encode_query_param(token);
    req.set_header("Content-Type", "application/x-www-form-urlencoded");
    req.set_header("Accept", "application/json");
    if (!authorization_.empty())
        req.set_header("Authorization", authorization_);
    std::string body;
    req.content_receiver = [&body](const char* data, size_t length, uint64_t, uint64_t) {
        // Returning false aborts the transfer, so send fails below and an oversized answer becomes
        // a refusal.
        if (body.size() + length > MAX_ANSWER_BYTES)
            return false;
        body.append(data, length);
        return true;
    };
    httplib::Response res;
    httplib::Error error = httplib::Error::Success;
    if (!client.send(req, res, error) || res.status != 200)
        return false;
    try {
        const auto answer = nlohmann::json::parse(body);
        // A non-boolean "active", such as the string "true", makes value() throw, which the catch
        // turns into a refusal.
        if (!answer.is_object() || answer.value("active", false) != true)
            return false;
        // "user_id" counts only when "sub" is absent; a "sub" that is present but not a string is
        // refused.
        const auto sub = answer.contains("sub") ? answer["sub"] : answer.value("user_id", nlohmann::json());
        if (!sub.is_string() || sub.get<std::string>() != userId)
            return false;
        for (const char* key : {"app_id", "client_id"})
            if (answer.contains(key) && (!answer[key].is_string() || answer[key].get<std::string>() != appId))
                return false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace grove::backend
