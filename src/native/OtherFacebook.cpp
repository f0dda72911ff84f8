// The simulator's Facebook: sign-in with permissions and a signed token, sharing, requests to friends
// and invitations, user and friend look-ups, and friends' answers injected by the caller.
#include "native/Other.h"

#include "native/Misc.h"
#include "native/NativeJson.h"

#include <algorithm>
#include <chrono>

namespace grove {

// Turns Facebook sub-commands into replies that leave through replyFB, which puts the sub-command
// in arg1 and the outcome in arg2: 1 for success, 2 for failure. Sign-in state, permissions and
// the list of incoming requests are shared. Signing in fills the permissions, which then gate
// requests and the friends list, while sharing and user look-ups need only the sign-in. Answers to
// a question carry its reqId; sign-in state and injected events go out with reqId 0. Incoming
// requests outlive a sign-out and are sent again after the next sign-in, until a delete command
// names them.
void Other::replyFB(std::int32_t reqId, std::int32_t subCommand, bool ok, const Json& data) {
    reply(COMP_MISC, Misc::R_MISC_FB_COMMAND, reqId, subCommand, ok ? 1 : 2, data);
}

Json Other::fbLoginState() const {
    // Whole seconds since the epoch, so the token's expiry is absolute: with a lifetime of 3600 it
    // ends one hour after this call. A new token is signed on each call.
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return Json{
        {"a", fbSim_.appId},
        {"u", fbSim_.player.id},
        {"n", fbSim_.player.name},
        {"p", std::vector<std::string>(fbPermissions_.begin(), fbPermissions_.end())},
        {"t", FBSimToken::sign(fbSim_.tokenKey, fbSim_.appId, fbSim_.player.id, now + fbSim_.tokenLifetimeSeconds)}};
}

std::string Other::fbNameOf(const std::string& id) const {
    if (id == fbSim_.player.id)
        return fbSim_.player.name;
    for (const auto* people : {&fbSim_.friends, &fbSim_.invitees})
        for (const auto& p : *people)
            if (p.id == id)
                return p.name;
    // An empty name means the id is unknown; the user look-up relies on this to leave such ids
    // out.
    return {};
}

void Other::deliverFBIncoming() {
    if (fbSignedIn_ && !fbIncoming_.empty())
        replyFB(0, Misc::FB_REQUEST_DATA, true, Json{{"l", fbIncoming_}});
}

void Other::sendFacebook(std::int32_t reqId, std::int32_t subCommand, std::int32_t arg2, const Json& data) {
    switch (subCommand) {
    case Misc::FB_INIT_LOGIN:
        // Only reports the present state; a signed-out player gets a failure without data, not a
        // sign-in.
        replyFB(0, Misc::FB_INIT_LOGIN, fbSignedIn_, fbSignedIn_ ? fbLoginState() : Json());
        break;
    case Misc::FB_LOGIN:
        // An arg2 of 2 signs out. Permissions go too, so the next sign-in starts from an empty
        // set.
        if (arg2 == 2) {
            fbSignedIn_ = false;
            fbPermissions_.clear();
            replyFB(0, Misc::FB_INIT_LOGIN, false);
            break;
        }
        if (fbSim_.cancelSignIn) {
            replyFB(0, Misc::FB_INIT_LOGIN, false, Json{{"e", "The player cancelled the sign-in"}});
            break;
        }
        fbSignedIn_ = true;
        // Permissions add up over repeated sign-ins: a later one without "f" keeps a user_friends
        // granted before.
        fbPermissions_.insert("public_profile");
        if (hasKey(data, "f") && fbSim_.grantFriendsPermission)
            fbPermissions_.insert("user_friends");
        if (hasKey(data, "p"))
            fbPermissions_.insert("publish_actions");
        // The login state goes first, so the game hears of the sign-in before the requests that
        // depend on it.
        replyFB(0, Misc::FB_INIT_LOGIN, true, fbLoginState());
        deliverFBIncoming();
        break;
    case Misc::FB_SHARE:
        replyFB(reqId, Misc::FB_SHARE, fbSignedIn_);
        break;
    case Misc::FB_REQUEST: {
        if (!fbSignedIn_ || !fbPermissions_.count("user_friends")) {
            replyFB(reqId, Misc::FB_REQUEST, false, Json{{"e", "Not signed in"}});
            break;
        }
        std::vector<std::string> recipients;
        // An explicit list "l" wins; the filter "f" is read only without one.
        if (auto given = optTextList(data, "l")) {
            recipients = *given;
        } else {
            const bool invite = data.value("f", 0) == static_cast<int>(Misc::FB_REQ_FILTER::APP_NON_USERS);
            for (const auto& p : invite ? fbSim_.invitees : fbSim_.friends)
                recipients.push_back(p.id);
        }
        // The counter is shared with incoming requests, so numbers do not repeat across both
        // kinds: simreq1 may be followed by simin2.
        replyFB(reqId, Misc::FB_REQUEST, true,
                Json{{"r", "simreq" + std::to_string(++fbRequestCount_)}, {"l", recipients}});
        break;
    }
    case Misc::FB_REQUEST_DELETE: {
        // Without a list nothing is erased, and ids that match no request are ignored. No reply is
        // sent.
        const auto ids = optTextList(data, "l").value_or(std::vector<std::string>());
        fbIncoming_.erase(std::remove_if(fbIncoming_.begin(), fbIncoming_.end(),
                                         [&](const Json& r) {
                                             return std::find(ids.begin(), ids.end(), textOr(r, "i")) != ids.end();
                                         }),
                          fbIncoming_.end());
        break;
    }
    case Misc::FB_REPORT_ACHIEVEMENT:
        fbAchievements_.push_back(textOr(data, "a"));
        break;
    case Misc::FB_GET_USER_DATA: {
        if (!fbSignedIn_) {
            replyFB(reqId, Misc::FB_GET_USER_DATA, false);
            break;
        }
        // Starts as an object so that a look-up with no known ids still answers {} and not null.
        Json users = Json::object();
        for (const auto& id : optTextList(data, "l").value_or(std::vector<std::string>()))
            if (auto name = fbNameOf(id); !name.empty())
                users[id] = Json{{"n", name}, {"p", "https://127.0.0.1/pictures/" + id + ".png"}, {"pc", id}};
        replyFB(reqId, Misc::FB_GET_USER_DATA, true, users);
        break;
    }
    case Misc::FB_GET_FRIENDS: {
        if (!fbSignedIn_ || !fbPermissions_.count("user_friends")) {
            replyFB(reqId, Misc::FB_GET_FRIENDS, false);
            break;
        }
        std::vector<std::string> ids;
        for (const auto& p : fbSim_.friends)
            ids.push_back(p.id);
        replyFB(reqId, Misc::FB_GET_FRIENDS, true, Json{{"l", ids}});
        break;
    }
    default:
        break;
    }
}

void Other::simulateFBAskLogin() {
    replyFB(0, Misc::FB_LOGIN_ASK, true);
}

std::string Other::simulateFBIncomingRequest(const std::string& fromId, const std::optional<std::string>& data) {
    const std::string id = "simin" + std::to_string(++fbRequestCount_);
    Json element = {{"i", id}, {"n", fbNameOf(fromId)}, {"fi", fromId}};
    if (data)
        element["d"] = *data;
    // Stored even while signed out, for delivery at the next sign-in. When signed in, only the new
    // element is sent, so requests already delivered are not repeated here.
    fbIncoming_.push_back(element);
    if (fbSignedIn_)
        replyFB(0, Misc::FB_REQUEST_DATA, true, Json{{"l", Json::array({element})}});
    return id;
}

void Other::simulateFBRequestsCompleted(const std::string& text) {
    replyFB(0, Misc::FB_REQUESTS_COMPLETED, true, Json{{"r", text}});
}

} // namespace grove
