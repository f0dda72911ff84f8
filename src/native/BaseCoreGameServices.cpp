// The game-services side of BaseCore: the sign-in state machine, leaderboards and achievements.
#include "native/BaseCore.h"

#include "native/GameLib.h"
#include "native/PlatformVariants.h"

#include "engine/log/Log.h"

#include <stdexcept>
#include <utility>

namespace grove {
namespace {
constexpr const char* TAG = "BaseCore";
} // namespace

// [SECTION] Set-up and state

void BaseCore::setShouldInitGameServices(std::int32_t photoSize, std::int32_t gameServicesLoginTimeoutInSecs) {
    doInitGameServices_ = true;
    gameServicesLoginTimeoutInSecs_ = gameServicesLoginTimeoutInSecs;
    // Apple platforms get 0 whatever the caller asked for.
    gameServicesPhotoSize_ = isApplePlatform() ? 0 : photoSize;
}

// Needs both the capability flag and an earlier setShouldInitGameServices call;
// getGamesServiceType and the button queries below build on it.
bool BaseCore::hasGameServices() {
    return hGameServices_ && doInitGameServices_;
}

std::optional<UserInfo> BaseCore::getGameServicesUserProfile() {
    return getGameLib().getUserInfo();
}

// These open the game's own screens. On the platforms where showScores and showAchievements use
// them they must be set first, or those methods throw std::logic_error.
void BaseCore::setShowScoresAchievementsCallback(ShowScoresCB sscb, Action showAchievementsCB) {
    showScoresCB_ = std::move(sscb);
    showAchievementsCB_ = std::move(showAchievementsCB);
}

// Maps the platform to a service, with the variant deciding where one platform has several stores.
// Android with gamesVariant_ equal to PLATFORM_VARIANT_PLAY gives Play and any other variant gives
// None; ThirdParty looks at storeVariant_ instead.
BaseCore::GameService BaseCore::getGamesServiceType() {
    if (!hasGameServices())
        return GameService::None;
    switch (platform_) {
    case Platform::iOS:
    case Platform::OSX:
        return GameService::GameCenter;
    case Platform::Android:
        return gamesVariant_ == Misc::PLATFORM_VARIANT_PLAY ? GameService::Play : GameService::None;
    case Platform::WSA:
        return GameService::XBox;
    case Platform::ThirdParty:
        if (storeVariant_ == Misc::PLATFORM_VARIANT_FACEBOOK)
            return GameService::Facebook;
        return storeVariant_ == Misc::PLATFORM_VARIANT_SAMSUNG ? GameService::Samsung : GameService::None;
    case Platform::Other:
        return GameService::Play;
    case Platform::Tizen:
    case Platform::Switch:
        return GameService::None;
    }
    return GameService::None;
}

bool BaseCore::canShowGamesServicesUserProfile() {
    return hasGameServices() && platform_ == Platform::WSA;
}

bool BaseCore::mustShowGamesServicesLoginLogoutButtons() {
    return hasGameServices() && platform_ == Platform::Android && gamesVariant_ == Misc::PLATFORM_VARIANT_PLAY;
}

// Depends on the device alone and, unlike the two queries above, does not ask hasGameServices.
bool BaseCore::gamesServicesSingleLeaderboardsAndAchievementsButton() const {
    return platform_ == Platform::iOS && isPlatformTV();
}

// [SECTION] Sign-in

void BaseCore::initGameServices(std::int32_t photoSize) {
    // Without game services the player sees the error dialog and no listener is registered, so no
    // status will follow.
    if (!hGameServices_) {
        onGSShowError();
        return;
    }
    // Registered for the life of the process: every later sign-in change arrives here too.
    getGameLib().initLogin(
        life_.guard([this](std::int32_t lgst, bool forcedSign, std::optional<UserInfo> oldUser, bool userInitiated) {
            onLoginStatus(lgst, forcedSign, oldUser, userInitiated);
        }),
        photoSize, gameServicesLoginTimeoutInSecs_);
}

// Handles every sign-in change in a fixed order: record the status, pass the player to cloud
// storage, then either announce the sign-in and open a waiting screen, or clear the cache and
// cancel the waiting screen. Later steps read lastLoginStatus_, so it has to be updated first.
void BaseCore::onLoginStatus(std::int32_t lgst, bool forcedSign, const std::optional<UserInfo>& oldUser,
                             bool userInitiated) {
    // Reads and clears the mark in one step, so it describes just the one reply that follows an
    // automatic sign-in.
    const bool automatic = std::exchange(automaticLoginPending_, false);
    switch (lgst) {
    case LOGIN_NOT_SIGNED:
        // Must be set before gamesServicesLogin below, which picks its action from
        // lastLoginStatus_ and calls authenticateUser for NotSigned.
        lastLoginStatus_ = LoginStatus::NotSigned;
        if (checkInitialGamesServicesLogin()) {
            // The interactive sign-in answers through this same listener.
            automaticLoginPending_ = true;
            gamesServicesLogin();
            // Nothing is announced and no cloud load starts for this first reply; the answer to
            // the automatic sign-in does that work.
            return;
        }
        break;
    case LOGIN_ERROR:
        lastLoginStatus_ = LoginStatus::Error;
        break;
    case LOGIN_SIGNED:
        checkInitialGamesServicesLogin(); // a player who signed in needs no automatic prompt later
        lastLoginStatus_ = LoginStatus::Signed;
        break;
    // An unknown code keeps the previous status, and the rest of the method runs with it.
    default:
        break;
    }

    const std::optional<UserInfo> player = getGameLib().getUserInfo();
    // Until the core's init callback has been called, a status starts the initial cloud load,
    // which is handed that callback. Later ones only tell cloud storage who the player is,
    // possibly nobody.
    if (!coreInitCallbackCalled_ && coreInited_)
        startCloudStorageInitialLoad(coreInitCallback_, player);
    else
        setCloudStorageUserInfo(player);

    if (lastLoginStatus_ == LoginStatus::Signed) {
        if (forcedSign && player)
            onGSUserForcedSignIn(*player);
        const std::string playerId = player ? player->id : std::string();
        // The cache already belongs to this player, so the list is not fetched again and a waiting
        // screen can open right away.
        if (achievements_ && achievementsUserId_ == playerId) {
            initGamesLogin2(true);
            return;
        }
        // The old player's cache goes before anything is announced, so a status callback that
        // reports an achievement is not compared with someone else's progress.
        achievements_.reset();
        achievementsUserId_.clear();
        // Passing false announces the sign-in now but leaves a waiting leaderboard or achievements
        // screen for the second call, made once the list has arrived.
        initGamesLogin2(false);
        getGameLib().loadAchievements(life_.guard([this, playerId](std::optional<std::vector<Achievement>> list) {
            const auto current = getGameLib().getUserInfo();
            if (!current || current->id.empty() || current->id != playerId)
                return; // the player changed while the list was on its way
            // A failed load leaves the cache empty but still opens the waiting screen below; the
            // next signed-in status for this player tries the load again.
            if (list) {
                std::map<std::string, Achievement> cache;
                for (auto& a : *list)
                    cache.insert_or_assign(a.id, a);
                achievements_ = std::move(cache);
                achievementsUserId_ = playerId;
            }
            initGamesLogin2(true);
        }),
                                      false, 0);
        return;
    }

    achievements_.reset();
    achievementsUserId_.clear();
    if (lastLoginStatus_ == LoginStatus::NotSigned) {
        if (oldUser && forcedSign)
            onGSUserForcedSignOut(*oldUser);
        onGSLoginStatus(LoginStatus::NotSigned, false);
    } else {
        // Asked before onGSLoginStatus answers the toggle.
        const bool playerAsked = static_cast<bool>(toggleLoginCB_) || displayPending();
        onGSLoginStatus(LoginStatus::Error, false);
        // An automatic attempt that fails is only logged, unless the player was waiting on it.
        // With automatic true and playerAsked false there is no dialog; with a toggle or a screen
        // pending there is one. If userInitiated is false neither happens.
        if (userInitiated && (!automatic || playerAsked))
            onGSShowError();
        else if (userInitiated)
            engine::Log::info(TAG, "the automatic sign-in failed; the player can sign in from the settings");
    }
    // Comes last because playerAsked above reads the pending state that this clears.
    dropPendingDisplay();
}

// Cancels a screen that was waiting for sign-in. The leaderboard is forgotten silently, while the
// achievements caller is told false.
void BaseCore::dropPendingDisplay() {
    showLeaderboardId_.clear();
    if (auto cb = std::move(tryShowAchievementsCB_)) {
        // Emptied before the call, so the callback may ask for achievements again without its new
        // request being wiped.
        tryShowAchievementsCB_ = nullptr;
        cb(false);
    }
}

// A test with a side effect: the first call that gets past the switch stores the preference and
// returns true, and later ones return false, also after a restart because the value is committed.
// Call it only where the one automatic prompt may be used up.
bool BaseCore::checkInitialGamesServicesLogin() {
    if (!doInitialGamesServicesLogin_)
        return false;
    Storage2& misc = getMiscStorage();
    if (misc.get(PREF_INITIAL_GAMES_LOGIN, false))
        return false;
    misc.set(PREF_INITIAL_GAMES_LOGIN, true);
    misc.commit();
    return true;
}

// Runs in two stages for a new player: false only announces the sign-in, true announces it again
// and opens the waiting screen. Status callbacks must therefore accept a repeated signed-in
// report.
void BaseCore::initGamesLogin2(bool checkLeaderboardsAndAchievements) {
    onGSLoginStatus(LoginStatus::Signed, !checkLeaderboardsAndAchievements);
    if (!checkLeaderboardsAndAchievements)
        return;
    // Both pending values are taken out before either screen is opened, because showScores and
    // showAchievements return at once while a display is pending.
    std::string lbId = std::move(showLeaderboardId_);
    // A moved-from string has an unspecified value, so it is cleared explicitly; an empty id is
    // what marks no leaderboard waiting.
    showLeaderboardId_.clear();
    BoolCB achCB = std::move(tryShowAchievementsCB_);
    tryShowAchievementsCB_ = nullptr;
    if (!lbId.empty())
        showScores(lbId);
    else if (achCB)
        showAchievements(std::move(achCB));
}

// Answers a pending toggle first, then the general status callback. The toggle callback is used
// once and emptied before it runs, so it can start another toggle.
void BaseCore::onGSLoginStatus(LoginStatus status, bool) {
    if (auto cb = std::move(toggleLoginCB_)) {
        toggleLoginCB_ = nullptr;
        cb();
    }
    callGamesServicesLoginStatusCB(status);
}

void BaseCore::callGamesServicesLoginStatusCB(LoginStatus status) {
    if (gamesServicesLoginStatusCB)
        gamesServicesLoginStatusCB(status == LoginStatus::Signed);
}

// Chooses by the last known status: NotSigned asks the native side to authenticate, Error does so
// except on Apple platforms, and Signed does nothing.
void BaseCore::gamesServicesLogin() {
    switch (lastLoginStatus_) {
    case LoginStatus::NotSigned:
        getGameLib().authenticateUser();
        break;
    case LoginStatus::Error:
        if (isApplePlatform()) {
            // There the player must sign in from the system settings.
            if (auto cb = std::move(toggleLoginCB_)) {
                toggleLoginCB_ = nullptr;
                cb();
            }
            // No authentication was started here, so no status will arrive; that is why the toggle
            // is answered just above.
            onGSShowError();
        } else {
            getGameLib().authenticateUser();
        }
        break;
    case LoginStatus::Signed:
        break;
    }
}

void BaseCore::gamesServicesLogout() {
    if (lastLoginStatus_ == LoginStatus::Signed)
        getGameLib().logoutUser();
}

// One toggle runs at a time. While the first is unanswered, a second call is ignored and its
// callback is not kept. The callback means that the attempt ended, not that it succeeded.
void BaseCore::gamesServicesToggleLogin(Action cb) {
    if (toggleLoginCB_)
        return;
    // An empty action is replaced by a no-op, since a non-empty toggleLoginCB_ is what marks a
    // toggle as running.
    toggleLoginCB_ = cb ? std::move(cb) : Action([] {});
    if (lastLoginStatus_ != LoginStatus::Signed)
        gamesServicesLogin();
    else
        gamesServicesLogout();
}

// [SECTION] Leaderboards

void BaseCore::showScores(const std::string& lbId) {
    // While one screen waits for sign-in, further requests are ignored instead of queued.
    if (displayPending())
        return;
    switch (lastLoginStatus_) {
    case LoginStatus::Signed:
        // These platforms show scores on the game's own screen; the rest use the native one.
        if (platform_ == Platform::WSA || platform_ == Platform::Other ||
            (platform_ == Platform::ThirdParty && storeVariant_ == Misc::PLATFORM_VARIANT_FACEBOOK)) {
            if (!showScoresCB_)
                throw std::logic_error(SCORES_SCREEN_NOT_SET);
            showScoresCB_(lbId);
        } else {
            getGameLib().showScores(lbId);
        }
        return;
    case LoginStatus::Error:
        if (isApplePlatform()) {
            onGSShowError();
            return;
        }
        [[fallthrough]];
    case LoginStatus::NotSigned:
        // Remembered until initGamesLogin2 opens it after sign-in, or dropPendingDisplay forgets
        // it. The id must not be empty, because an empty one reads as nothing waiting.
        showLeaderboardId_ = lbId;
        getGameLib().authenticateUser();
        return;
    }
    onGSShowError();
}

// A score submitted while signed out is dropped, not kept for later.
void BaseCore::submitScore(const std::string& leaderboardId, std::int64_t score, bool isLegacy) {
    if (lastLoginStatus_ == LoginStatus::Signed)
        getGameLib().setScore(leaderboardId, score, isLegacy);
}

void BaseCore::getScores(const std::string& leaderboardId, bool friends, std::int32_t skip, std::int32_t limit,
                         GetScoresCB cb) {
    // Works in two steps: the player's own score first, then the requested page, so that cb gets
    // both together. If either step fails, cb receives false, false and two empty values.
    getGameLib().getScoreForLocalPlayer(
        leaderboardId, friends,
        life_.guard([this, leaderboardId, friends, skip, limit, cb = std::move(cb)](std::optional<Score> own, bool ok) {
            if (!ok) {
                if (cb)
                    cb(false, false, std::nullopt, std::nullopt);
                return;
            }
            // This inner callback captures only cb and own, not this, so it works without the
            // life_ guard.
            getGameLib().getScores(leaderboardId, friends, skip, limit,
                                   [cb, own](bool pageOk, bool hasMore, std::optional<std::vector<Score>> page) {
                                       if (!cb)
                                           return;
                                       if (pageOk)
                                           cb(true, hasMore, own, std::move(page));
                                       else
                                           cb(false, false, std::nullopt, std::nullopt);
                                   });
        }));
}

// [SECTION] Achievements

void BaseCore::showAchievements(BoolCB cb) {
    if (displayPending())
        return;
    switch (lastLoginStatus_) {
    case LoginStatus::Signed: {
        // Unlike showScores, WSA uses the game's own screen here only on a phone; elsewhere on WSA
        // the native one opens.
        const bool ownScreen =
            platform_ == Platform::Other ||
            (platform_ == Platform::ThirdParty && storeVariant_ == Misc::PLATFORM_VARIANT_FACEBOOK) ||
            (platform_ == Platform::WSA && WSA::isRunningOnPhone());
        if (ownScreen) {
            if (!showAchievementsCB_)
                throw std::logic_error(ACHIEVEMENTS_SCREEN_NOT_SET);
            showAchievementsCB_();
            if (cb)
                cb(true);
        } else {
            getGameLib().showAchievements(std::move(cb));
        }
        return;
    }
    case LoginStatus::Error:
        if (isApplePlatform()) {
            if (cb)
                cb(false);
            onGSShowError();
            return;
        }
        [[fallthrough]];
    case LoginStatus::NotSigned:
        // A pending display needs a callable to be recognised as pending.
        tryShowAchievementsCB_ = cb ? std::move(cb) : BoolCB([](bool) {});
        getGameLib().authenticateUser();
        return;
    }
    if (cb)
        cb(false);
    onGSShowError();
}

// The result says whether the player was signed in, not whether the progress was stored: false
// means not signed in, true also covers the cases where nothing is sent. The outcome of a report
// that is sent comes through cb.
bool BaseCore::reportAchievement(const std::string& achievementId, const std::optional<std::string>& fbAchievementId,
                                 std::int32_t progress, bool useLegacyAPI, BoolCB cb) {
    // Placed before the sign-in check because the Facebook report does not depend on the game
    // service's state.
    if (fbAchievementId && progress >= 100)
        getMisc().fbReportAchievement(fbAchievementId); // sent only when signed in with publish permission
    if (lastLoginStatus_ != LoginStatus::Signed)
        return false;
    if (!achievements_)
        return true; // still loading, or reloading for a new player
    // Only an equal value is skipped: with 50 cached, reporting 50 again sends nothing, while 60
    // is sent.
    if (auto it = achievements_->find(achievementId);
        it != achievements_->end() && it->second.getProgress() == progress)
        return true;
    // Only the id sent out may carry the prefix; the cache below is still keyed by the plain
    // achievementId.
    std::string sentId = achievementId;
    if (useLegacyAPI && platform_ == Platform::WSA)
        sentId = getWSAAchievementsEventPrefix() + achievementId;
    // The owner is recorded at sending time, so the reply can be matched with the player it was
    // sent for.
    const std::string owner = achievementsUserId_;
    getGameLib().reportAchievement(
        sentId, progress, useLegacyAPI,
        life_.guard([this, achievementId, progress, owner, cb = std::move(cb)](bool ok) {
            // A reply for an earlier player must not write into the new player's cache.
            if (ok && achievements_ && achievementsUserId_ == owner) {
                auto it = achievements_->find(achievementId);
                // An achievement the loaded list did not contain is added on its first successful
                // report, so later equal reports are skipped too.
                if (it == achievements_->end())
                    it = achievements_->emplace(achievementId, Achievement(achievementId, progress)).first;
                it->second.setProgress(progress);
                if (progress == 100) {
                    // The hook takes a mutable reference and sets the bridge on it, so it gets a
                    // copy and the cached entry stays unchanged.
                    Achievement reported = it->second;
                    onReportAchievement(reported);
                }
            }
            if (cb)
                cb(ok);
        }));
    return true;
}

// The game is told only if a callback is set and the achievement can load an image; the bridge is
// attached before the callback sees it.
void BaseCore::onReportAchievement(Achievement& ach) {
    if (ach.canLoadImage() && reportAchievementCB_) {
        ach.setNComm(nComm_.get());
        reportAchievementCB_(ach);
    }
}

// When signed out this returns without calling either callback, so callers should not wait for an
// answer in that state.
void BaseCore::getAchievements(AchievementsListCB achievements, AchievementImageCB achievementsImagesCB) {
    if (lastLoginStatus_ != LoginStatus::Signed)
        return;
    getGameLib().getAchievements(
        life_.guard([this, achievements = std::move(achievements)](std::optional<std::vector<Achievement>> list) {
            if (lastLoginStatus_ == LoginStatus::Signed) {
                if (achievements)
                    achievements(getGameLib().getUserInfo(), std::move(list));
            } else {
                if (achievements)
                    achievements(std::nullopt, std::nullopt);
                cancelGetAchievementsImages();
            }
        }),
        std::move(achievementsImagesCB));
}

void BaseCore::cancelGetAchievementsImages() {
    if (lastLoginStatus_ == LoginStatus::Signed)
        getGameLib().cancelGetAchievementsImages();
}

std::string BaseCore::getWSAAchievementsEventPrefix() {
    throw std::logic_error(WSA_PREFIX_NOT_IMPLEMENTED);
}

// [SECTION] Events, presence, profile

void BaseCore::gamesServicesSendEvent(const std::string& name, const Json& dimensions, const Json& measurements,
                                      std::int32_t inc) {
    // Events, like the presence below, are dropped when no player is signed in.
    if (lastLoginStatus_ == LoginStatus::Signed)
        getGameLib().sendEvent(name, dimensions, measurements, inc);
}

void BaseCore::gamesServicesSetPresence(bool activeInTitle, const std::string& pId,
                                        const std::vector<std::string>& tokens) {
    if (lastLoginStatus_ == LoginStatus::Signed)
        getGameLib().setPresence(activeInTitle, pId, tokens);
}

void BaseCore::gamesServicesShowUserProfile(const std::string& id) {
    getGameLib().showUserProfile(id);
}

// [SECTION] Default hooks

void BaseCore::onGSUserForcedSignIn(const UserInfo& user) {
    nativeAlert(ALERT_SIGNED_IN_TITLE, user.name + ALERT_SIGNED_IN_SUFFIX);
}

void BaseCore::onGSUserForcedSignOut(const UserInfo& user) {
    nativeAlert(ALERT_SIGNED_OUT_TITLE, user.name + ALERT_SIGNED_OUT_SUFFIX);
}

// Picks the text by platform: iOS and OSX each have their own message under a shared title, and
// everything else gets the connection message. Sign-in failures and calls made without game
// services both end here.
void BaseCore::onGSShowError() {
    if (platform_ == Platform::iOS)
        showAlert(ALERT_GC_DISABLED_TITLE, ALERT_GC_DISABLED_IOS, std::string(ALERT_OK), std::nullopt, nullptr);
    else if (platform_ == Platform::OSX)
        showAlert(ALERT_GC_DISABLED_TITLE, ALERT_GC_DISABLED_OSX, std::string(ALERT_OK), std::nullopt, nullptr);
    else
        showAlert(ALERT_CONNECTION_TITLE, ALERT_CONNECTION_MESSAGE, std::string(ALERT_OK), std::nullopt, nullptr);
}

} // namespace grove
