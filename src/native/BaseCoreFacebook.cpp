// The Facebook half of the services facade: the game's sign-in listener with held events, availability,
// invitations, sharing and the request manager.
#include "native/BaseCore.h"

#include "native/CoreNativeBehaviour.h"
#include "native/FBRequestManager.h"
#include "native/Misc.h"

#include <stdexcept>

namespace grove {

// [SECTION] Sign-in listener and held events

void BaseCore::setFBLoginCB(Misc::FBLoginCB cb, Action onFBAskLoginCB, bool suppressReqCallbacks) {
    fbLoginCB_ = std::move(cb);
    onFBAskLoginCB_ = std::move(onFBAskLoginCB);
    // The native handlers are registered once. A later call swaps the two stored callbacks above
    // and returns here, so its suppressReqCallbacks value has no effect.
    if (fbLoginCBAdded_)
        return;
    if (!isFBBackendAvailable()) {
        if (fbLoginCB_)
            fbLoginCB_(FBLoginData(FB_BACKEND_NOT_AVAILABLE));
        return;
    }
    // Set after the availability check, so a call made while the backend is missing leaves the
    // flag false and a later call can still register.
    fbLoginCBAdded_ = true;
    if (suppressReqCallbacks && onFBAskLoginCB_)
        fbAskReqCallbackSuppressed_ = true;
    // The direct path below keeps this copy from registration time, while checkOnFBAskLogin calls
    // whatever onFBAskLoginCB_ holds at that moment.
    const Action askAtRegistration = onFBAskLoginCB_;
    getMisc().addFBLoginCB(life_.guard([this](const FBLoginData& state) {
        if (fbLoginCB_) {
            // A copy is run because the listener may call setFBLoginCB, which would replace the
            // function object while it is executing.
            auto listener = fbLoginCB_;
            listener(state);
        }
        // A state other than a good sign-in drops the held ask and the held request list, so
        // lifting the suppression later does not replay them.
        if (!state.isLoginOK()) {
            hasFBAskLogin_ = false;
            fbReqData_.reset();
        }
        if (fbInternalLoginCB_) {
            auto internal = fbInternalLoginCB_; // it clears (or replaces) itself
            internal(state.isLoginOK());
        }
    }),
                           life_.guard([this, askAtRegistration] {
                               if (fbAskReqCallbackSuppressed_) {
                                   hasFBAskLogin_ = true;
                                   return;
                               }
                               hasFBAskLogin_ = false;
                               callIf(askAtRegistration);
                           }),
                           life_.guard([this](const std::vector<FBRequestData>& list) {
                               // A held list is neither processed nor deleted on the native side
                               // yet; checkOnFBRequestData does both later.
                               if (fbAskReqCallbackSuppressed_) {
                                   fbReqData_ = list;
                                   return;
                               }
                               fbReqData_.reset();
                               runFBRequestData(list);
                           }),
                           life_.guard([this](const std::string& text) {
                               if (fbAskReqCallbackSuppressed_) {
                                   fbReqCompletedData_ = text;
                                   return;
                               }
                               fbReqCompletedData_.reset();
                               // Suppression can begin during this one-second wait, so the flag is
                               // read again when the timer fires and the text may still end up
                               // held.
                               CoreNativeBehaviour::waitForSeconds(1.0f, life_.guard([this, text] {
                                   if (fbAskReqCallbackSuppressed_)
                                       fbReqCompletedData_ = text;
                                   else
                                       onFBRequestsCompleted(text);
                               }));
                           }));
}

// Lifting the suppression replays what was held: the ask, then the request list, then the
// completed text. The flag is written first because each check returns at once while it is true,
// so a callback that suppresses again also holds back the checks after it.
void BaseCore::suppressFBAskLoginAndRequestData(bool suppress) {
    fbAskReqCallbackSuppressed_ = suppress;
    if (suppress)
        return;
    checkOnFBAskLogin();
    checkOnFBRequestData();
    checkOnFBRequestsCompletedData();
}

void BaseCore::checkOnFBAskLogin() {
    if (!hasFBAskLogin_ || fbAskReqCallbackSuppressed_)
        return;
    // Cleared before the call, so a nested check from inside the callback cannot replay the same
    // ask.
    hasFBAskLogin_ = false;
    callIf(onFBAskLoginCB_);
}

void BaseCore::checkOnFBRequestData() {
    if (!fbReqData_ || fbAskReqCallbackSuppressed_)
        return;
    auto list = std::move(*fbReqData_);
    // Moving from an optional's value leaves the optional engaged, so without this reset a nested
    // check would process a moved-from list.
    fbReqData_.reset();
    runFBRequestData(list);
}

void BaseCore::checkOnFBRequestsCompletedData() {
    if (!fbReqCompletedData_ || fbAskReqCallbackSuppressed_)
        return;
    auto text = std::move(*fbReqCompletedData_);
    fbReqCompletedData_.reset();
    onFBRequestsCompleted(text);
}

void BaseCore::runFBRequestData(const std::vector<FBRequestData>& list) {
    // Handling comes before deletion: if this throws, no request has been deleted.
    getFBRequestManager().handleRequestData(list);
    std::vector<std::string> ids;
    ids.reserve(list.size());
    for (const auto& request : list)
        ids.push_back(request.reqId);
    // Each request is processed once: the native side forgets it now.
    getMisc().fbDeleteRequests(ids);
}

void BaseCore::onFBRequestsCompleted(const std::string& text) {
    getFBRequestManager().handleRequestsCompleted(text);
}

FBRequestManager& BaseCore::getFBRequestManager() {
    if (!fbReqManager_)
        fbReqManager_ = std::make_unique<FBRequestManager>(*this, getMisc());
    return *fbReqManager_;
}

// [SECTION] Availability and sign-in

bool BaseCore::isFBBackendAvailable() const {
    // Asking before the core is initialised throws; afterwards a null pCap_ counts as no Facebook.
    if (!coreInited_)
        throw std::logic_error(CORE_NOT_INITIALIZED);
    return pCap_ && pCap_->hasFacebook;
}

bool BaseCore::isFBBackendDiverted() const {
    if (!coreInited_)
        throw std::logic_error(CORE_NOT_INITIALIZED);
    return pCap_ && pCap_->facebookIsDiverted;
}

bool BaseCore::isFBRequestsAvailable() const {
    if (!isFBBackendAvailable())
        return false;
    // On Android a TV qualifies only with gamesVariant_ 2: a TV with 1 gives false, while a device
    // that is not a TV gives true with either value.
    if (platform_ == Platform::Android)
        return !isPlatformTV() || gamesVariant_ == 2;
    if (platform_ == Platform::iOS)
        return !isPlatformTV();
    return true;
}

bool BaseCore::isFBLoggedIn(bool needsFriendsPerm, bool needsPublishPerm) {
    return getMisc().isFBLoggedIn(needsFriendsPerm, needsPublishPerm);
}

std::optional<UserInfo> BaseCore::getFBUserProfile() {
    return getMisc().getFBUserProfile();
}

void BaseCore::fbLogin(bool needsFriendsPerm, bool needsPublishPerm) {
    if (!isFBLoggedIn(needsFriendsPerm, needsPublishPerm))
        getMisc().fbLogin(needsFriendsPerm, needsPublishPerm);
}

void BaseCore::fbLogout() {
    getMisc().fbLogout();
}

// [SECTION] Friends, invitations, sharing

void BaseCore::fbGetFriends(Misc::FBFriendsCB cb) {
    // Without the friends permission the caller gets an empty list at once; no sign-in is started.
    if (isFBLoggedIn(true, false))
        getMisc().fbGetFriends(std::move(cb));
    else
        callIf(cb, std::vector<std::string>());
}

void BaseCore::fbInvite(const std::string& title, const std::string& message, FBInviteCB cb) {
    if (!isFBLoggedIn(true, false)) {
        // Parks the invitation until the listener registered by setFBLoginCB reports the sign-in
        // result. That listener runs a copy, so clearing the member on the next line does not
        // destroy the running lambda.
        fbInternalLoginCB_ = [this, title, message, cb](bool signedIn) {
            fbInternalLoginCB_ = nullptr;
            // A sign-in can succeed without the friends permission being granted, so it is checked
            // again; otherwise fbInvite would start another sign-in round.
            if (signedIn && isFBLoggedIn(true, false)) {
                fbInvite(title, message, cb);
                return;
            }
            // The error text is set only when the player signed in but withheld the permission; a
            // failed sign-in gives an empty one.
            callIf(cb, false, signedIn ? FB_ALLOW_FRIENDS_PERM : "", std::vector<std::string>(), "", "");
        };
        fbLogin(true, false);
        return;
    }
    getMisc().fbRequest(
        title, Misc::FB_REQ_TYPE::NONE, message, std::nullopt, Misc::FB_REQ_FILTER::APP_NON_USERS, std::nullopt,
        std::nullopt,
        life_.guard([this, cb](const std::optional<std::string>& reqId, const std::vector<std::string>& recipients,
                               const std::optional<std::string>&) {
            // A request id with no recipients counts as failure. On success a missing app id or
            // profile is passed as an empty string.
            if (reqId && !recipients.empty()) {
                const auto user = getFBUserProfile();
                callIf(cb, true, "", recipients, getMisc().getFBAppId().value_or(""), user ? user->id : std::string());
            } else {
                callIf(cb, false, "", std::vector<std::string>(), "", "");
            }
        }));
}

void BaseCore::fbShare(const std::string& url, BoolCB cb) {
    if (isFBLoggedIn(false, false))
        getMisc().fbShare(url, std::nullopt, std::nullopt, std::nullopt, std::move(cb));
    else
        callIf(cb, false);
}

void BaseCore::fbShare(const Achievement& achievement, BoolCB cb) {
    if (achievement.url.empty())
        callIf(cb, false);
    else
        fbShare(achievement.url, std::move(cb));
}

} // namespace grove
