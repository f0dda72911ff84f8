/*
 * Drives a FacadeCore through sign-in, achievements, scores and alerts, and checks both the
 * messages it sends and the callbacks it runs. Tests built on handCore play the native side by
 * hand: core.answer replies to a request the core has sent, while login and signIn deliver sign-in
 * reports. Tests that call makeCore() without a platform run on the simulator, which answers by
 * itself and fails its first interactive sign-in. Message counts add up over the life of a core,
 * so the order of steps within a test matters.
 */
#include "FacadeTestSupport.h"

namespace grove::test {
namespace {

constexpr auto GL = NComm::COMP_GAME_LIB;

Json player(const std::string& id, const std::string& name) {
    return Json{{"i", id}, {"n", name}};
}

// Builds the body of an achievements reply: "l" holds one entry for each pair, with the id in "i",
// the progress in "p" and an image address in "m". Pairs are kept in order and ids may repeat,
// which the duplicate check relies on. An empty argument gives {"l": []}, a valid reply without
// achievements.
Json achievementList(std::initializer_list<std::pair<const char*, int>> entries) {
    Json list = Json::array();
    for (const auto& [id, progress] : entries)
        list.push_back(Json{{"i", id}, {"p", progress}, {"m", std::string("http://127.0.0.1/") + id + ".png"}});
    return Json{{"l", list}};
}

class GameServicesFacadeTest : public FacadeTest {
protected:
    // A core whose native side answers nothing by itself (the Android bridge without its Java class):
    // the test plays the native side, one reply at a time. Ends with the silent sign-in pending.
    FacadeCore& handCore(bool initialLogin = false) {
        auto& core = makeCore(Platform::Android);
        core.setShouldInitGameServices(1, 3);
        core.setInitialGamesServicesLogin(initialLogin);
        // Registered before initCore so that a report made during start-up would land in heard
        // too. Tests compare the whole vector: {true} after one sign-in also shows that start-up
        // itself reported nothing.
        core.setGamesServicesLoginStatusCB([this](bool signedIn) { heard.push_back(signedIn); });
        core.initCore([&core] { core.events.push_back("initCB"); });
        // The core asks its start-up questions one after another, so the replies must keep this
        // order. In the availability replies 1 means yes and 2 means no: here game services exist
        // and cloud storage does not.
        core.answer(NComm::COMP_MISC, Misc::MISC_PLATFORM_HARDWARE, Misc::R_MISC_PLATFORM_HARDWARE, 2, 2);
        core.answer(NComm::COMP_MISC, Misc::MISC_GET_PLATFORM_VARIANT, Misc::R_MISC_GET_PLATFORM_VARIANT, 1, 1);
        core.answer(GL, GameLib::IS_AVAILABLE, GameLib::R_IS_AVAILABLE, 1, 0);
        core.answer(GL, GameLib::IS_STORAGE_AVAILABLE, GameLib::R_IS_STORAGE_AVAILABLE, 2, 0);
        settle();
        core.answer(NComm::COMP_MISC, Misc::MISC_CONNECTED_DISPLAY_INFO, Misc::R_MISC_CONNECTED_DISPLAY_INFO, 2, 0);
        // The silent sign-in has been sent and is left open, so the first login() or signIn() of a
        // test acts as its outcome.
        EXPECT_EQ(core.countSent(GL, GameLib::INIT_LOGIN), 1u);
        return core;
    }
    // The native side reports a sign-in change (code, forced, data).
    static void login(FacadeCore& core, std::int32_t code, bool forced = false, Json data = Json()) {
        // Request id 0 ties the report to no particular request, so a test can deliver one at any
        // moment and as often as it likes. The forced flag travels as 1 or 0 in the second
        // argument.
        core.getNComm().onNativeMessage(GL, GameLib::R_LOGIN, 0, code, forced ? 1 : 0, data);
    }
    // An ordinary, unforced sign-in. Tests that want the "Signed In" alert call login() with
    // forced set instead.
    static void signIn(FacadeCore& core, const std::string& id, const std::string& name) {
        login(core, BaseCore::LOGIN_SIGNED, false, player(id, name));
    }

    // Values passed to the login status callback, in order of arrival. The fixture is new for each
    // test, but not for each core: a test that compares two runs has to clear it between them.
    std::vector<bool> heard;
};

// Runs two cores in turn over the same storage. The first finds nobody silently, prompts once and
// stores that it did; the second reads that mark and stays with the silent attempt.
TEST_F(GameServicesFacadeTest, TheAutomaticSignInRunsOncePerInstallation) {
    {
        auto& core = makeCore();
        core.setShouldInitGameServices(1, 3);
        core.setGamesServicesLoginStatusCB([this](bool s) { heard.push_back(s); });
        EXPECT_EQ(startInit(core), 1);
        EXPECT_EQ(core.countSent(GL, GameLib::AUTH_USER), 1u) << "silent sign-in found nobody: one prompt";
        // The mark is set although the sign-in failed, so a failed prompt uses up the one
        // automatic attempt as well.
        EXPECT_TRUE(core.getMiscStorage().get(BaseCore::PREF_INITIAL_GAMES_LOGIN, false));
        EXPECT_TRUE(core.hasGameServicesLoginError()) << "the simulator fails the first interactive sign-in";
        EXPECT_EQ(core.heldAlertCount(), 0u) << "nobody asked for that sign-in: its failure shows no error";
        EXPECT_EQ(heard, std::vector<bool>{false});
        // The first core has to be closed before the second is made, so that the second starts
        // from what the first one stored. Its storage directory is left in place on purpose.
        closeCore();
    }
    heard.clear();
    auto& again = makeCore();
    again.setShouldInitGameServices(1, 3);
    again.setGamesServicesLoginStatusCB([this](bool s) { heard.push_back(s); });
    EXPECT_EQ(startInit(again), 1);
    EXPECT_EQ(again.countSent(GL, GameLib::AUTH_USER), 0u) << "no prompt on the second run";
    // NotSigned and not the error state: the silent attempt found nobody, and no interactive
    // attempt followed that could have failed.
    EXPECT_EQ(again.getLoginStatus(), BaseCore::LoginStatus::NotSigned);
    EXPECT_EQ(heard, std::vector<bool>{false});
}

// Follows one sign-in through its two stages. The report sets the signed-in state, calls the game
// and sends the list request; the reply then fills the cache and calls the game a second time.
// Until that reply arrives getAchievements() is empty, which differs from a loaded list with no
// entries.
TEST_F(GameServicesFacadeTest, SignInLoadsTheAchievementsAndTellsTheGameTwice) {
    auto& core = handCore();
    signIn(core, "p1", "Ann");
    EXPECT_TRUE(core.isLoggedInGameServices());
    EXPECT_EQ(heard, std::vector<bool>{true}) << "first: achievements still to load";
    const auto* load = core.lastSent(GL, GameLib::LOAD_ACHIEVEMENTS);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->arg1, 2) << "without images";
    EXPECT_FALSE(core.getAchievements());
    core.answer(GL, GameLib::LOAD_ACHIEVEMENTS, GameLib::R_LOAD_ACHIEVEMENTS, 1, 0,
                achievementList({{"a1", 100}, {"a2", 20}, {"a1", 40}}));
    ASSERT_TRUE(core.getAchievements());
    // Three entries with two distinct ids leave two in the map. For a1 the value goes from 100 to
    // 40: position in the list decides, not the higher progress.
    EXPECT_EQ(core.getAchievements()->size(), 2u);
    EXPECT_EQ(core.getAchievements()->at("a1").getProgress(), 40) << "a later duplicate wins";
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));

    // The same player again: the cache stays, no reload.
    signIn(core, "p1", "Ann");
    EXPECT_EQ(core.countSent(GL, GameLib::LOAD_ACHIEVEMENTS), 1u);
}

// The cache belongs to one player. Signing in as p2 while p1's list is still on its way starts a
// second load, and a reply counts only if it carries the id of the current one.
TEST_F(GameServicesFacadeTest, AChangeOfPlayerDropsTheCacheAndIgnoresTheOldList) {
    auto& core = handCore();
    signIn(core, "p1", "Ann");
    // The id is copied now, because after the next sign-in lastSent would return p2's request.
    const std::int32_t firstLoad = core.lastSent(GL, GameLib::LOAD_ACHIEVEMENTS)->reqId;
    signIn(core, "p2", "Bob");
    EXPECT_EQ(core.countSent(GL, GameLib::LOAD_ACHIEVEMENTS), 2u);
    // Sent directly with p1's request id, since core.answer would serve the newer request. If this
    // list were accepted, p2 would appear to have finished a1.
    core.getNComm().onNativeMessage(GL, GameLib::R_LOAD_ACHIEVEMENTS, firstLoad, 1, 0, achievementList({{"a1", 100}}));
    EXPECT_FALSE(core.getAchievements()) << "a list for the previous player is not this player's cache";
    core.answer(GL, GameLib::LOAD_ACHIEVEMENTS, GameLib::R_LOAD_ACHIEVEMENTS, 1, 0, achievementList({{"b1", 10}}));
    ASSERT_TRUE(core.getAchievements());
    EXPECT_EQ(core.getAchievements()->count("b1"), 1u);

    login(core, BaseCore::LOGIN_NOT_SIGNED);
    EXPECT_FALSE(core.getAchievements()) << "signing out drops the cache";
    EXPECT_EQ(heard.back(), false);
}

// Walks through the states that decide what a report does: signed out it is refused, during
// loading it is accepted but not sent, and with a loaded list it is sent when the cache holds no
// such progress for that id. The cache changes when the native side confirms, not when the report
// goes out.
TEST_F(GameServicesFacadeTest, AchievementCacheRules) {
    auto& core = handCore();
    std::vector<std::string> reported;
    core.setReportAchievementCB([&](const Achievement& a) { reported.push_back(a.id); });
    EXPECT_FALSE(core.reportAchievement("a1", std::nullopt, 100, false, {})) << "signed out";

    signIn(core, "p1", "Ann");
    // The return value says that the report was accepted, not that it was sent. There is no list
    // to compare with yet, so no message goes out.
    EXPECT_TRUE(core.reportAchievement("a1", std::nullopt, 100, false, {})) << "list still loading";
    EXPECT_EQ(core.countSent(GL, GameLib::REPORT_ACHIEVEMENT), 0u);
    core.answer(GL, GameLib::LOAD_ACHIEVEMENTS, GameLib::R_LOAD_ACHIEVEMENTS, 1, 0,
                achievementList({{"a1", 100}, {"a2", 20}}));

    // One report against the loaded cache; sends tells whether a native message is expected for
    // it.
    struct Case {
        const char* id;
        std::int32_t progress;
        bool sends;
    };
    std::vector<bool> answers;
    // The cases build on each other and must keep their order. a1 is already at 100, so 100 is not
    // sent; a2 goes from 20 to 60 and is sent; 60 again is not; 100 is; "new" is not in the list
    // and is sent.
    for (const Case c : {Case{"a1", 100, false}, Case{"a2", 60, true}, Case{"a2", 60, false}, Case{"a2", 100, true},
                         Case{"new", 100, true}}) {
        // The count includes earlier cases, so the difference before and after the call is what
        // belongs to this one.
        const auto before = core.countSent(GL, GameLib::REPORT_ACHIEVEMENT);
        EXPECT_TRUE(
            core.reportAchievement(c.id, std::nullopt, c.progress, false, [&](bool ok) { answers.push_back(ok); }));
        EXPECT_EQ(core.countSent(GL, GameLib::REPORT_ACHIEVEMENT) - before, c.sends ? 1u : 0u) << c.id;
        if (c.sends) {
            EXPECT_EQ(core.lastSent(GL, GameLib::REPORT_ACHIEVEMENT)->data, (Json{{"a", c.id}, {"p", c.progress}}));
            // The confirmation has to come before the next case, because it moves the cached
            // progress: without it the second a2 report of 60 would still be compared with 20.
            core.answer(GL, GameLib::REPORT_ACHIEVEMENT, GameLib::R_REPORT_ACHIEVEMENT, 1, 0);
            EXPECT_EQ(core.getAchievements()->at(c.id).getProgress(), c.progress);
        }
    }
    // Five reports but three answers: the two that were not sent accept the call and never run
    // their callback. A caller must not wait for an answer to a report that changes nothing.
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true}));
    // Only a completed achievement that can show its image reaches the game's listener.
    EXPECT_EQ(reported, std::vector<std::string>{"a2"});

    // A failed report leaves the cache as it was and says so.
    core.reportAchievement("a3", std::nullopt, 50, false, [&](bool ok) { answers.push_back(ok); });
    // A first argument of 2 reports failure. Since a3 was not in the list, an entry for it would
    // mean that the cache had been changed before the confirmation.
    core.answer(GL, GameLib::REPORT_ACHIEVEMENT, GameLib::R_REPORT_ACHIEVEMENT, 2, 0);
    EXPECT_EQ(answers.back(), false);
    EXPECT_EQ(core.getAchievements()->count("a3"), 0u);
}

TEST_F(GameServicesFacadeTest, ScoresAndEventsAreSentOnlyWhileSignedIn) {
    auto& core = handCore();
    core.submitScore("lb", 42);
    core.gamesServicesSendEvent("e", Json::object(), Json::object(), 1);
    core.getAchievements({}, {});
    // The three counts are added, so one unwanted message of any of these kinds is enough to fail
    // the check.
    EXPECT_EQ(core.countSent(GL, GameLib::SET_SCORE) + core.countSent(GL, GameLib::SEND_EVENT) +
                  core.countSent(GL, GameLib::LOAD_ACHIEVEMENTS),
              0u);
    signIn(core, "p1", "Ann");
    // The achievements list has not been answered yet. Scores need a signed-in player but do not
    // wait for that list.
    core.submitScore("lb", 42, true);
    EXPECT_EQ(core.lastSent(GL, GameLib::SET_SCORE)->data, (Json{{"l", "lb"}, {"s", 42}, {"e", ""}}));
}

// Follows one leaderboard request through failure, retry and success on the simulator. Its answers
// arrive inside the call, so the outcome can be checked directly after each showScores.
TEST_F(GameServicesFacadeTest, PendingLeaderboardOpensAfterSignInAndIsDroppedOnFailure) {
    auto& core = makeCore();
    std::vector<std::string> shown;
    core.setShowScoresAchievementsCallback([&](const std::string& lb) { shown.push_back(lb); }, [] {});
    core.setShouldInitGameServices(1, 3);
    // Without this the automatic prompt would use up the simulator's one failing sign-in during
    // start-up, and the first showScores below would succeed.
    core.setInitialGamesServicesLogin(false);
    EXPECT_EQ(startInit(core), 1);
    ASSERT_EQ(core.getLoginStatus(), BaseCore::LoginStatus::NotSigned);

    core.showScores("lb1"); // the simulator's first interactive sign-in fails: the request is dropped
    EXPECT_TRUE(core.hasGameServicesLoginError());
    EXPECT_TRUE(shown.empty());
    core.showScores("lb1"); // retried from the error state; this sign-in succeeds
    EXPECT_TRUE(core.isLoggedInGameServices());
    EXPECT_EQ(shown, std::vector<std::string>{"lb1"});
    core.showScores("lb2"); // signed in: at once
    EXPECT_EQ(shown, (std::vector<std::string>{"lb1", "lb2"}));
    // One prompt for each of the two lb1 requests; lb2 found the player signed in and needed none.
    EXPECT_EQ(core.countSent(GL, GameLib::AUTH_USER), 2u);
}

// One place exists for a display request that waits for sign-in. The leaderboard takes it, so the
// later achievements request adds no prompt, replaces nothing and gets no answer.
TEST_F(GameServicesFacadeTest, OnlyOneDisplayRequestWaitsForSignIn) {
    auto& core = handCore();
    // Closes the silent sign-in with nobody found. Because handCore switched the automatic prompt
    // off, the single AUTH_USER counted below comes from showScores.
    login(core, BaseCore::LOGIN_NOT_SIGNED);
    core.showScores("lb");
    int achievementsAnswers = 0;
    core.showAchievements([&](bool) { ++achievementsAnswers; });
    EXPECT_EQ(core.countSent(GL, GameLib::AUTH_USER), 1u);
    signIn(core, "p1", "Ann");
    EXPECT_EQ(core.countSent(GL, GameLib::SHOW_SCORES), 0u) << "waits for the achievements list";
    // An empty list is enough: the waiting leaderboard depends on the arrival of the list, not on
    // its contents.
    core.answer(GL, GameLib::LOAD_ACHIEVEMENTS, GameLib::R_LOAD_ACHIEVEMENTS, 1, 0, achievementList({}));
    ASSERT_EQ(core.countSent(GL, GameLib::SHOW_SCORES), 1u);
    EXPECT_EQ(core.lastSent(GL, GameLib::SHOW_SCORES)->data, (Json{{"l", "lb"}}));
    EXPECT_EQ(achievementsAnswers, 0) << "the ignored achievements request is never answered";
}

TEST_F(GameServicesFacadeTest, AFailedSignInAnswersTheWaitingAchievementsRequest) {
    auto& core = handCore();
    login(core, BaseCore::LOGIN_NOT_SIGNED);
    std::vector<bool> answers;
    core.showAchievements([&](bool shown) { answers.push_back(shown); });
    // The failure ends the wait: the stored callback runs with false and the place becomes free,
    // so the next request can start a prompt of its own.
    login(core, BaseCore::LOGIN_ERROR, false, Json{{"z", "1"}});
    EXPECT_EQ(answers, std::vector<bool>{false});
    // A user-started sign-in that failed shows the connection error natively on this platform.
    const auto* alert = core.lastSent(NComm::COMP_MISC, Misc::MISC_ALERT);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->data, (Json{{"t", "Connection error!"},
                                 {"m", "Could not connect to game services. Check your internet connection."},
                                 {"o", "OK"}}));
    core.showAchievements([&](bool shown) { answers.push_back(shown); });
    EXPECT_EQ(core.countSent(GL, GameLib::AUTH_USER), 2u) << "nothing pending any more";
}

// The one-time automatic sign-in was nobody's request: its failure shows no error, unless the player has asked for
// something that waits for it meanwhile. A sign-in the player started shows it.
TEST_F(GameServicesFacadeTest, OnlyASignInThePlayerAskedForShowsItsFailure) {
    // One way to reach a failed sign-in. meanwhile runs after the silent attempt has found nobody
    // and before the failure arrives; alert tells whether that failure must be shown.
    struct Case {
        const char* name;
        bool automatic;
        std::function<void(FacadeCore&)> meanwhile;
        bool alert;
    };
    const std::vector<Case> cases{
        {"automatic, nothing asked", true, [](FacadeCore&) {}, false},
        {"automatic, the player pressed sign-in", true, [](FacadeCore& c) { c.gamesServicesToggleLogin({}); }, true},
        {"automatic, the player asked for a leaderboard", true, [](FacadeCore& c) { c.showScores("lb"); }, true},
        {"the player pressed sign-in", false, [](FacadeCore& c) { c.gamesServicesToggleLogin({}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& core = handCore(c.automatic);
        // With automatic set, this reply makes the core prompt by itself, and that prompt is still
        // open when meanwhile runs. Without it no prompt exists until meanwhile asks for one.
        login(core, BaseCore::LOGIN_NOT_SIGNED);
        EXPECT_EQ(core.countSent(GL, GameLib::AUTH_USER), c.automatic ? 1u : 0u);
        c.meanwhile(core);
        login(core, BaseCore::LOGIN_ERROR, false, Json{{"z", "1"}});
        EXPECT_TRUE(core.hasGameServicesLoginError());
        EXPECT_EQ(core.countSent(NComm::COMP_MISC, Misc::MISC_ALERT), c.alert ? 1u : 0u);
        // Whatever the first did, a later failure the player asked for is shown.
        core.gamesServicesToggleLogin({});
        login(core, BaseCore::LOGIN_ERROR, false, Json{{"z", "1"}});
        // The count still includes the first failure: 1 + 1 = 2 where that one was shown, 0 + 1 =
        // 1 where it was not.
        EXPECT_EQ(core.countSent(NComm::COMP_MISC, Misc::MISC_ALERT), c.alert ? 2u : 1u);
        closeCore();
        // If the directory stayed, the stored mark of the automatic sign-in would suppress the
        // prompt in the following automatic cases. The core has to be closed before its storage is
        // removed.
        std::filesystem::remove_all(dir_); // the next case is a new installation
        std::filesystem::create_directories(dir_);
    }
}

// While a sign-in is pending a second toggle neither cancels it nor prompts again, and its
// callback is dropped instead of queued.
TEST_F(GameServicesFacadeTest, ToggleTwiceRunsOnlyTheFirstCallbackOnce) {
    auto& core = handCore();
    login(core, BaseCore::LOGIN_NOT_SIGNED);
    int first = 0, second = 0;
    core.gamesServicesToggleLogin([&] { ++first; });
    core.gamesServicesToggleLogin([&] { ++second; });
    EXPECT_EQ(core.countSent(GL, GameLib::AUTH_USER), 1u);
    signIn(core, "p1", "Ann");
    core.answer(GL, GameLib::LOAD_ACHIEVEMENTS, GameLib::R_LOAD_ACHIEVEMENTS, 1, 0, achievementList({}));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    core.gamesServicesToggleLogin({});
    EXPECT_EQ(core.countSent(GL, GameLib::LOGOUT_USER), 1u) << "signed in: the toggle signs out";
}

TEST_F(GameServicesFacadeTest, GetScoresAsksForTheOwnEntryThenThePage) {
    auto& core = makeCore();
    startInit(core);
    struct Result {
        bool ok, hasMore;
        bool own;
        std::size_t entries;
    };
    std::vector<Result> results;
    auto record = [&](bool ok, bool hasMore, std::optional<Score> own, std::optional<std::vector<Score>> page) {
        // A missing page is recorded as 0 entries, so the 10 expected below also proves that a
        // page was delivered. Both answers arrive inside getScores, which is why one result is
        // there directly after the call.
        results.push_back({ok, hasMore, own.has_value(), page ? page->size() : 0});
    };
    core.getScores("lb", false, 0, 10, record);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok);
    EXPECT_TRUE(results[0].own);
    EXPECT_EQ(results[0].entries, 10u);
}

// Alerts that have nowhere to go are held and handed over as soon as the game sets its generic
// callback. The first expected alert was raised before that point, the other three after it, and
// the order is kept.
TEST_F(GameServicesFacadeTest, AlertsReachTheGenericCallbackOnTheSimulator) {
    auto& core = makeCore();
    core.setShouldInitGameServices(1, 3);
    core.setInitialGamesServicesLogin(false);
    startInit(core);
    core.gamesServicesToggleLogin({}); // the simulator fails it: a connection error nobody native can show
    EXPECT_EQ(core.countSent(NComm::COMP_MISC, Misc::MISC_ALERT), 0u);
    EXPECT_EQ(core.heldAlertCount(), 1u);

    std::vector<std::pair<std::string, std::string>> alerts;
    // Setting the callback delivers the held alert within this call, so everything the lambda uses
    // must already exist.
    core.setGenericAlertCB(
        [&](const std::string& title, const std::string& message, const std::optional<Bytes>& image) {
            EXPECT_FALSE(image);
            alerts.emplace_back(title, message);
        });
    EXPECT_EQ(core.heldAlertCount(), 0u);
    // A forced sign-in and a forced sign-out of the simulator's player go the same way.
    login(core, BaseCore::LOGIN_SIGNED, true, player("i12", "USER NAMEN"));
    // This report carries no player data, yet the alert names the player. The name therefore has
    // to come from the earlier sign-in, before that player is dropped.
    login(core, BaseCore::LOGIN_NOT_SIGNED, true);
    int answered = 0;
    core.showAlert("T", "M", std::string("OK"), std::nullopt, [&](bool) { ++answered; });
    using Alert = std::pair<std::string, std::string>;
    EXPECT_EQ(alerts, (std::vector<Alert>{
                          {"Connection error!", "Could not connect to game services. Check your internet connection."},
                          {"Signed In", "USER NAMEN signed in."},
                          {"Signed Out", "USER NAMEN signed out."},
                          {"T", "M"},
                      }));
    EXPECT_EQ(answered, 0) << "a generic alert has no answer";
}

// Two kinds of alert take different routes on the same core. A forced sign-in goes to the native
// side even though a generic callback is set, while showAlert from the game goes to that callback.
TEST_F(GameServicesFacadeTest, ForcedSignInAlertsAreNativeWhereANativeSideExists) {
    auto& core = handCore();
    int generic = 0;
    core.setGenericAlertCB([&](const std::string&, const std::string&, const std::optional<Bytes>&) { ++generic; });
    login(core, BaseCore::LOGIN_SIGNED, true, player("p1", "Ann"));
    const auto* alert = core.lastSent(NComm::COMP_MISC, Misc::MISC_ALERT);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->data, (Json{{"t", "Signed In"}, {"m", "Ann signed in."}, {"o", "OK"}}));
    EXPECT_EQ(generic, 0);
    core.showAlert("T", "M", std::nullopt, std::nullopt, {});
    EXPECT_EQ(generic, 1) << "showAlert prefers the generic callback";
}

// Raises t0 to t19 with no callback set, and without initialising the core first. t12 to t19
// remain, which is 8 alerts, so the expected first title depends on MAX_HELD_ALERTS and has to
// change with it.
TEST_F(GameServicesFacadeTest, HeldAlertsAreBounded) {
    auto& core = makeCore();
    for (int i = 0; i < 20; ++i)
        core.showAlert("t" + std::to_string(i), "m", std::nullopt, std::nullopt, {});
    EXPECT_EQ(core.heldAlertCount(), BaseCore::MAX_HELD_ALERTS);
    std::vector<std::string> titles;
    core.setGenericAlertCB(
        [&](const std::string& t, const std::string&, const std::optional<Bytes>&) { titles.push_back(t); });
    ASSERT_EQ(titles.size(), BaseCore::MAX_HELD_ALERTS);
    EXPECT_EQ(titles.back(), "t19");
    EXPECT_EQ(titles.front(), "t12") << "the oldest go first";
}

TEST_F(GameServicesFacadeTest, GameSuppliedScreensAreRequiredWhereThereIsNoNativeOne) {
    auto& core = makeCore();
    core.setShouldInitGameServices(1, 3);
    startInit(core);
    // The automatic prompt during start-up has already taken the simulator's failure, so this
    // attempt succeeds. Once signed in, a display request goes straight to its screen instead of
    // waiting.
    core.gamesServicesLogin(); // second interactive sign-in: signed in
    ASSERT_TRUE(core.isLoggedInGameServices());
    try {
        core.showScores("lb");
        FAIL() << "no leaderboard screen set";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), BaseCore::SCORES_SCREEN_NOT_SET);
    }
    try {
        core.showAchievements({});
        FAIL() << "no achievements screen set";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), BaseCore::ACHIEVEMENTS_SCREEN_NOT_SET);
    }
    int screens = 0;
    std::vector<bool> shown;
    // The leaderboard callback stays empty on purpose: setting one screen is enough to use that
    // one. The request is answered with true once the game's screen callback has been called.
    core.setShowScoresAchievementsCallback({}, [&] { ++screens; });
    core.showAchievements([&](bool s) { shown.push_back(s); });
    EXPECT_EQ(screens, 1);
    EXPECT_EQ(shown, std::vector<bool>{true});
}

} // namespace
} // namespace grove::test
