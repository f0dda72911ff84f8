// The records of the Facebook layer: a sign-in state, one incoming request, one looked-up user.
#pragma once

#include "native/NativeTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace grove {

// A sign-in state as the native side reports it. Read-only once built.
class FBLoginData {
public:
    // Status true: "a", "u", "p" (list of texts) and "t" required (throws otherwise); "n", "h", "pc"
    // optional. Status false: only the error, from "e" when present. "d" present: diverted.
    FBLoginData(bool status, const Json& data);
    // A failure with this error text.
    explicit FBLoginData(std::string error);

    bool isLoginOK() const { return userId.has_value(); }
    bool isLoginFail() const { return !userId && !error; }
    bool hasLoginError() const { return !userId && error.has_value(); }
    bool hasFriendsPerm() const { return hasPerm("user_friends"); }
    bool hasPublishPerm() const { return hasPerm("publish_actions"); }
    const std::vector<std::string>& getPermissions() const { return permissions; }

    std::optional<std::string> appId;
    std::optional<std::string> userId;
    std::optional<std::string> userName;
    std::optional<std::string> userPhoto;
    std::optional<std::string> userPhotoCacheKey;
    std::optional<std::string> error;
    std::optional<std::string> token; // a credential: never logged
    bool isDiverted = false;

private:
    bool hasPerm(const char* name) const;
    std::vector<std::string> permissions;
};

// One element of an incoming request list: "i", "n", "fi" required, "d", "p" optional.
struct FBRequestData {
    explicit FBRequestData(const Json& element);
    FBRequestData(std::string reqId, std::optional<std::string> data, std::string fromName, std::string fromId,
                  std::optional<std::string> fromPicUrl = std::nullopt);

    std::string reqId;
    std::optional<std::string> data;
    std::string fromName;
    std::string fromId;
    std::optional<std::string> fromPicUrl;
};

struct FBUserData {
    std::string id;
    std::string name;
    std::optional<std::string> pic;
    std::optional<std::string> picCacheKey;
};

} // namespace grove
