// The game core: the one object through which the game keeps its run, its progress and its characters, runs
// the end of a run with ads and rating, and lives with the app on top of the services facade.
#pragma once

#include "game/CharacterData.h"
#include "game/CharacterUnlocks.h"
#include "game/CoreSettings.h"
#include "game/GameEndedResult.h"
#include "game/MersenneTwister.h"
#include "game/ProgressStore.h"
#include "game/RunState.h"

#include "assets/ResourceLoader.h"

#include "native/BaseCore.h"
#include "native/LifeToken.h"
#include "storage/CloudLogStorage2.h"

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace grove {

// One per process, created by get() on first use and kept until the process ends (or resetInstance()).
// Main thread only; every answer of the native side and of the stores arrives there.
class GCore : public BaseCore {
public:
    // [SECTION] Fixed values
    static constexpr const char* STORAGE_NAME = "tsl";
    static constexpr const char* PREF_SOUNDS = ProgressStore::PREF_SOUNDS;
    static constexpr const char* PREF_NOTIFICATIONS = ProgressStore::PREF_NOTIFICATIONS;
    static constexpr int CHARACTERS_COUNT = CharacterUnlocks::CHARACTERS_COUNT;
    static constexpr std::int32_t NOTIFICATION_START = 86400;
    static constexpr std::int32_t NOTIFICATION_REPEAT = 86400;
    static constexpr const char* NOTIFICATION_TITLE = "Grove Cleave";
    static constexpr const char* CHINESE_PACKAGE_ID = "com.quillmark.kestrel3cn";
    static constexpr std::int32_t GAME_SERVICES_PHOTO_SIZE = 1;
    static constexpr std::int32_t GAME_SERVICES_LOGIN_TIMEOUT_SECS = 3;
    // The rating check runs again only after this long in one process, and only above this total.
    static constexpr std::chrono::hours RATE_ASK_INTERVAL{12};
    static constexpr std::int64_t RATE_MIN_TOTAL = 30;
    // Share of the run's score that the bonus video adds.
    static constexpr double VIDEO_BONUS_SHARE = 0.73;

    static constexpr const char* CORE_NOT_INITIALIZED = "Core not initialized";
    static constexpr const char* UNKNOWN_PLATFORM_BEST_RUN = "Unknown platform for leaderboard: Best Run";
    static constexpr const char* UNKNOWN_PLATFORM_LEADERBOARD = "Unknown platform for leaderboard";
    static constexpr const char* SETTINGS_TOO_LATE = "Core settings must be set before the core is created";

    static constexpr std::array<const char*, 19> PHRASES = {
        "Daylight in the swamp!",
        "Box up the dough!",
        "All hands and the cook!",
        "I hug trees with my chainsaw!",
        "5., 6., 7., and 8. Liver pad, sweat pad, morning glory, and stove lid!",
        "A little axe can cut down a big tree",
        "Snake room",
        "Keep calm and sharpen your axe",
        "Board with aunt Polly!",
        "It's not just a job!",
        "Count the ties!",
        "Chop your own wood & it will warm you twice!",
        "I fall for lumberjacks!",
        "Where there walks a logger there walks a man!",
        "Aquiring wood the hard way!",
        "I haul them all in one load...",
        "If you object to logging try using plastic toilet paper",
        "Life is better in the woods",
        "A man's gotta be a lot tougher than the timber he's cutting",
    };

    using ResultCB = std::function<void(GameEndedResult)>;
    using VideoWatcherCB = std::function<void(VideoWatcher)>;
    using RaterCB = std::function<void(Rater)>;
    using Clock = std::chrono::system_clock;

    // [SECTION] The instance
    static GCore& get();
    static bool hasInstance();
    // Replaces the configured values; only before the core exists (throws SETTINGS_TOO_LATE after).
    static void setSettings(CoreSettings settings);
    static const CoreSettings& getSettings();
    // Drops the core with its bridge and stores (tests, and tools that start a second core on the same data).
    static void resetInstance();

    ~GCore() override;

    // [SECTION] Run state and scoring
    // Starts a run, then asks the ads component for a rewarded video and an interstitial.
    void onGameStarted();
    bool isGamePlaying() const { return run_.isGamePlaying(); }
    LogGroup getNewLogGroup(int multiplier) { return run_.getNewLogGroup(multiplier); }
    BaseLogGenerator& getGenerator(Character character) { return run_.getGenerator(character); }
    void resetGenerators() { run_.resetGenerators(); }
    int onLogHit(bool wasHitInCenter) { return run_.onLogHit(wasHitInCenter); }
    int onLogHit(bool wasHitInCenter, bool addPoints, bool addMultiplier) {
        return run_.onLogHit(wasHitInCenter, addPoints, addMultiplier);
    }
    int onAwesomeness(Awesomeness aw) { return run_.onAwesomeness(aw); }
    bool lastHitCentred() const { return run_.lastHitCentred(); }
    std::uint64_t ratingsGiven() const { return run_.ratingsGiven(); }
    Awesomeness lastRating() const { return run_.lastRating(); }
    void addScore(int score) { run_.addScore(score); }
    int getCurrentScore() const { return run_.getCurrentScore(); }
    std::int64_t getTotalScore() const { return run_.getTotalScore(); }
    std::int64_t getBestRun() const { return run_.getBestRun(); }
    void setBestRun(std::int64_t score) { run_.setBestRun(score); }
    bool sawRage() const { return run_.sawRage(); }
    void setSawRage() { run_.setSawRage(); }
    bool becameRageModeInLastGame() const { return run_.becameRageModeInLastGame(); }
    bool isPrevurtiana() const { return run_.isPrevurtiana(); }
    // The progress store "tsl" (owned by the facade's registry).
    CloudLogStorage2& getTransactionsLog() const { return progressStorage_; }

    // [SECTION] Characters
    Character getCurrentCharacter() const { return characters_.getCurrentCharacter(); }
    void setCurrentCharacter(Character character) { characters_.setCurrentCharacter(character); }
    static int getCharacterUnlockLogs(Character character) {
        return CharacterUnlocks::getCharacterUnlockLogs(character);
    }
    bool isCharacterForceUnlocked(Character character) const { return characters_.isCharacterForceUnlocked(character); }
    void setUnlockCharacter(Character character) { characters_.setUnlockCharacter(character); }
    bool isCharacterLocked(Character character) const { return characters_.isCharacterLocked(character); }
    bool unlockSeen(Character character) const { return characters_.unlockSeen(character); }
    void setUnlockSeen(Character character) { characters_.setUnlockSeen(character); }
    bool checkCharacterUnseen(Character character) const { return characters_.checkCharacterUnseen(character); }
    Character hasUnseenCharacter() const { return characters_.hasUnseenCharacter(); }
    static bool characterUnlockedWithAds(Character character) {
        return CharacterUnlocks::characterUnlockedWithAds(character);
    }
    int getCharWatchedAds(Character character) const { return characters_.getCharWatchedAds(character); }
    void incCharacterWatchedAds(Character character) { characters_.incCharacterWatchedAds(character); }
    Character findLastUnlockedCharacter() const { return characters_.findLastUnlockedCharacter(); }
    bool isChineseVersion() const;
    // Its video callbacks reach this core, which outlives every screen that holds one.
    CharacterData getCharacterData(Character character);

    // [SECTION] End of a run
    // Closes the run, submits its scores, commits, may offer the rating prompt and an interstitial, then hands
    // the result to cb. Only cb is ever called. Throws RunState::GAME_NOT_STARTED outside a run.
    void onGameEnded(ResultCB cb, VideoWatcherCB watchVideoAdCB, RaterCB rateCB);
    void onGameEnded2(ResultCB cb, bool hasNewHighScore, VideoWatcherCB watchVideoAdCB, bool hasRated);
    void onGameEnded3(ResultCB cb, bool hasNewHighScore, bool playedAd);
    bool canRate() const;
    // Each wrapper keeps at most one pending callback; a new request first ends the old one. A missing ad
    // answers at once (false for a rewarded video).
    void showIntAd(Action cb);
    void showReward(BoolCB cb);
    void showBanner(bool visible);
    void showRewardForCharacter(Character character, int adsToUnlock, BoolCB endCB);
    // An ad was watched at the last run end: the next end shows no interstitial.
    bool hasWatchedAd() const { return watchedAd_; }
    // The wall clock of the rating interval; tests step it by hand. Empty restores the system clock.
    void setClock(std::function<Clock::time_point()> now);

    // [SECTION] Lifecycle and settings
    // The facade's start-up, then ads are asked for and scheduled reminders are cancelled.
    using BaseCore::initCore;
    void initCore(Action initCB) override;
    std::string getRandPhrase();
    static std::string getPhrase(int n) { return PHRASES.at(static_cast<std::size_t>(n)); }
    bool getSoundState() const { return progress_.getBool(PREF_SOUNDS, true); }
    // Throws CORE_NOT_INITIALIZED before initialisation.
    void toggleSound();
    void setSoundCallback(BoolCB cb);
    void setUpdateDataCB(Action u) { updateDataCB_ = std::move(u); }
    // The progress store's data changed outside this core (a cloud copy, another user).
    void onTransactionsLogUpdated(bool userChanged);
    // Merges a cloud copy's plain keys (item logs are the store's own): settings by time, the best run as the
    // larger, the total as its item log's sum, other progress only where the local copy has none.
    void resolveTransactionsLogConflict(CloudLogStorage2& ctl, Storage2::Dict& newData);
    void adVisible(bool visible);

    // Throws UNKNOWN_PLATFORM_BEST_RUN / UNKNOWN_PLATFORM_LEADERBOARD on hosts without leaderboards.
    std::string getBestRunLeaderboardId() const;
    std::string getHighScoreLeaderboardId() const;
    void openBestRunLeaderboard() { showScores(getBestRunLeaderboardId()); }
    void openHighScoreLeaderboard() { showScores(getHighScoreLeaderboardId()); }
    void showLeaderboard() {}

    // Store pages of this game and of the cross-promoted one; throw BaseCore::UNKNOWN_PLATFORM where the
    // host has no store.
    MarketInfo getCleaveMI() const;
    MarketInfo getFerryMI() const;
    // In an embedded window, opening the app instead when it is installed.
    void openFerryStacker();

    // [SECTION] Content
    // Made on first call, on the simulator (Other) reading the content folder of the settings, elsewhere from
    // the "prefabs" bundle; the same loader, and its cache, for the core's life.
    ResourceLoader& getCharacterResourceLoader();

    std::string onGetConsentPrivacyPolicyUrl() override { return settings_.privacyPolicyUrl; }
    std::string onGetConsentPublisherId() override { return settings_.publisherId; }

protected:
    void onResume() override;
    void onPause() override;
    // Each sign-in submits the stored best run and all-time total (the services keep the maximum), so a score made
    // while signed out reaches the leaderboards.
    void onGSLoginStatus(LoginStatus status, bool willLoadAchievementsLater) override;

private:
    explicit GCore(CoreSettings settings);
    CloudLogStorage2& openProgressStorage();
    void wireAds();
    // Submits unless this host has no such leaderboard (logged): a run end must always reach its result.
    void submitToBoard(bool bestRun, std::int64_t score);
    void askRating(ResultCB cb, bool hasNewHighScore, VideoWatcherCB watchVideoAdCB);
    void showCharacterVideo(Character character, int adsToUnlock, BoolCB endCB);
    Clock::time_point now() const { return now_ ? now_() : Clock::now(); }

    const CoreSettings settings_;
    CloudLogStorage2& progressStorage_;
    ProgressStore progress_;
    RunState run_;
    CharacterUnlocks characters_;
    MersenneTwister rand_;
    Action updateDataCB_;
    BoolCB soundsCB_;

    bool watchedAd_ = false;
    // True from the scores' submission at a sign-in until the player is no longer signed in.
    bool submittedAtSignIn_ = false;
    bool hasAskedRate_ = false;
    Clock::time_point lastRateAskTime_{};
    // Pending callbacks of the ad wrappers; each is taken out before it runs.
    Action intViewCB_;
    BoolCB rewardViewCB_;
    BoolCB rewardLoadedCB_;
    std::function<Clock::time_point()> now_;
    std::unique_ptr<ResourceLoader> characterResourceLoader_;

    LifeToken life_; // last: every callback handed to the bridge or the stores dies first
};

} // namespace grove
