// The Facebook sub-commands of the misc component: requests, replies and the events held until their
// listener is registered.
#include "native/Misc.h"

#include "native/NativeJson.h"

#include <stdexcept>

namespace grove {

// [SECTION] Listeners

void Misc::addFBLoginCB(FBLoginCB cb, Action askCB, FBReqDataCB reqDataCB, TextCB reqCompletedCB) {
    // An engaged fbLoginCB marks that the start request was made, even when no login listener was
    // given. The request itself waits until the end of the method, after the listeners are stored,
    // because a bridge may answer inside send.
    const bool first = !fbLoginCB.has_value();
    if (first)
        fbLoginCB.emplace();
    if (askCB) {
        askFBLoginCB = std::move(askCB);
        // The flag is cleared and the listener copied before the call: a listener that registers
        // again then neither gets the same event twice nor destroys the function that is still
        // running.
        if (tmpAskLogin) {
            tmpAskLogin = false;
            auto listener = askFBLoginCB;
            listener();
        }
    }
    if (reqDataCB) {
        fbReqDataCB = std::move(reqDataCB);
        // The held list is emptied before delivery for the same reason, so it goes to one listener
        // only.
        if (tmpReqData) {
            auto held = std::move(*tmpReqData);
            tmpReqData.reset();
            auto listener = fbReqDataCB;
            listener(held);
        }
    }
    if (reqCompletedCB) {
        fbReqCompletedCB = std::move(reqCompletedCB);
        if (tmpReqCompleted) {
            auto held = std::move(*tmpReqCompleted);
            tmpReqCompleted.reset();
            auto listener = fbReqCompletedCB;
            listener(held);
        }
    }
    if (cb) {
        fbLoginCB->push_back(cb);
        if (lastFBLoginData)
            cb(*lastFBLoginData);
    }
    if (first)
        sendFBCommand(FB_INIT_LOGIN, 0, Json(), {});
}

// [SECTION] Requests

std::int32_t Misc::sendFBCommand(std::int32_t subCommand, std::int32_t arg2, const Json& data, Callbacks callbacks) {
    // Callbacks are stored before the send so that a reply arriving inside it finds them. Id 0
    // stands for a request without callbacks.
    const std::int32_t reqId = callbacks.empty() ? 0 : addCallbacks(std::move(callbacks));
    send(MISC_FB_COMMAND, reqId, subCommand, arg2, data);
    return reqId;
}

// The two permissions exclude each other, so asking for both throws before anything is sent. With
// neither, an empty object goes out; fbLogin(true, false) sends {"f":1}. The argument 1 separates
// signing in from fbLogout, which uses the same sub-command with 2.
void Misc::fbLogin(bool needsFriendsPerm, bool needsPublishPerm) {
    if (needsFriendsPerm && needsPublishPerm)
        throw std::invalid_argument(FB_BOTH_PERMS);
    Json d = Json::object();
    if (needsFriendsPerm)
        d["f"] = 1;
    if (needsPublishPerm)
        d["p"] = 1;
    sendFBCommand(FB_LOGIN, 1, d, {});
}

// The stored state is not changed here: isFBLoggedIn keeps its answer until an FB_INIT_LOGIN reply
// replaces lastFBLoginData.
void Misc::fbLogout() {
    if (isFBLoggedIn(false, false))
        sendFBCommand(FB_LOGIN, 2, Json(), {});
}

// A url, even an empty one, takes precedence and the other three texts are ignored. Without it all
// three are required, and a missing one throws before the callback is stored.
void Misc::fbShare(const std::optional<std::string>& url, const std::optional<std::string>& actionType,
                   const std::optional<std::string>& openGraphObjectKey,
                   const std::optional<std::string>& openGraphObjectId, BoolCB cb) {
    Json d = Json::object();
    if (url) {
        d["u"] = *url;
    } else {
        if (!actionType || !openGraphObjectKey || !openGraphObjectId)
            throw std::invalid_argument(FB_SHARE_ARGS);
        d["a"] = *actionType;
        d["k"] = *openGraphObjectKey;
        d["o"] = *openGraphObjectId;
    }
    // std::any gives its content back only under the exact stored type, so the type put in here
    // must match the one getCallback names in onFBCommand.
    sendFBCommand(FB_SHARE, 0, d, Callbacks{std::any(std::move(cb))});
}

void Misc::fbRequest(const std::optional<std::string>& title, FB_REQ_TYPE type,
                     const std::optional<std::string>& message, const std::optional<std::string>& objectId,
                     FB_REQ_FILTER filter, const std::optional<std::vector<std::string>>& recipients,
                     const std::optional<std::string>& data, FBRequestCB cb) {
    if (!isFBLoggedIn(true, false)) {
        // The callback runs before this method returns, with the same shape as a failed FB_REQUEST
        // reply, so callers see one form of failure.
        callIf(cb, std::nullopt, std::vector<std::string>(), std::optional<std::string>(FB_REQUESTS_NOT_AVAILABLE));
        return;
    }
    Json d = Json::object();
    if (title)
        d["t"] = *title;
    if (message)
        d["m"] = *message;
    if (objectId)
        d["o"] = *objectId;
    if (data)
        d["d"] = *data;
    if (recipients)
        d["l"] = *recipients;
    if (type != FB_REQ_TYPE::NONE)
        d["y"] = static_cast<int>(type);
    if (filter != FB_REQ_FILTER::NONE)
        d["f"] = static_cast<int>(filter);
    sendFBCommand(FB_REQUEST, 0, d, Callbacks{std::any(std::move(cb))});
}

void Misc::fbDeleteRequests(const std::vector<std::string>& requestIds) {
    sendFBCommand(FB_REQUEST_DELETE, 0, Json{{"l", requestIds}}, {});
}

// Without an id or the publish permission the report is dropped silently.
void Misc::fbReportAchievement(const std::optional<std::string>& achievementId) {
    if (achievementId && isFBLoggedIn(false, true))
        sendFBCommand(FB_REPORT_ACHIEVEMENT, 0, Json{{"a", *achievementId}}, {});
}

void Misc::fbSetScore(std::int64_t) {
    throw std::logic_error(FB_DEPRECATED);
}

void Misc::fbGetUserData(const std::vector<std::string>& ids, FBUserDataCB cb) {
    sendFBCommand(FB_GET_USER_DATA, 0, Json{{"l", ids}}, Callbacks{std::any(std::move(cb))});
}

// A failed request reaches the callback as an empty list, so it looks the same as having no
// friends.
void Misc::fbGetFriends(FBFriendsCB cb) {
    sendFBCommand(FB_GET_FRIENDS, 0, Json(), Callbacks{std::any(std::move(cb))});
}

// [SECTION] Sign-in facts

bool Misc::isFBLoggedIn(bool checkFriendsPerm, bool checkPublishPerm) const {
    // No sign-in reply so far counts as signed out, which lets the getters below read
    // lastFBLoginData after this check alone.
    if (!lastFBLoginData || !lastFBLoginData->isLoginOK())
        return false;
    if (checkFriendsPerm && !lastFBLoginData->hasFriendsPerm())
        return false;
    return !checkPublishPerm || lastFBLoginData->hasPublishPerm();
}

std::optional<UserInfo> Misc::getFBUserProfile() const {
    if (!isFBLoggedIn(false, false))
        return std::nullopt;
    UserInfo user;
    // This relies on a signed-in state carrying a userId; the other fields fall back to an empty
    // text.
    user.id = *lastFBLoginData->userId;
    user.name = lastFBLoginData->userName.value_or("");
    user.photoUrl = lastFBLoginData->userPhoto.value_or("");
    user.photoCacheKey = lastFBLoginData->userPhotoCacheKey.value_or("");
    return user;
}

std::optional<std::string> Misc::getFBAppId() const {
    return isFBLoggedIn(false, false) ? lastFBLoginData->appId : std::nullopt;
}

std::optional<std::string> Misc::getFBToken() const {
    return isFBLoggedIn(false, false) ? lastFBLoginData->token : std::nullopt;
}

void Misc::internalReportFBRequestsCompleted(const std::string& text) {
    onFBRequestsCompleted(text);
}

// [SECTION] Replies

void Misc::onFBRequestsCompleted(const std::string& text) {
    if (fbReqCompletedCB) {
        auto listener = fbReqCompletedCB;
        listener(text);
    } else {
        // Only the latest text is kept; a second one before registration replaces it.
        tmpReqCompleted = text;
    }
}

void Misc::onFBCommand(std::int32_t reqId, std::int32_t subCommand, bool ok, const Json& data) {
    switch (subCommand) {
    case FB_REQUEST: {
        auto cb = getCallback<FBRequestCB>(reqId, 0);
        if (ok)
            callIf(cb, optText(data, "r"), optTextList(data, "l").value_or(std::vector<std::string>()), std::nullopt);
        else
            callIf(cb, std::nullopt, std::vector<std::string>(), optText(data, "e"));
        break;
    }
    case FB_INIT_LOGIN: {
        // A failed reply replaces the state too. It is stored before the listeners run, so
        // isFBLoggedIn already gives the new answer inside them.
        lastFBLoginData = FBLoginData(ok, data);
        if (!fbLoginCB)
            break;
        const auto listeners = *fbLoginCB; // a listener may register another
        // Copied so that the whole round of listeners sees one state, even if one of them causes a
        // new reply.
        const FBLoginData state = *lastFBLoginData;
        for (const auto& listener : listeners)
            listener(state);
        break;
    }
    case FB_SHARE: {
        auto cb = getCallback<BoolCB>(reqId, 0);
        callIf(cb, ok);
        break;
    }
    case FB_LOGIN_ASK:
        if (askFBLoginCB) {
            auto listener = askFBLoginCB;
            listener();
        } else {
            tmpAskLogin = true;
        }
        break;
    case FB_REQUEST_DATA: {
        auto list = data.is_object() ? data.find("l") : data.end();
        if (!data.is_object() || list == data.end() || !list->is_array())
            throw std::invalid_argument("missing list l");
        // The list is built in full first, so an element that throws leaves nothing delivered or
        // held.
        std::vector<FBRequestData> requests;
        for (const auto& element : *list)
            requests.emplace_back(element);
        if (fbReqDataCB) {
            auto listener = fbReqDataCB;
            listener(requests);
        } else {
            tmpReqData = std::move(requests);
        }
        break;
    }
    case FB_REQUESTS_COMPLETED:
        onFBRequestsCompleted(reqText(data, "r"));
        break;
    case FB_GET_USER_DATA: {
        auto cb = getCallback<FBUserDataCB>(reqId, 0);
        if (!ok) {
            callIf(cb, std::nullopt);
            break;
        }
        // A success without an object payload gives an empty map, distinct from the nullopt of a
        // failure. An entry without a text under "n" makes reqText throw before the callback is
        // called.
        std::map<std::string, FBUserData> users;
        if (data.is_object())
            for (const auto& [id, entry] : data.items())
                users.emplace(id, FBUserData{id, reqText(entry, "n"), optText(entry, "p"), optText(entry, "pc")});
        callIf(cb, std::move(users));
        break;
    }
    case FB_GET_FRIENDS: {
        auto cb = getCallback<FBFriendsCB>(reqId, 0);
        callIf(cb, ok ? optTextList(data, "l").value_or(std::vector<std::string>()) : std::vector<std::string>());
        break;
    }
    default:
        break; // FB_LOGIN, FB_REQUEST_DELETE, FB_REPORT_ACHIEVEMENT, FB_SET_SCORE: nothing to do
    }
}

} // namespace grove
