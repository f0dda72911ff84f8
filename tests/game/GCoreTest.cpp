/*
 * Runs the real game core against the simulator bridge and checks it from outside, through return
 * values, stored progress and the native messages the fixture records in sent. A typical test
 * calls init(), which answers start-up, then playRun() and endRun(), and moves game time with
 * step() where a simulated ad has to close. Many expectations depend on the order of calls: the
 * core remembers earlier runs, rage, shown ads and used-up videos, and the recorded messages pile
 * up unless a test clears them. restart() shows what reached the disk, since it drops the core and
 * loads a new one from the same directory.
 */
#include "CoreFixture.h"

#include "game/CoreError.h"
#include "native/Other.h"

#include "assets/CharacterConfigAsset.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

namespace grove::test {
namespace {

using ::testing::Contains;

// Turns an expected exception into its text so that it can be compared with the core's message
// constants. When nothing is thrown the marker text comes back, so a missing failure shows up as a
// readable mismatch. Only types derived from std::exception are caught.
template <class F> std::string failureOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// GoogleTest builds a new fixture object for each test, so the directory and the recorded messages
// start out empty. The settings given to GCore::setSettings are static and do not, which is why
// the tests that change them put the defaults back.
class GCoreTest : public CoreFixture {};

// [SECTION] Construction and start-up

TEST_F(GCoreTest, ConstructionRegistersTheProgressStoreAndWantsGameServices) {
    GCore& c = core();
    EXPECT_EQ(&GCore::get(), &c);
    EXPECT_EQ(static_cast<Storage2&>(c.getTransactionsLog()).getName(), "tsl");
    std::vector<std::string> names;
    for (const auto& [name, store] : c.getEncStorage())
        names.push_back(name);
    // The comparison is ordered, so it also pins the order in which the core's stores are
    // iterated.
    EXPECT_EQ(names, (std::vector<std::string>{"msk", "tsl"}));
    EXPECT_FALSE(c.isGamePlaying());
    EXPECT_EQ(GCore::CHARACTERS_COUNT, 7);
    // Once the core exists, new settings are refused. Tests that need their own settings therefore
    // have to give them before the first call to core().
    EXPECT_EQ(failureOf([] { GCore::setSettings({}); }), GCore::SETTINGS_TOO_LATE);
    init();
    // Game services were asked for: the simulator's silent sign-in ran.
    EXPECT_EQ(countSent(NComm::COMP_GAME_LIB, GameLib::INIT_LOGIN), 1u);
}

TEST_F(GCoreTest, StartUpAsksForConsentWithTheConfiguredValuesThenForAdsAndCancelsReminders) {
    init();
    // lastSent() returns a pointer into the vector of recorded messages. It has to be read before
    // anything else is sent, because a growing vector may move its elements.
    const NativeMessage* consent = lastSent(NComm::COMP_ADS, Ads::REQ_CONSENT);
    ASSERT_NE(consent, nullptr);
    EXPECT_EQ(consent->data.at("p"), GCore::getSettings().privacyPolicyUrl);
    EXPECT_EQ(consent->data.at("i"), GCore::getSettings().publisherId);
    EXPECT_THAT(GCore::getSettings().privacyPolicyUrl, ::testing::EndsWith("/privacypolicy.html"));
    EXPECT_EQ(countSent(NComm::COMP_ADS, Ads::LOAD_REWARD), 1u);
    EXPECT_EQ(countSent(NComm::COMP_ADS, Ads::LOAD_INTERSTITIAL), 1u);
    // Only a minimum is checked here, while the two ad loads must be asked for exactly once during
    // start-up.
    EXPECT_GE(countSent(NComm::COMP_MISC, Misc::MISC_STOP_NOTIFICATION), 1u);
    EXPECT_TRUE(core().getAds().hasRewardAd()) << "the simulator loads a rewarded video";
}

TEST_F(GCoreTest, SettingsGivenBeforeTheCoreAreUsed) {
    CoreSettings s;
    s.storagePassword = "another secret";
    s.publisherId = "pub-test-1";
    s.packageIdentifier = GCore::CHINESE_PACKAGE_ID;
    GCore::setSettings(s);
    init();
    EXPECT_EQ(lastSent(NComm::COMP_ADS, Ads::REQ_CONSENT)->data.at("i"), "pub-test-1");
    EXPECT_TRUE(core().isChineseVersion());
    // The core has to go first, because setSettings throws while one exists. Without the second
    // call these values would carry over into later tests of the same process.
    GCore::resetInstance();
    GCore::setSettings({});
}

TEST_F(GCoreTest, TheCharacterLoaderIsMadeOnceInEditorModeOnTheSimulatorAndReadsTheContentFolder) {
    // The environment variable wins over the build-time GROVE_BUILD_DIR, which serves as the
    // fallback when the variable is not set.
    const char* build = std::getenv("GROVE_BUILD_DIR");
    CoreSettings s;
    s.contentDirectory = (std::filesystem::path(build ? build : GROVE_BUILD_DIR) / "content").string();
    GCore::setSettings(s);
    ASSERT_EQ(core().getPlatform(), Platform::Other);
    ResourceLoader& loader = core().getCharacterResourceLoader();
    EXPECT_TRUE(loader.isEditor());
    // Comparing addresses shows that the second call returns the same loader and not an equal new
    // one.
    EXPECT_EQ(&core().getCharacterResourceLoader(), &loader);
    const auto asset = loader.Load<CharacterConfigAsset>("character1", "asset");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->document().value("character", ""), "Character1");
    GCore::resetInstance();
    GCore::setSettings({});
}

TEST_F(GCoreTest, ResetDropsTheInstanceAndANewOneStartsClean) {
    init();
    playRun(1);
    GCore::resetInstance();
    EXPECT_FALSE(GCore::hasInstance());
    // These are the steps of restart() without its final init(), so the second core is seen before
    // start-up and its uninitialised state can be checked.
    CoreNativeBehaviour::destroyInstance();
    GCore& second = core();
    EXPECT_FALSE(second.isCoreInitialized());
    EXPECT_FALSE(second.getTransactionsLog().isInited());
    EXPECT_FALSE(second.isGamePlaying());
}

// [SECTION] A whole run on the simulator

TEST_F(GCoreTest, RunEndWithTheBonusVideoWatchedCommitsTheTotal) {
    init();
    // Signing in comes before the run because a signed-out core sends no scores. With nothing
    // stored yet the sign-in itself sends none either, so the count of two further down belongs to
    // the run alone.
    signIn();
    playRun(3); // 1 + 2 + 3 logs at one point each
    const GameEndedResult result = endRun();
    EXPECT_EQ(result.score, 6);
    // The result carries the total from before the run, and the run's own points stand apart in
    // score.
    EXPECT_EQ(result.totalScore, 0);
    EXPECT_TRUE(result.hasNewHighscore);
    EXPECT_FALSE(result.playedAd);
    EXPECT_EQ(result.videoBonus, 4); // 6 x 0.73 truncated
    EXPECT_EQ(result.unlockedCharacter, Character::None);
    // The run's scores went to both boards: best run 3, then the total 6.
    ASSERT_EQ(countSent(NComm::COMP_GAME_LIB, GameLib::SET_SCORE), 2u);

    // Collecting the answers in a vector checks both the outcome and that the callback ran exactly
    // once. A plain flag would miss a second call.
    std::vector<bool> ends;
    result.startVideo([&](bool completed) { ends.push_back(completed); });
    EXPECT_FALSE(core().isBackActionEnabled()) << "the video is on screen";
    step(1.9f);
    EXPECT_TRUE(ends.empty());
    step(0.2f); // the simulated video closes, watched, two seconds of game time after it opened
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_TRUE(core().isBackActionEnabled());
    EXPECT_TRUE(core().hasWatchedAd());
    // The total is the 6 points of the run plus the bonus of 4. It is submitted again after the
    // video, so the last score sent is 10 and not the 6 sent at the run's end.
    EXPECT_EQ(core().getTotalScore(), 10);
    const NativeMessage* submitted = lastSent(NComm::COMP_GAME_LIB, GameLib::SET_SCORE);
    EXPECT_EQ(submitted->data.at("s"), 10);

    restart();
    EXPECT_EQ(core().getTotalScore(), 10);
    EXPECT_EQ(core().getBestRun(), 3);
}

TEST_F(GCoreTest, VideoBonusNeedsMoreThanFiveHitsWorthAndALoadedVideo) {
    // The factor 0.73 is truncated: 6 points give 4.38, so 4, and 11 give 8.03, so 8. Five points
    // would give 3.65, but they lie below the limit and earn nothing. The last row has the points
    // but no video, so it earns nothing either.
    struct Case {
        int logs;    // chopped, one point each for Character1
        bool loaded; // a rewarded video is ready
        int bonus;
    } cases[] = {{5, true, 0}, {6, true, 4}, {11, true, 8}, {11, false, 0}};
    for (const auto& c : cases) {
        // Every case gets a new core and an empty directory, otherwise the total and best run of
        // the previous case would be loaded again.
        GCore::resetInstance();
        CoreNativeBehaviour::destroyInstance();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        init();
        if (!c.loaded) // the ready video is used up by a show
            core().showReward({});
        core().onGameStarted();
        // Reports a reward status of 0, where a loaded video is reported as 1, so that none counts
        // as ready when the run ends, even if the simulator has answered a new load in the
        // meantime.
        if (!c.loaded)
            core().getNComm().onNativeMessage(NComm::COMP_ADS, Ads::R_REWARD_AD_STATUS, 0, 0, 0, Json());
        // The first group holds a single log, yet up to 11 hits follow. Points come from the hits
        // themselves, so one group is enough to reach the wanted score.
        core().getNewLogGroup(1);
        for (int i = 0; i < c.logs; ++i)
            core().onLogHit(true);
        const GameEndedResult r = endRun();
        EXPECT_EQ(r.videoBonus, c.bonus) << c.logs << " logs";
        // The callback and the bonus go together: without a bonus there is no callback, and
        // startVideo throws instead of answering false.
        EXPECT_EQ(static_cast<bool>(r.videoCB), c.bonus > 0);
        if (c.bonus == 0) {
            EXPECT_EQ(failureOf([&] { r.startVideo({}); }), GameEndedResult::NO_VIDEO_BONUS);
        }
        // Background store work has to finish before the next pass deletes the directory it writes
        // to.
        settle();
    }
}

TEST_F(GCoreTest, WithoutABonusTheResultNamesAnUnseenCharacter) {
    init();
    setTotal(15);
    // Character2 has to be marked as seen, otherwise it would still count as unseen and could be
    // named in place of Character3.
    core().setUnlockSeen(Character::Character2);
    setTotal(548);
    playRun(1);            // one point: 549
    core().onLogHit(true); // 550 reaches Character3
    const GameEndedResult r = endRun();
    EXPECT_EQ(r.videoBonus, 0);
    EXPECT_EQ(r.unlockedCharacter, Character::Character3);
    // No bonus is involved here, so the total before the run and the run's points add up to the
    // stored total: 548 + 2 = 550.
    EXPECT_EQ(r.totalScore + r.score, core().getTotalScore());
}

TEST_F(GCoreTest, InterstitialOnlyAfterTheFirstRageRunAndNeverTwiceInARow) {
    init();
    // The rows are one continuous story on a single core, not independent cases. Each outcome
    // depends on the rage and the ads of the rows above it, so rows cannot be reordered or removed
    // on their own.
    struct Step {
        int multiplier;
        bool loaded;
        bool played;
    } steps[] = {
        {1, true, false},  // never saw rage
        {2, true, false},  // first rage run: nothing at its end
        {1, true, true},   // next run end: shown
        {1, true, false},  // the one after: skipped
        {1, true, true},   // and then shown again
        {1, false, false}, // nothing loaded
    };
    int n = 0;
    for (const auto& s : steps) {
        ++n;
        if (s.loaded)
            interstitialLoaded();
        playRun(1, s.multiplier);
        std::optional<GameEndedResult> result;
        // endRun() cannot be used here, because it expects the result before onGameEnded returns,
        // and a shown interstitial holds the result back until the ad closes.
        core().onGameEnded([&](GameEndedResult r) { result = std::move(r); }, {}, {});
        if (s.played) {
            ASSERT_FALSE(result) << "step " << n << ": the result waits for the ad to close";
            EXPECT_FALSE(core().getAds().hasIntAd()) << "showing consumed the loaded ad";
            // The test plays the native side and reports the ad as opened and closed by hand. No
            // game time passes in between, so the simulator's own delayed reply plays no part.
            interstitialVisible(true);
            EXPECT_FALSE(core().isBackActionEnabled());
            interstitialVisible(false);
            EXPECT_TRUE(core().isBackActionEnabled());
        }
        ASSERT_TRUE(result) << "step " << n;
        EXPECT_EQ(result->playedAd, s.played) << "step " << n;
    }
    EXPECT_EQ(countSent(NComm::COMP_ADS, Ads::SHOW_INTERSTITIAL), 2u);
}

TEST_F(GCoreTest, AWatchedBonusVideoSkipsTheNextInterstitial) {
    init();
    playRun(1, 2);
    endRun();
    playRun(3);
    interstitialLoaded();
    // Rage is old news now: this run end shows the interstitial.
    std::optional<GameEndedResult> r;
    core().onGameEnded([&](GameEndedResult x) { r = std::move(x); }, {}, {});
    // The report that the ad has closed is enough to release the result, even though no report of
    // it opening came before.
    interstitialVisible(false);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->playedAd);
    // The next run: bonus video watched.
    playRun(3);
    const GameEndedResult withBonus = endRun();
    ASSERT_GT(withBonus.videoBonus, 0);
    withBonus.startVideo({});
    // The simulated video runs for two seconds, so this step carries it past its end and it counts
    // as watched.
    step(2.1f);
    interstitialLoaded();
    // The previous run end showed no interstitial, so by the alternation alone one would be due
    // now. The watched bonus video is what holds it back.
    playRun(1);
    EXPECT_FALSE(endRun().playedAd);
}

TEST_F(GCoreTest, TheEndFlowRefusesARunThatIsNotInProgress) {
    init();
    bool called = false;
    // onGameStarted was never called, so the flow throws at once and must not reach the result
    // callback.
    EXPECT_EQ(failureOf([&] { core().onGameEnded([&](GameEndedResult) { called = true; }, {}, {}); }),
              RunState::GAME_NOT_STARTED);
    EXPECT_FALSE(called);
    EXPECT_EQ(countSent(NComm::COMP_GAME_LIB, GameLib::SET_SCORE), 0u);
}

// [SECTION] Rating prompt

TEST_F(GCoreTest, TheRatingCheckRunsAboveATotalOf30AtMostEvery12HoursAndNeverBlocksTheResult) {
    init();
    auto now = std::chrono::system_clock::now();
    // The clock reads the local variable by reference, so adding to now moves the core's time
    // without waiting.
    core().setClock([&now] { return now; });
    captureLog();
    // The steps share one core and one clock. The check in the second step starts the 12 hours,
    // and the refused attempt 11 hours later does not start them anew: two more hours make 13
    // since that check, so the last step checks again.
    struct Step {
        std::int64_t totalBefore; // a run of one point follows
        std::chrono::hours later;
        bool checks;
    } steps[] = {
        {29, std::chrono::hours(0), false},  // ends at 30
        {30, std::chrono::hours(0), true},   // ends at 31
        {40, std::chrono::hours(11), false}, // within 12 hours of the last check
        {40, std::chrono::hours(2), true},   // 13 hours after it
    };
    // The captured lines pile up over the steps, so the expected number is a running sum: 0, 1, 1
    // and 2 after the four steps.
    long checks = 0;
    for (const auto& s : steps) {
        now += s.later;
        setTotal(s.totalBefore);
        playRun(1);
        EXPECT_EQ(endRun().score, 1) << "the result comes whatever the rating step did";
        checks += s.checks ? 1 : 0;
        // On the simulator the prompt is available but needs a store page no host store can describe:
        // every attempt is logged and the flow goes on to the interstitial and the result.
        const long attempts = std::count_if(logLines.begin(), logLines.end(), [](const std::string& l) {
            return l.find("rating prompt not shown: Unknown platform") != std::string::npos;
        });
        EXPECT_EQ(attempts, checks) << "total " << s.totalBefore;
    }
    EXPECT_EQ(countSent(NComm::COMP_MISC, Misc::MISC_RATE_AVAILABLE), 1u)
        << "the facade remembers an availability until a prompt is shown";
}

TEST_F(GCoreTest, StorePagesNeedAHostStore) {
    // get() creates the core without starting it, so the refusal depends on the platform alone and
    // not on start-up.
    EXPECT_EQ(failureOf([] { GCore::get().getCleaveMI(); }), BaseCore::UNKNOWN_PLATFORM);
    EXPECT_EQ(failureOf([] { GCore::get().openFerryStacker(); }), BaseCore::UNKNOWN_PLATFORM);
}

// [SECTION] Ad wrappers

TEST_F(GCoreTest, WrappersAnswerAtOnceWithoutAnAd) {
    init();
    core().showReward({}); // uses up the loaded video
    core().showIntAd({});  // and the loaded interstitial
    std::vector<bool> rewards;
    // No step() follows the call, so the answer has to come before showReward returns. The
    // interstitial callback carries no outcome, so it is only counted: it must run exactly once,
    // ad or no ad.
    core().showReward([&](bool ok) { rewards.push_back(ok); });
    EXPECT_EQ(rewards, std::vector<bool>{false});
    int interstitials = 0;
    core().showIntAd([&] { ++interstitials; });
    EXPECT_EQ(interstitials, 1);
}

TEST_F(GCoreTest, ANewRewardRequestEndsThePendingOne) {
    init();
    std::vector<std::string> log;
    core().showReward([&](bool ok) { log.push_back(std::string("first ") + (ok ? "yes" : "no")); });
    // The first video is still open and has used up the loaded one. Reporting another as ready
    // lets the second request show its own video.
    core().getNComm().onNativeMessage(NComm::COMP_ADS, Ads::R_REWARD_AD_STATUS, 0, 1, 0, Json());
    core().showReward([&](bool ok) { log.push_back(std::string("second ") + (ok ? "yes" : "no")); });
    // The first request is answered with no as soon as the second is made, before any game time
    // passes, so no caller is left waiting.
    EXPECT_EQ(log, std::vector<std::string>{"first no"});
    step(2.1f);
    EXPECT_THAT(log, Contains("second yes"));
}

TEST_F(GCoreTest, BannerFollowsTheRequest) {
    init();
    core().showBanner(true);
    core().showBanner(false);
    // The counts include start-up, so they also show that init() sends no banner command of its
    // own.
    EXPECT_EQ(countSent(NComm::COMP_ADS, Ads::SHOW_ADS), 1u);
    EXPECT_EQ(countSent(NComm::COMP_ADS, Ads::HIDE_ADS), 1u);
}

// [SECTION] Characters through the core

TEST_F(GCoreTest, VideosForCharacter3And4AcrossTotals) {
    init();
    // The number of videos falls as the total nears the unlock. For Character3, which unlocks at
    // 550, half the way (275) leaves 5 of 10. At 500 a proportional share would be under one
    // video, yet 2 are still asked for.
    struct Case {
        std::int64_t total;
        Character c;
        int ads;
    } cases[] = {
        {0, Character::Character3, 10}, {275, Character::Character3, 5},   {500, Character::Character3, 2},
        {0, Character::Character4, 25}, {3250, Character::Character4, 13}, {6499, Character::Character4, 2},
    };
    for (const auto& c : cases) {
        setTotal(c.total);
        const CharacterData d = core().getCharacterData(c.c);
        EXPECT_EQ(d.unlockType, UnlockType::Ads);
        EXPECT_EQ(d.adsToUnlock, c.ads) << toString(c.c) << " at " << c.total;
    }
    setTotal(550);
    EXPECT_EQ(core().getCharacterData(Character::Character3).unlockType, UnlockType::Logs);
}

TEST_F(GCoreTest, WatchingTheNeededVideosUnlocksCharacter3AndSurvivesARestart) {
    init();
    setTotal(500);
    CharacterData d = core().getCharacterData(Character::Character3);
    ASSERT_EQ(d.getRemainingAdsToUnlock(), 2);
    std::vector<bool> ends;
    d.showAd([&](bool ok) { ends.push_back(ok); }); // a video is loaded: shown at once
    step(2.1f);
    // d is not fetched again after the video. The object handed out earlier has to follow the
    // progress itself, which a screen holding on to it depends on.
    EXPECT_EQ(d.getRemainingAdsToUnlock(), 1);
    EXPECT_TRUE(d.isLocked());
    // The video was used up: this one waits for a load, which the simulator answers at once.
    d.showAd([&](bool ok) { ends.push_back(ok); });
    step(2.1f);
    EXPECT_EQ(ends, (std::vector<bool>{true, true}));
    EXPECT_FALSE(d.isLocked());
    EXPECT_TRUE(core().isCharacterForceUnlocked(Character::Character3));
    // One load comes from start-up and at least one more from the second showAd, which found no
    // video ready.
    EXPECT_GE(countSent(NComm::COMP_ADS, Ads::LOAD_REWARD), 2u);

    restart();
    EXPECT_FALSE(core().isCharacterLocked(Character::Character3));
    EXPECT_EQ(core().getCharWatchedAds(Character::Character3), 2);
    EXPECT_EQ(core().hasUnseenCharacter(), Character::Character2) << "video unlocks are never 'new'";
}

// With the video on the screen (the simulator's presenter), only a video watched to its end counts toward the unlock;
// one closed early or one that cannot show grants nothing and still answers.
TEST_F(GCoreTest, ACharacterVideoCountsOnlyWhenWatchedToItsEnd) {
    init();
    setTotal(500);
    // The cast holds only because the bridge in these tests is the simulator, whose class is
    // Other.
    auto& sim = static_cast<Other&>(core().getNComm());
    enum class Viewer { ClosesEarly, Refuses, Watches } viewer = Viewer::ClosesEarly;
    Other::AdClosed pending;
    // Returning false tells the simulator that the video cannot be shown. Returning true takes
    // over the duty to call closed later, with whether the video was watched to its end.
    sim.setAdPresenter([&](Other::AdKind kind, Other::AdClosed closed) {
        EXPECT_EQ(kind, Other::AdKind::Rewarded);
        if (viewer == Viewer::Refuses)
            return false;
        pending = std::move(closed);
        return true;
    });
    CharacterData d = core().getCharacterData(Character::Character3);
    std::vector<bool> ends;
    for (const Viewer v : {Viewer::ClosesEarly, Viewer::Refuses, Viewer::Watches}) {
        viewer = v;
        // Cleared for each viewer, so that the refused pass does not call the closing function
        // left over from the pass before it.
        pending = nullptr;
        d.showAd([&](bool ok) { ends.push_back(ok); });
        // Five seconds is well past the two after which the simulator closes a video by itself.
        // With a presenter set, a shown video ends only through pending, while a refused one has
        // to be answered by the simulator.
        step(5.0f);
        if (pending)
            pending(v == Viewer::Watches);
    }
    EXPECT_EQ(ends, (std::vector<bool>{false, false, true}));
    // Three answers came back but only the watched video counted, so at a total of 500 Character3
    // still needs one more.
    EXPECT_EQ(core().getCharWatchedAds(Character::Character3), 1);
    EXPECT_TRUE(core().isBackActionEnabled()) << "no ad is left visible";
}

TEST_F(GCoreTest, CancellingWithNoWaitLeavesTheNextVideoWorking) {
    init();
    core().showReward({}); // nothing loaded afterwards
    step(2.1f);
    CharacterData d = core().getCharacterData(Character::Character4);
    // The simulator answers every load at once, so no wait is ever left to cancel here.
    d.cancelAd();
    std::vector<bool> ends;
    // A cancel with nothing to cancel must leave no mark behind that would make this later request
    // end at once or go unanswered.
    d.showAd([&](bool ok) { ends.push_back(ok); });
    step(2.1f);
    EXPECT_EQ(ends, std::vector<bool>{true});
}

// [SECTION] Pause, resume and the daily reminder

TEST_F(GCoreTest, ReminderScheduledAtPauseAndCancelledAtResume) {
    init();
    // Start-up has already cancelled reminders. Without clearing, that message would break the
    // check below that pausing cancels nothing.
    sent.clear();
    core().setActiveState(false);
    const NativeMessage* scheduled = lastSent(NComm::COMP_MISC, Misc::MISC_SCHEDULE_NOTIFICATION);
    ASSERT_NE(scheduled, nullptr);
    EXPECT_EQ(scheduled->arg1, GCore::NOTIFICATION_START);
    EXPECT_EQ(scheduled->arg2, GCore::NOTIFICATION_REPEAT);
    EXPECT_EQ(scheduled->data.at("t"), "Grove Cleave");
    // The text may be whichever phrase the core picked, so the test asks only that it comes from
    // the list.
    EXPECT_THAT(GCore::PHRASES, Contains(scheduled->data.at("d").get<std::string>()));
    EXPECT_EQ(scheduled->data.at("i"), "1");
    EXPECT_FALSE(scheduled->data.contains("s")) << "no sound";
    EXPECT_EQ(countSent(NComm::COMP_MISC, Misc::MISC_STOP_NOTIFICATION), 0u);

    core().setActiveState(true);
    const NativeMessage* stopped = lastSent(NComm::COMP_MISC, Misc::MISC_STOP_NOTIFICATION);
    ASSERT_NE(stopped, nullptr);
    EXPECT_TRUE(stopped->data.is_null()) << "every reminder is cancelled";
    EXPECT_EQ(countSent(NComm::COMP_MISC, Misc::MISC_ASK_NOTIFICATION_PERM), 0u) << "rage never seen";
}

TEST_F(GCoreTest, PausingBeforeStartUpSchedulesNothing) {
    core().setActiveState(false);
    core().setActiveState(true);
    EXPECT_EQ(countSent(NComm::COMP_MISC, Misc::MISC_SCHEDULE_NOTIFICATION), 0u);
    EXPECT_EQ(countSent(NComm::COMP_MISC, Misc::MISC_STOP_NOTIFICATION), 0u);
}

TEST_F(GCoreTest, ResumeAsksForNotificationsOnceRageIsOldNews) {
    init();
    playRun(1, 2); // first rage
    endRun();
    core().setActiveState(false);
    core().setActiveState(true);
    // Seeing rage in the last run is not enough. The question waits until a later run has ended as
    // well.
    EXPECT_EQ(countSent(NComm::COMP_MISC, Misc::MISC_ASK_NOTIFICATION_PERM), 0u);
    playRun(1);
    // Rage is old news: the simulator's interstitial shows, and the result comes when it closes.
    std::optional<GameEndedResult> result;
    core().onGameEnded([&](GameEndedResult r) { result = std::move(r); }, {}, {});
    // Here the simulator closes the interstitial itself after its reply delay, and the extra 0.1
    // carries the step past that moment.
    step(Other::REPLY_DELAY + 0.1f);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->playedAd);
    core().setActiveState(false);
    core().setActiveState(true);
    EXPECT_EQ(countSent(NComm::COMP_MISC, Misc::MISC_ASK_NOTIFICATION_PERM), 1u);
}

TEST_F(GCoreTest, ReminderTexts) {
    EXPECT_EQ(GCore::getPhrase(0), "Daylight in the swamp!");
    EXPECT_EQ(GCore::getPhrase(18), "A man's gotta be a lot tougher than the timber he's cutting");
    // The list holds 19 phrases, so 18 is the last valid index, and one past it throws instead of
    // wrapping around.
    EXPECT_THROW(GCore::getPhrase(19), std::out_of_range);
}

// [SECTION] Sound and ad visibility

TEST_F(GCoreTest, SoundToggleNeedsStartUpThenStoresAndTells) {
    // Calling get() directly creates the core without the fixture's trace, so nothing is recorded
    // until restart() makes a new one. This test reads only callbacks and stored values, so that
    // does not matter.
    EXPECT_EQ(failureOf([] { GCore::get().toggleSound(); }), GCore::CORE_NOT_INITIALIZED);
    init();
    std::vector<bool> heard;
    core().setSoundCallback([&](bool on) { heard.push_back(on); });
    core().toggleSound();
    EXPECT_FALSE(core().getSoundState());
    // The toggle stores a time stamp next to the setting. Merging a cloud copy compares these
    // stamps to decide which device changed the setting last.
    EXPECT_TRUE(core().getTransactionsLog().containsKey("t+snd-t"));
    restart();
    EXPECT_FALSE(core().getSoundState()) << "committed at once";
    core().setSoundCallback([&](bool on) { heard.push_back(on); });
    core().toggleSound();
    // Setting the callback reports the current state at once. The four entries are that first
    // report, the toggle to off, the report after the restart with sound still off, and the toggle
    // back on.
    EXPECT_EQ(heard, (std::vector<bool>{true, false, false, true}));
}

TEST_F(GCoreTest, AVisibleAdMutesOnlyWhenSoundIsOn) {
    init();
    std::vector<bool> heard;
    core().setSoundCallback([&](bool on) { heard.push_back(on); });
    core().adVisible(true);
    EXPECT_FALSE(core().isBackActionEnabled());
    core().adVisible(false);
    EXPECT_TRUE(core().isBackActionEnabled());
    core().toggleSound();
    core().adVisible(true);
    core().adVisible(false);
    // The first three entries are the report on setting the callback, the mute when the ad opens
    // and the return of sound when it closes. The fourth is the toggle to off, after which the
    // second ad changes nothing.
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));
}

TEST_F(GCoreTest, DataChangedDuringARunTellsSoundButNotTheDataListener) {
    init();
    int sounds = 0, updates = 0;
    core().setSoundCallback([&](bool) { ++sounds; });
    core().setUpdateDataCB([&] { ++updates; });
    core().onTransactionsLogUpdated(false);
    playRun(1);
    core().onTransactionsLogUpdated(true);
    // Sound is told once when its callback is set and once for each of the two changes. The data
    // listener hears only the change before the run.
    EXPECT_EQ(sounds, 3);
    EXPECT_EQ(updates, 1);
}

// [SECTION] Cloud copies

TEST_F(GCoreTest, ACloudCopyMergesSettingsByTimeAndProgressOnlyIntoGaps) {
    init();
    CloudLogStorage2& tsl = core().getTransactionsLog();
    tsl.setTimedValue("snd", true).setTimedValue("notf", true).set("ts", std::int64_t{40});
    // Both settings were stamped in the same chain of calls, so this one stamp serves for both.
    // The offsets of 100 leave room for a small difference between them.
    const std::int32_t localStamp = tsl.get(Storage2::timedKey("snd"), 0);
    Storage2::Dict other = Storage2::Dict::object();
    other["snd"] = false; // set later on the other device
    other[Storage2::timedKey("snd")] = localStamp + 100;
    other["notf"] = false; // set earlier there
    other[Storage2::timedKey("notf")] = localStamp - 100;
    other["ts"] = 900; // the local total stays
    other["bs"] = 7;   // no local best run: taken
    other["cub_3"] = true;
    other[CloudLogStorage2::keyOf(3)] = "AQAAAAoAAAA="; // an item log: the store's own business
    // The call changes other: the store takes its item logs out before the core merges the
    // remaining keys.
    tsl.onStorageHasConflict(other);
    EXPECT_FALSE(core().getSoundState());
    EXPECT_TRUE(tsl.get("notf", false));
    EXPECT_EQ(core().getTotalScore(), 40);
    EXPECT_EQ(core().getBestRun(), 7);
    EXPECT_TRUE(core().isCharacterForceUnlocked(Character::Character3));
    EXPECT_EQ(tsl.getItemValue(3, 0), 10);
    EXPECT_FALSE(other.contains(CloudLogStorage2::keyOf(3))) << "never handed to the core's merge";
}

TEST_F(GCoreTest, ACopyWithoutStampsOnlyFillsAnUnsetSetting) {
    init();
    CloudLogStorage2& tsl = core().getTransactionsLog();
    Storage2::Dict other = Storage2::Dict::object();
    other["snd"] = false;
    core().resolveTransactionsLogConflict(tsl, other);
    EXPECT_FALSE(core().getSoundState()) << "no local setting: taken";
    // Sound was off after the first merge, so this toggle turns it on and gives it a local stamp.
    // The same unstamped copy, which filled the gap before, now loses.
    core().toggleSound(); // stamped locally now
    core().resolveTransactionsLogConflict(tsl, other);
    EXPECT_TRUE(core().getSoundState()) << "an unstamped copy never beats a stamped setting";
}

// [SECTION] Leaderboards

// A score made while signed out reaches the boards at the next sign-in, and again at every later one.
TEST_F(GCoreTest, EverySignInSubmitsTheStoredBestRunAndTotal) {
    init();
    ASSERT_FALSE(core().isLoggedInGameServices());
    playRun(3);
    endRun();
    const std::int64_t best = core().getBestRun();
    const std::int64_t total = core().getTotalScore();
    ASSERT_GT(best, 0);
    ASSERT_GT(total, 0);
    EXPECT_EQ(countSent(NComm::COMP_GAME_LIB, GameLib::SET_SCORE), 0u) << "signed out: nothing sent";
    // Returns the scores sent since the last call and clears the record, so each check sees only
    // its own sign-in. The order counts too: best run first, then the total.
    const auto submitted = [&] {
        std::vector<std::int64_t> scores;
        for (const auto& m : sent)
            if (m.component == NComm::COMP_GAME_LIB && m.command == GameLib::SET_SCORE)
                scores.push_back(m.data.at("s").get<std::int64_t>());
        sent.clear();
        return scores;
    };
    signIn();
    EXPECT_EQ(submitted(), (std::vector<std::int64_t>{best, total})) << "once, though the listener hears twice";
    // Reports the player as signed out, which must send nothing. The sign-in after it sends the
    // same two scores again, although neither has changed.
    core().getNComm().onNativeMessage(NComm::COMP_GAME_LIB, GameLib::R_LOGIN, 0, BaseCore::LOGIN_NOT_SIGNED, 0, Json());
    EXPECT_TRUE(submitted().empty());
    signIn();
    EXPECT_EQ(submitted(), (std::vector<std::int64_t>{best, total}));
}

TEST_F(GCoreTest, LeaderboardIdsOnTheSimulatorAreEmpty) {
    // The core is created but not started, since start-up would send messages of its own. An empty
    // record then shows that an empty board id sends nothing.
    EXPECT_EQ(core().getBestRunLeaderboardId(), "");
    EXPECT_EQ(core().getHighScoreLeaderboardId(), "");
    core().showLeaderboard();
    EXPECT_TRUE(sent.empty());
}

// [SECTION] Restart

TEST_F(GCoreTest, ProgressIsCorrectAfterARestart) {
    init();
    core().setCurrentCharacter(Character::Character2);
    playRun(2, 2);                           // 3 logs at 2 points, rage reached
    core().onAwesomeness(Awesomeness::Epic); // 16
    core().setUnlockSeen(Character::Character2);
    endRun();
    const std::int64_t total = core().getTotalScore();
    // Three logs at 2 points and the 16 make 22. A bonus video was on offer but never started, so
    // nothing is added for it.
    EXPECT_EQ(total, 22);
    restart();
    EXPECT_EQ(core().getTotalScore(), total);
    // The best run counts the groups of the run, here two, and not its points.
    EXPECT_EQ(core().getBestRun(), 2);
    EXPECT_TRUE(core().sawRage());
    EXPECT_FALSE(core().becameRageModeInLastGame()) << "not persisted";
    EXPECT_EQ(core().getCurrentCharacter(), Character::Character2);
    EXPECT_TRUE(core().unlockSeen(Character::Character2));
    EXPECT_TRUE(core().getSoundState());
}

TEST_F(GCoreTest, ADamagedProgressFileStillStarts) {
    init();
    // Stores values of the wrong type under keys the core reads at start-up. It has to fall back
    // to its defaults instead of failing, and the run played afterwards shows that progress can be
    // built on them.
    core().getTransactionsLog().set("ts", "garbage").set("c", 42).set("snd", "loud").set("srag", 7);
    core().getTransactionsLog().commit();
    restart();
    EXPECT_EQ(core().getTotalScore(), 0);
    EXPECT_EQ(core().getCurrentCharacter(), Character::Character1);
    EXPECT_TRUE(core().getSoundState());
    playRun(1);
    const GameEndedResult r = endRun();
    EXPECT_EQ(r.score, 1);
    EXPECT_EQ(core().getTotalScore(), 1);
}

} // namespace
} // namespace grove::test
