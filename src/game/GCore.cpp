/*
 * Ties together the run, the saved progress, the characters, the ads and the app's lifecycle. A
 * run's end passes through three stages, with a rating question before the second and an
 * interstitial before the third, and the result reaches the screen in the last. The ad events
 * wired in the constructor drive this chain: a request parks its callback in a member, and the
 * event that the ad closed or loaded takes it out and runs it. Callbacks handed to the native side
 * or to screens go through life_, so they fall silent once the core is gone.
 */
#include "game/GCore.h"

#include "game/CoreError.h"

#include "assets/ContentAssetDatabase.h"

#include "native/Ads.h"
#include "native/Misc.h"

#include "engine/log/Log.h"

#include <cmath>
#include <filesystem>
#include <utility>

namespace grove {
namespace {

constexpr const char* kTag = "GCore";

std::unique_ptr<GCore>& instanceSlot() {
    static std::unique_ptr<GCore> instance;
    return instance;
}

CoreSettings& settingsSlot() {
    static CoreSettings settings;
    return settings;
}

// Takes a pending callback out before running it, so that it may set a new one while it runs.
template <class F, class... A> void runPending(F& pending, A&&... args) {
    // An event with nothing waiting is ignored, such as an ad that loads after the wait for it was
    // cancelled.
    if (!pending)
        return;
    // A moved-from std::function holds an unspecified value, so the slot is cleared explicitly.
    // Both steps come before the call: clearing afterwards would wipe a callback that cb had just
    // stored by asking for another ad.
    F cb = std::move(pending);
    pending = nullptr;
    cb(std::forward<A>(args)...);
}

} // namespace

// [SECTION] The instance

GCore& GCore::get() {
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new GCore(settingsSlot()));
    return *slot;
}

bool GCore::hasInstance() {
    return static_cast<bool>(instanceSlot());
}

void GCore::setSettings(CoreSettings settings) {
    // The constructor copies the settings into a const member, so a later change here would leave
    // the running core on the old values.
    if (hasInstance())
        throw CoreError(SETTINGS_TOO_LATE);
    settingsSlot() = std::move(settings);
}

const CoreSettings& GCore::getSettings() {
    return settingsSlot();
}

// The settings slot is left alone, so the next get() builds a core from the same settings.
void GCore::resetInstance() {
    instanceSlot().reset();
}

// Members are built in the order the header declares them, and that order matters: opening the
// store reads the password from settings_, progress_ wraps the opened store, and run_ and
// characters_ both work on progress_.
GCore::GCore(CoreSettings settings)
    : BaseCore(false), settings_(std::move(settings)), progressStorage_(openProgressStorage()),
      progress_(progressStorage_),
      run_(progress_, settings_.generatorSeed
                          ? std::optional<MersenneTwister>(MersenneTwister(*settings_.generatorSeed))
                          : std::nullopt),
      characters_(progress_) {
    setShouldInitGameServices(GAME_SERVICES_PHOTO_SIZE, GAME_SERVICES_LOGIN_TIMEOUT_SECS);
    progressStorage_.setOnDataUpdatedConflictCallback(
        life_.guard([this](bool userChanged) { onTransactionsLogUpdated(userChanged); }),
        life_.guard(
            [this](CloudLogStorage2& store, Storage2::Dict& other) { resolveTransactionsLogConflict(store, other); }));
    wireAds();
}

GCore::~GCore() {
    // Silences the guarded callbacks before the first member is destroyed, so none of them can
    // reach a half-destroyed core.
    life_.reset();
}

// Runs from the constructor's initialiser list, where settings_ is the one GCore member already
// built, so nothing else of this class may be used here. The cast is unchecked and holds only as
// long as the arguments keep asking for the item-log form.
CloudLogStorage2& GCore::openProgressStorage() {
    // With the transactions log the facade always makes the item-log form of a cloud store.
    return static_cast<CloudLogStorage2&>(initCloudStorage(STORAGE_NAME, settings_.storagePassword, true, {}, false));
}

void GCore::wireAds() {
    Ads& ads = getAds();
    ads.setIntAdShowCB(life_.guard([this](bool visible) {
        // Sound and the back action are restored before the pending callback runs. That callback
        // may open another ad, and restoring afterwards would switch the sound on over it.
        adVisible(visible);
        if (!visible)
            runPending(intViewCB_);
    }));
    ads.setRewardAdLoadedCB(life_.guard([this](bool loaded) { runPending(rewardLoadedCB_, loaded); }));
    ads.setRewardAdShowCB(life_.guard([this](bool visible, bool completed) {
        adVisible(visible);
        if (!visible)
            runPending(rewardViewCB_, completed);
    }));
}

// [SECTION] Run state and characters

void GCore::onGameStarted() {
    run_.onGameStarted();
    getAds().loadReward();
    getAds().loadInterstitial();
}

bool GCore::isChineseVersion() const {
    return settings_.packageIdentifier == CHINESE_PACKAGE_ID;
}

ResourceLoader& GCore::getCharacterResourceLoader() {
    // The platform and the bundle settings are looked at on the first call alone; bundles
    // configured later do not change the mode of a loader that already exists.
    if (!characterResourceLoader_) {
        // A desktop run from bundles reads them like any player outside the simulator.
        const bool editor = getPlatform() == Platform::Other && !getBundleSettings().configured();
        ResourceLoader::AssetDatabase database;
        // Never the working directory by accident: no content folder configured, no assets.
        if (!settings_.contentDirectory.empty())
            database = ContentAssetDatabase(std::filesystem::path(settings_.contentDirectory));
        characterResourceLoader_ =
            std::make_unique<ResourceLoader>(editor, editor ? nullptr : &getAssetBundleManager(), std::move(database));
    }
    return *characterResourceLoader_;
}

CharacterData GCore::getCharacterData(Character character) {
    CharacterUnlocks::VideoHooks hooks;
    // Screens may keep a description past a reset of the core (tests, tools): its callbacks then do nothing.
    hooks.showAd = life_.guard(
        [this](Character c, int adsToUnlock, BoolCB endCB) { showCharacterVideo(c, adsToUnlock, std::move(endCB)); });
    // Clears the wait without running it, so the caller's endCB gets no answer for a cancelled
    // request.
    hooks.cancelRewardLoad = life_.guard([this] { rewardLoadedCB_ = nullptr; });
    return characters_.getCharacterData(character, hooks);
}

void GCore::showCharacterVideo(Character character, int adsToUnlock, BoolCB endCB) {
    if (getAds().hasRewardAd()) {
        showRewardForCharacter(character, adsToUnlock, std::move(endCB));
        return;
    }
    // An earlier request still waiting for a load is answered with false before its slot is
    // reused; otherwise its caller would wait forever.
    runPending(rewardLoadedCB_, false);
    rewardLoadedCB_ = [this, character, adsToUnlock, endCB = std::move(endCB)](bool loaded) {
        if (loaded)
            showRewardForCharacter(character, adsToUnlock, endCB);
        else if (endCB)
            endCB(false);
    };
    // Asked for after the callback is stored, so that even an answer given during this call would
    // find it.
    getAds().loadReward();
}

// [SECTION] End of a run

void GCore::submitToBoard(bool bestRun, std::int64_t score) {
    std::string id;
    try {
        id = bestRun ? getBestRunLeaderboardId() : getHighScoreLeaderboardId();
    } catch (const CoreError& e) {
        engine::Log::warn(kTag, "score not submitted: {}", e.what());
        return;
    }
    submitScore(id, score);
}

void GCore::onGSLoginStatus(LoginStatus status, bool willLoadAchievementsLater) {
    BaseCore::onGSLoginStatus(status, willLoadAchievementsLater);
    if (status != LoginStatus::Signed) {
        submittedAtSignIn_ = false;
        return;
    }
    // The flag keeps a repeated Signed status from submitting again. A sign-in before
    // initialisation leaves it false, so a later Signed status can still submit.
    if (submittedAtSignIn_ || !isCoreInitialized())
        return;
    submittedAtSignIn_ = true;
    if (getBestRun() > 0)
        submitToBoard(true, getBestRun());
    if (getTotalScore() > 0)
        submitToBoard(false, getTotalScore());
}

void GCore::onGameEnded(ResultCB cb, VideoWatcherCB watchVideoAdCB, RaterCB /*rateCB*/) {
    // Closing comes first because the later steps use its outcome: the flags decide what is
    // submitted, and the rating check reads the total afterwards.
    const RunState::RunEnd end = run_.closeRun();
    if (end.hasNewHighscore)
        submitToBoard(true, end.runLength);
    if (end.submitTotal)
        submitToBoard(false, end.totalScore);
    if (canRate())
        askRating(std::move(cb), end.hasNewHighscore, std::move(watchVideoAdCB));
    else
        onGameEnded2(std::move(cb), end.hasNewHighscore, std::move(watchVideoAdCB), false);
}

void GCore::onGameEnded2(ResultCB cb, bool hasNewHighScore, VideoWatcherCB /*watchVideoAdCB*/, bool hasRated) {
    // Any one of these conditions skips the interstitial, and skipping clears watchedAd_. So after
    // an interstitial at one run's end, the next end shows none and the one after that may show
    // one again. A completed bonus video has the same effect on the next end.
    if (hasRated || watchedAd_ || !getAds().hasIntAd() || !sawRage() || becameRageModeInLastGame()) {
        watchedAd_ = false;
        onGameEnded3(std::move(cb), hasNewHighScore, false);
        return;
    }
    showIntAd([this, cb = std::move(cb), hasNewHighScore] {
        watchedAd_ = true;
        onGameEnded3(cb, hasNewHighScore, true);
    });
}

void GCore::onGameEnded3(ResultCB cb, bool hasNewHighScore, bool playedAd) {
    const int s = run_.currentScoreUnchecked();
    const std::int64_t total = getTotalScore();
    // A run that never got its first group scored nothing and has no rate to compare with.
    const int p = s > 0 ? onLogHit(false, false, false) : 0;
    const auto result = [&]() -> GameEndedResult {
        // The bonus needs a score above five times the value of a plain hit. With p = 3, a score
        // of 15 gets no offer and 16 does; a score of 0 gives 0 > 0 and no offer. An offer takes
        // the place of the unseen character, which is passed as None.
        if (s > 5 * p && getAds().hasRewardAd()) {
            // The share is cut down to a whole number: 16 * 0.73 = 11.68 gives a bonus of 11.
            const int bonus = static_cast<int>(std::trunc(static_cast<double>(s) * VIDEO_BONUS_SHARE));
            // The screen may keep this callback after the core has been reset, hence the guard.
            auto videoCB = life_.guard([this, bonus](GameEndedResult::BoolCB endCB) {
                showReward([this, bonus, endCB = std::move(endCB)](bool completed) {
                    if (completed) {
                        watchedAd_ = true;
                        addScore(bonus);
                        progressStorage_.commit();
                        submitToBoard(false, getTotalScore());
                    }
                    if (endCB)
                        endCB(completed);
                });
            });
            return GameEndedResult(playedAd, hasNewHighScore, s, total - s, Character::None, bonus, videoCB);
        }
        return GameEndedResult(playedAd, hasNewHighScore, s, total - s, hasUnseenCharacter());
    }();
    if (cb)
        cb(result);
}

void GCore::askRating(ResultCB cb, bool hasNewHighScore, VideoWatcherCB watchVideoAdCB) {
    isRateAvailable(life_.guard(
        [this, cb = std::move(cb), hasNewHighScore, watchVideoAdCB = std::move(watchVideoAdCB)](bool available) {
            // Noted even when no prompt is available, so the 12-hour wait also follows a negative
            // answer.
            hasAskedRate_ = true;
            lastRateAskTime_ = now();
            if (available) {
                // The prompt is a courtesy: whatever it raises (no store on this host, say), the player still
                // gets the game-over screen.
                try {
                    rate(getCleaveMI());
                } catch (const std::exception& e) {
                    engine::Log::warn(kTag, "rating prompt not shown: {}", e.what());
                }
            }
            onGameEnded2(cb, hasNewHighScore, watchVideoAdCB, false);
        }));
}

bool GCore::canRate() const {
    // Asked at 10:00, the check refuses until 21:59 and passes again at 22:00. The total must
    // exceed the minimum: 30 is not enough, 31 is.
    if (hasAskedRate_ && now() - lastRateAskTime_ < RATE_ASK_INTERVAL)
        return false;
    return getTotalScore() > RATE_MIN_TOTAL;
}

void GCore::setClock(std::function<Clock::time_point()> now) {
    now_ = std::move(now);
}

void GCore::showIntAd(Action cb) {
    // A replaced request has its callback run at once, because a run's end may be waiting in it
    // for its result.
    runPending(intViewCB_);
    if (!getAds().hasIntAd()) {
        if (cb)
            cb();
        return;
    }
    intViewCB_ = [cb = std::move(cb)] {
        if (cb)
            cb();
    };
    getAds().showInterstitial();
}

void GCore::showReward(BoolCB cb) {
    // The replaced request is told false, so it earns no reward.
    runPending(rewardViewCB_, false);
    if (!getAds().hasRewardAd()) {
        if (cb)
            cb(false);
        return;
    }
    rewardViewCB_ = [cb = std::move(cb)](bool completed) {
        if (cb)
            cb(completed);
    };
    getAds().showReward();
}

void GCore::showBanner(bool visible) {
    if (visible)
        getAds().showAds();
    else
        getAds().hideAds();
}

void GCore::showRewardForCharacter(Character character, int adsToUnlock, BoolCB endCB) {
    showReward([this, character, adsToUnlock, endCB = std::move(endCB)](bool completed) {
        if (completed) {
            // Counted before the comparison, since adsToUnlock is the total needed and not the
            // remainder. With 3 needed and 2 watched, this video makes 3 and 3 - 3 = 0 unlocks;
            // with 1 watched it makes 2 and the lock stays.
            incCharacterWatchedAds(character);
            if (adsToUnlock - getCharWatchedAds(character) <= 0)
                setUnlockCharacter(character);
        }
        // Neither the count nor the unlock commits by itself, so this one commit saves both before
        // the caller hears the outcome.
        progressStorage_.commit();
        if (endCB)
            endCB(completed);
    });
}

// [SECTION] Lifecycle and settings

void GCore::initCore(Action initCB) {
    BaseCore::initCore(life_.guard([this, initCB = std::move(initCB)] {
        getAds().loadReward();
        getAds().loadInterstitial();
        if (initCB)
            initCB();
        getMisc().stopNotification(std::nullopt);
    }));
}

void GCore::onPause() {
    BaseCore::onPause();
    if (!isCoreInitialized())
        return;
    // The first reminder comes 86400 seconds (24 hours) after leaving and repeats at the same
    // interval. onResume cancels it, so a player who returns within a day sees none.
    getMisc().scheduleNotification(NOTIFICATION_TITLE, getRandPhrase(), std::nullopt, NOTIFICATION_START,
                                   NOTIFICATION_REPEAT, false, 0, 0);
}

void GCore::onResume() {
    BaseCore::onResume();
    if (!isCoreInitialized())
        return;
    if (sawRage() && !becameRageModeInLastGame())
        getMisc().askNotificationPermission(false, false, false);
    getMisc().stopNotification(std::nullopt);
}

std::string GCore::getRandPhrase() {
    // Valid indices are 0 to 18; getPhrase reads through at(), so any other number throws
    // std::out_of_range.
    return getPhrase(rand_.Next(0, static_cast<int>(PHRASES.size())));
}

void GCore::toggleSound() {
    if (!isCoreInitialized())
        throw CoreError(CORE_NOT_INITIALIZED);
    const bool state = !getSoundState();
    // Stored with its time because merging a cloud copy settles settings by time.
    progress_.setTimedValue(PREF_SOUNDS, state);
    progress_.commit();
    if (soundsCB_)
        soundsCB_(state);
}

void GCore::setSoundCallback(BoolCB cb) {
    soundsCB_ = std::move(cb);
    // Reports the current state immediately, so a new listener need not wait for the next change.
    if (soundsCB_)
        soundsCB_(getSoundState());
}

void GCore::onTransactionsLogUpdated(bool /*userChanged*/) {
    if (soundsCB_)
        soundsCB_(getSoundState());
    // Held back during a run and not repeated when the run ends; the sound state above is passed
    // on either way.
    if (!isGamePlaying() && updateDataCB_)
        updateDataCB_();
}

void GCore::resolveTransactionsLogConflict(CloudLogStorage2& /*ctl*/, Storage2::Dict& newData) {
    // The progress view writes through the same store.
    progress_.mergeCopy(newData);
}

void GCore::adVisible(bool visible) {
    setBackActionEnabled(!visible);
    // With sound switched off nothing is reported, so closing an ad cannot turn it on against the
    // player's setting. The stored setting itself is not touched.
    if (getSoundState() && soundsCB_)
        soundsCB_(!visible);
}

MarketInfo GCore::getCleaveMI() const {
    const std::string& iosId = isChineseVersion() ? settings_.cleaveChineseAppStoreId : settings_.cleaveAppStoreId;
    return getMarketInfo(settings_.cleaveProtocol, iosId, std::nullopt, settings_.cleaveAndroidId, std::nullopt,
                         std::nullopt, std::nullopt, std::nullopt);
}

MarketInfo GCore::getFerryMI() const {
    return getMarketInfo(settings_.ferryProtocol, settings_.ferryAppStoreId, std::nullopt, settings_.ferryAndroidId,
                         std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

void GCore::openFerryStacker() {
    openStorePage(true, true, getFerryMI());
}

std::string GCore::getBestRunLeaderboardId() const {
    switch (getPlatform()) {
    case Platform::iOS:
        return settings_.iosBestRunLeaderboardId;
    case Platform::Android:
        return settings_.androidBestRunLeaderboardId;
    case Platform::Other:
        return "";
    default:
        throw CoreError(UNKNOWN_PLATFORM_BEST_RUN);
    }
}

std::string GCore::getHighScoreLeaderboardId() const {
    switch (getPlatform()) {
    case Platform::iOS:
        return settings_.iosHighScoreLeaderboardId;
    case Platform::Android:
        return settings_.androidHighScoreLeaderboardId;
    case Platform::Other:
        return "";
    default:
        throw CoreError(UNKNOWN_PLATFORM_LEADERBOARD);
    }
}

} // namespace grove
