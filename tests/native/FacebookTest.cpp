// The Facebook layer on the simulator: sign-in states and their listeners, held events, invitations,
// sharing, look-ups, and the request manager against a request service on 127.0.0.1.
#include "FacebookTestSupport.h"

#include "native/FBRequestManager.h"
#include "native/FBSimToken.h"
#include "native/Other.h"

#include <condition_variable>
#include <mutex>

namespace grove::test {
namespace {

// Drives sign-in, sharing and friend requests through a core whose native side is a simulator,
// then checks what the listeners heard, what crossed the bridge and what the form service
// received. The tests of plain data classes need no core; the others get an initialised one from
// facebookCore, together with the store "fbq". The simulator answers inside the call, so its
// results can be asserted at once, while work that crosses HTTP or waits for a timer needs waitWeb
// or step first. Request manager tests wire the manager, register a sign-in listener and sign in,
// in that order, before answers can flow.
TEST(FBLoginDataTest, BuiltFromStatusAndData) {
    // The permission list holds user_friends but no publish permission, which is why
    // hasFriendsPerm is true and hasPublishPerm false below.
    const Json full = {{"a", "app"}, {"u", "u1"},  {"n", "Name"}, {"p", {"public_profile", "user_friends"}},
                       {"t", "tok"}, {"h", "pic"}, {"pc", "k"},   {"d", 1}};
    const FBLoginData ok(true, full);
    EXPECT_TRUE(ok.isLoginOK());
    EXPECT_FALSE(ok.isLoginFail());
    EXPECT_TRUE(ok.hasFriendsPerm());
    EXPECT_FALSE(ok.hasPublishPerm());
    EXPECT_TRUE(ok.isDiverted);
    EXPECT_EQ(ok.userName, "Name");
    EXPECT_EQ(ok.userPhotoCacheKey, "k");

    // Each pass erases one key from a fresh copy, so a throw proves that this key is required by
    // itself and not in combination with another.
    for (const char* required : {"a", "u", "p", "t"}) {
        Json missing = full;
        missing.erase(required);
        EXPECT_THROW(FBLoginData(true, missing), std::exception) << required;
    }
    // With a false status the user id stays unset even when the data carries one, so a failed
    // sign-in can't be mistaken for a known user.
    const FBLoginData error(false, Json{{"e", "cancelled"}, {"u", "ignored"}});
    EXPECT_TRUE(error.hasLoginError());
    EXPECT_FALSE(error.userId.has_value());
    // A failed sign-in may come with no data at all: null Json is accepted here, although the same
    // keys are mandatory for a successful one.
    EXPECT_TRUE(FBLoginData(false, Json()).isLoginFail());
    EXPECT_TRUE(FBLoginData(std::string("Backend not available")).hasLoginError());
}

TEST(FBRequestDataTest, RequiredAndOptionalKeys) {
    const FBRequestData r(Json{{"i", "r1"}, {"n", "Ada"}, {"fi", "f1"}, {"d", "life"}});
    EXPECT_EQ(r.data, "life");
    EXPECT_FALSE(r.fromPicUrl.has_value());
    // The sender id "fi" is what is missed here. "d" is absent too, but it is optional: the test
    // with a list of three answers delivers an entry without it.
    EXPECT_THROW(FBRequestData(Json{{"i", "r1"}, {"n", "Ada"}}), std::exception);
}

// Collects what the request manager reports to the game. The callbacks write into the members
// through this, so a test can read or change them at any time after wiring.
class FacebookTest : public FacebookFixture {
protected:
    // Wires the request manager to the test's service and listeners.
    FBRequestManager& manager(FacadeCore& core, FormService& service, std::set<std::string> done = {}) {
        auto& m = core.getFBRequestManager();
        m.setRequestsUrl(service.url());
        // The store must exist already; facebookCore creates "fbq". The item check consults two
        // sets: done is copied into the callback and stays fixed, while doneNow is read on each
        // call, so a test can finish an item after the manager has been wired.
        m.setOnRequestCB(
            core.getStorage("fbq"), [this](const FBRequestData& r) { incoming.push_back(r.fromId); },
            [this](const std::vector<std::string>& types) { completedTypes = types; },
            [this, done](const std::string& data) { return done.count(data) != 0 || doneNow.count(data) != 0; },
            [this](const std::string& data) { granted.push_back(data); });
        return m;
    }

    // Sender ids in order of delivery, repeats included, unlike the manager's stored answers,
    // which keep a friend once per item.
    std::vector<std::string> incoming;
    // Holds the latest report only, since the callback assigns instead of appending.
    std::vector<std::string> completedTypes;
    // Data texts of the items the manager has granted, in the order it granted them.
    std::vector<std::string> granted;
    // Items that count as done from the moment they are put in here.
    std::set<std::string> doneNow;
};

// [SECTION] Sign-in listeners and held events

TEST_F(FacebookTest, ListenerRegisteredAfterAKnownStateHearsItAtOnce) {
    auto& core = facebookCore();
    auto& misc = core.getMisc();
    std::vector<std::string> first, second;
    // Registering the first listener makes the bridge ask for the initial state. Nobody is signed
    // in yet, so the listener records "-".
    misc.addFBLoginCB([&](const FBLoginData& d) { first.push_back(d.isLoginOK() ? *d.userId : "-"); }, {}, {}, {});
    EXPECT_EQ(first, std::vector<std::string>{"-"}); // the simulator answered the initial state
    misc.fbLogin(true, false);
    EXPECT_EQ(first, (std::vector<std::string>{"-", "fb1001"}));

    // A late listener gets the current state, not the history: it hears "fb1001" but not the
    // earlier "-".
    misc.addFBLoginCB([&](const FBLoginData& d) { second.push_back(d.isLoginOK() ? *d.userId : "-"); }, {}, {}, {});
    EXPECT_EQ(second, std::vector<std::string>{"fb1001"});
    // The two commands are the initial state request and the sign-in. The second registration was
    // served from the known state and sent nothing.
    EXPECT_EQ(core.countSent(NComm::COMP_MISC, Misc::MISC_FB_COMMAND), 2u) << "INIT_LOGIN only once";
    EXPECT_TRUE(misc.isFBLoggedIn(true, false));
    // The sign-in asked for the friends permission and not for publishing, so the same session
    // fails the check for the publish permission.
    EXPECT_FALSE(misc.isFBLoggedIn(false, true));
    EXPECT_EQ(misc.getFBAppId(), "grove-sim-app");
    EXPECT_EQ(misc.getFBUserProfile()->name, "Sim Player");
    EXPECT_TRUE(
        FBSimToken::verify(FBSimToken::DEFAULT_KEY, *misc.getFBToken(), "grove-sim-app", "fb1001", std::time(nullptr)));

    // Signing out is reported to the listeners like any other state change, and the token and
    // profile must go with it.
    misc.fbLogout();
    EXPECT_EQ(second, (std::vector<std::string>{"fb1001", "-"}));
    EXPECT_FALSE(misc.getFBToken().has_value());
    EXPECT_FALSE(misc.getFBUserProfile().has_value());
}

TEST_F(FacebookTest, EventsBeforeTheirListenerAreHeldOneOfEachKind) {
    auto& core = facebookCore();
    auto& misc = core.getMisc();
    // No listener is registered yet, so these events have to be held. The two asks collapse into
    // one, and the text "b,c" replaces "a".
    sim(core).simulateFBAskLogin();
    sim(core).simulateFBAskLogin();
    sim(core).simulateFBRequestsCompleted("a");
    sim(core).simulateFBRequestsCompleted("b,c");
    int asks = 0;
    std::vector<std::string> texts;
    misc.addFBLoginCB(
        {}, [&] { ++asks; }, {}, [&](const std::string& t) { texts.push_back(t); });
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(texts, std::vector<std::string>{"b,c"});
    // This listener adds 10 instead of 1, so a second delivery of the held ask would show as 11.
    misc.addFBLoginCB({}, [&] { asks += 10; }, {}, {});
    EXPECT_EQ(asks, 1) << "a held event is delivered once";
}

TEST_F(FacebookTest, MiscRulesThatThrow) {
    auto& misc = facebookCore().getMisc();
    // The two permissions can't be requested in one sign-in; a caller that wants both has to ask
    // for them separately.
    EXPECT_THROW(misc.fbLogin(true, true), std::invalid_argument);
    EXPECT_THROW(misc.fbShare(std::nullopt, "a", "k", std::nullopt, {}), std::invalid_argument);
    try {
        misc.fbSetScore(5);
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), Misc::FB_DEPRECATED);
    }
}

TEST_F(FacebookTest, FacadeAvailabilityFollowsThePlatformFacts) {
    // This core is made without running init. Availability isn't known before then, and asking
    // throws instead of answering false.
    auto& early = makeCore();
    EXPECT_THROW((void)early.isFBBackendAvailable(), std::logic_error);
    // The native instance has to be destroyed along with the first core before facebookCore sets
    // up the second one.
    cores_.clear();
    CoreNativeBehaviour::destroyInstance();

    auto& without = facebookCore(false);
    EXPECT_FALSE(without.isFBBackendAvailable());
    EXPECT_FALSE(without.isFBRequestsAvailable());
    std::vector<std::string> errors;
    // Without a backend the listener is called at once with an error, so the game isn't left
    // waiting for a state that never comes.
    without.setFBLoginCB([&](const FBLoginData& d) { errors.push_back(d.error.value_or("")); }, {});
    EXPECT_EQ(errors, std::vector<std::string>{BaseCore::FB_BACKEND_NOT_AVAILABLE});
    // The refusal is made locally: not even the initial state request goes to the native side.
    EXPECT_EQ(without.countSent(NComm::COMP_MISC, Misc::MISC_FB_COMMAND), 0u);
}

TEST_F(FacebookTest, AskToSignInWhileSuppressedIsDeliveredOnceWhenLifted) {
    auto& core = facebookCore();
    EXPECT_TRUE(core.isFBRequestsAvailable());
    int asks = 0;
    // The last argument starts the core suppressed, so asks arriving from here on are held back.
    core.setFBLoginCB([](const FBLoginData&) {}, [&] { ++asks; }, true);
    EXPECT_TRUE(core.isFBAskLoginAndRequestDataSuppressed());
    sim(core).simulateFBAskLogin();
    sim(core).simulateFBAskLogin();
    EXPECT_EQ(asks, 0);
    // Lifting the suppression delivers the two held asks as a single call.
    core.suppressFBAskLoginAndRequestData(false);
    EXPECT_EQ(asks, 1);
    // The held ask was used up by the delivery, so neither lifting again nor an explicit check may
    // repeat it.
    core.suppressFBAskLoginAndRequestData(false);
    core.checkOnFBAskLogin();
    EXPECT_EQ(asks, 1);
    sim(core).simulateFBAskLogin();
    EXPECT_EQ(asks, 2) << "not suppressed: at once";
}

TEST_F(FacebookTest, HeldRequestDataGoesToTheManagerAndIsDeletedWhenReleased) {
    auto& core = facebookCore();
    FormService service("/fb_services/fb_requests.php");
    manager(core, service);
    // Suppression must be on before the request arrives, otherwise it would be handed over and
    // deleted immediately.
    core.setFBLoginCB([](const FBLoginData&) {}, [] {}, true);
    core.fbLogin(true, false);
    sim(core).simulateFBIncomingRequest("fb1002", std::nullopt);
    EXPECT_TRUE(incoming.empty());
    // While held, the request stays pending on the simulator's side, so it is not lost before the
    // manager has processed it.
    EXPECT_EQ(sim(core).fbPendingIncomingRequests(), 1u);

    core.suppressFBAskLoginAndRequestData(false);
    EXPECT_EQ(incoming, std::vector<std::string>{"fb1002"});
    EXPECT_EQ(sim(core).fbPendingIncomingRequests(), 0u) << "processed once, then deleted";
}

TEST_F(FacebookTest, CompletedRequestTypesReachTheGameASecondLater) {
    auto& core = facebookCore();
    FormService service("/fb_services/fb_requests.php");
    manager(core, service);
    // A listener is needed for the completed types to get through; it may leave the ask callback
    // empty.
    core.setFBLoginCB([](const FBLoginData&) {}, {});
    sim(core).simulateFBRequestsCompleted("life,axe");
    // The list isn't passed on inside the native callback. The step of 1.2 seconds carries the
    // core past the delay of one second, and "life,axe" then arrives split at the comma.
    EXPECT_TRUE(completedTypes.empty());
    step(1.2f);
    EXPECT_EQ(completedTypes, (std::vector<std::string>{"life", "axe"}));
}

// [SECTION] Invitations, sharing, look-ups

TEST_F(FacebookTest, InviteWithoutTheFriendsPermissionSignsInAgainAndReportsIt) {
    auto& core = facebookCore();
    sim(core).fbSimulation().grantFriendsPermission = false;
    core.setFBLoginCB([](const FBLoginData&) {}, {});
    // Signs in without asking for the friends permission, so the session is valid but not
    // sufficient for an invitation.
    core.fbLogin(false, false);
    ASSERT_TRUE(core.isFBLoggedIn(false, false));
    // Counts all Facebook commands so far, not just sign-ins, so the later difference of one also
    // proves that no invitation was sent.
    const auto loginsBefore = core.countSent(NComm::COMP_MISC, Misc::MISC_FB_COMMAND);

    std::vector<std::string> results;
    core.fbInvite("Join", "Chop with me",
                  [&](bool ok, const std::string& error, const auto&, const auto&, const auto&) {
                      results.push_back((ok ? "ok:" : "fail:") + error);
                  });
    // The invitation turned into a new sign-in. As the permission was refused again, it ends there
    // and no request dialog follows.
    EXPECT_EQ(core.lastSent(NComm::COMP_MISC, Misc::MISC_FB_COMMAND)->arg1, Misc::FB_LOGIN);
    EXPECT_EQ(core.countSent(NComm::COMP_MISC, Misc::MISC_FB_COMMAND), loginsBefore + 1);
    EXPECT_EQ(results, std::vector<std::string>{std::string("fail:") + BaseCore::FB_ALLOW_FRIENDS_PERM});

    // With the permission now granted, the same call signs in again and goes on to send the
    // invitation without further help from the caller.
    sim(core).fbSimulation().grantFriendsPermission = true;
    std::vector<std::string> recipients;
    std::string appId, userId;
    core.fbInvite("Join", "Chop with me",
                  [&](bool ok, const std::string&, const auto& r, const auto& a, const auto& u) {
                      EXPECT_TRUE(ok);
                      recipients = r;
                      appId = a;
                      userId = u;
                  });
    EXPECT_EQ(recipients, (std::vector<std::string>{"fb2001", "fb2002"}));
    EXPECT_EQ(appId, "grove-sim-app");
    EXPECT_EQ(userId, "fb1001");
    const auto* request = core.lastSent(NComm::COMP_MISC, Misc::MISC_FB_COMMAND);
    EXPECT_EQ(request->arg1, Misc::FB_REQUEST);
    // The exact comparison also proves that unused options are left out: there is no "o", "d", "l"
    // or "y" key.
    EXPECT_EQ(request->data, (Json{{"t", "Join"}, {"m", "Chop with me"}, {"f", 1}}));
}

TEST_F(FacebookTest, InviteWhoseSignInFailsReportsNoMessage) {
    auto& core = facebookCore();
    sim(core).fbSimulation().cancelSignIn = true;
    std::vector<std::string> states;
    core.setFBLoginCB([&](const FBLoginData& d) { states.push_back(d.hasLoginError() ? "error" : "other"); }, {});
    std::vector<std::string> results;
    core.fbInvite("t", "m", [&](bool ok, const std::string& error, const auto&, const auto&, const auto&) {
        results.push_back((ok ? "ok:" : "fail:") + error);
    });
    // The text after "fail:" is empty because the cancellation is reported to the sign-in
    // listener; the invitation itself only says that it failed.
    EXPECT_EQ(results, std::vector<std::string>{"fail:"});
    // "other" is the initial signed-out state heard on registration, "error" the cancelled sign-in
    // that the invitation started.
    EXPECT_EQ(states, (std::vector<std::string>{"other", "error"}));
}

TEST_F(FacebookTest, ShareFriendsAndUserDataNeedTheRightSignIn) {
    auto& core = facebookCore();
    auto& misc = core.getMisc();
    std::vector<std::string> log;
    // Nobody is signed in, so these calls must answer their callbacks themselves with false or an
    // empty list. The command count of 0 below shows that the native side is never asked.
    core.fbShare("https://x", [&](bool ok) { log.push_back(ok ? "share" : "no share"); });
    core.fbGetFriends(
        [&](const std::vector<std::string>& ids) { log.push_back("friends " + std::to_string(ids.size())); });
    Achievement noUrl("id1", 100);
    core.fbShare(noUrl, [&](bool ok) { log.push_back(ok ? "ach" : "no ach"); });
    EXPECT_EQ(log, (std::vector<std::string>{"no share", "friends 0", "no ach"}));
    EXPECT_EQ(core.countSent(NComm::COMP_MISC, Misc::MISC_FB_COMMAND), 0u);

    // A registration without callbacks is enough to start the exchange of sign-in states.
    misc.addFBLoginCB({}, {}, {}, {});
    core.fbLogin(true, false);
    log.clear();
    core.fbShare("https://x", [&](bool ok) { log.push_back(ok ? "share" : "no share"); });
    core.fbGetFriends(
        [&](const std::vector<std::string>& ids) { log.push_back("friends " + std::to_string(ids.size())); });
    // The map holds the users that were found. The unknown id is left out and doesn't make the
    // whole look-up fail, so callers must not expect an entry for each id.
    misc.fbGetUserData({"fb1002", "nobody"}, [&](std::optional<std::map<std::string, FBUserData>> users) {
        ASSERT_TRUE(users);
        for (const auto& [id, u] : *users)
            log.push_back(id + "=" + u.name);
    });
    EXPECT_EQ(log, (std::vector<std::string>{"share", "friends 3", "fb1002=Ada Birch"}));
}

TEST_F(FacebookTest, RequestRepliesWithoutSuccessCarryTheError) {
    auto& core = facebookCore();
    auto& misc = core.getMisc();
    std::vector<std::string> errors;
    // Both requests share this callback, which notes "id/error" with "-" for a missing part, so
    // the final list shows how often each was answered.
    auto cb = [&](std::optional<std::string> id, std::vector<std::string>, std::optional<std::string> e) {
        errors.push_back(id.value_or("-") + "/" + e.value_or("-"));
    };
    // Sent before any sign-in, this request fails with the text for unavailable requests and gets
    // no id.
    misc.fbRequest("t", Misc::FB_REQ_TYPE::ASKFOR, "m", std::nullopt, Misc::FB_REQ_FILTER::NONE, std::nullopt, "d", cb);
    misc.addFBLoginCB({}, {}, {}, {});
    misc.fbLogin(true, false);
    misc.fbRequest("t", Misc::FB_REQ_TYPE::ASKFOR, "m", "obj", Misc::FB_REQ_FILTER::APP_USERS,
                   std::vector<std::string>{"fb1003"}, "d", cb);
    // Optional values that are set become "o" and "l". The request type ASKFOR travels as "y" 1
    // and the filter APP_USERS as "f" 2.
    EXPECT_EQ(core.lastSent(NComm::COMP_MISC, Misc::MISC_FB_COMMAND)->data,
              (Json{{"t", "t"}, {"m", "m"}, {"o", "obj"}, {"d", "d"}, {"l", {"fb1003"}}, {"y", 1}, {"f", 2}}));
    // No request is waiting under the id 99, so this reply must reach no callback. Signing out
    // afterwards must not answer the finished request a second time either; the list stays at two
    // entries.
    core.getNComm().onNativeMessage(NComm::COMP_MISC, Misc::R_MISC_FB_COMMAND, 99, Misc::FB_REQUEST, 2, Json());
    misc.fbLogout();
    EXPECT_EQ(errors, (std::vector<std::string>{std::string("-/") + Misc::FB_REQUESTS_NOT_AVAILABLE, "simreq1/-"}));
}

TEST_F(FacebookTest, CompletedAchievementIsReportedToFacebookWithThePublishPermission) {
    auto& core = facebookCore();
    core.getMisc().addFBLoginCB({}, {}, {}, {});
    // Complete and with a Facebook id, but reported before the sign-in, so it is dropped and isn't
    // sent later either.
    core.reportAchievement("a1", std::string("fb_a1"), 100, false, {});
    core.fbLogin(false, true);
    // With the publish permission in place two conditions remain: 50 percent is not complete, and
    // the next call has no Facebook id. Neither is reported.
    core.reportAchievement("a1", std::string("fb_a1"), 50, false, {});
    core.reportAchievement("a1", std::nullopt, 100, false, {});
    // The result speaks for the game services, which are not signed in. Facebook is served
    // independently of them, so "fb_a2" is still reported.
    EXPECT_FALSE(core.reportAchievement("a1", std::string("fb_a2"), 100, false, {})) << "game services not signed in";
    EXPECT_EQ(sim(core).fbReportedAchievements(), std::vector<std::string>{"fb_a2"});
}

// [SECTION] Request manager

TEST_F(FacebookTest, SameFriendAnsweringTwiceIsStoredOnce) {
    auto& core = facebookCore();
    FormService service("/fb_services/fb_requests.php");
    manager(core, service);
    core.setFBLoginCB([](const FBLoginData&) {}, {});
    core.fbLogin(true, false);
    sim(core).simulateFBIncomingRequest("fb1002", "life");
    sim(core).simulateFBIncomingRequest("fb1002", "life");
    sim(core).simulateFBIncomingRequest("fb1003", "life");
    // The game hears all three requests. Duplicates are dropped in the stored answers, not in the
    // delivery.
    EXPECT_EQ(incoming, (std::vector<std::string>{"fb1002", "fb1002", "fb1003"}));
    const auto answers = core.getFBRequestManager().getAnswers();
    EXPECT_EQ(answers.at("life"), (std::vector<std::string>{"fb1002", "fb1003"}));
    // The answers are written to the store as well as kept in memory, in the same form: item text
    // to the list of friends.
    EXPECT_EQ(core.getStorage("fbq").get(FBRequestManager::PREF_REQ_STORAGE, Storage2::Value()),
              (Storage2::Value{{"life", {"fb1002", "fb1003"}}}));
    // The item "life" isn't done yet, so there is nothing to complete at the backend.
    EXPECT_TRUE(service.seen().empty());
}

TEST_F(FacebookTest, AnswersToAnItemAlreadyDoneAreCompletedAtTheBackendNotStored) {
    auto& core = facebookCore();
    FormService service("/fb_services/fb_requests.php");
    // "axe" counts as done from the start, so answers for it are no longer needed by the game.
    manager(core, service, {"axe"});
    core.setFBLoginCB([](const FBLoginData&) {}, {});
    core.fbLogin(true, false);
    auto& misc = core.getMisc();
    // One list: two answers for a done item, one without data.
    core.getNComm().onNativeMessage(NComm::COMP_MISC, Misc::R_MISC_FB_COMMAND, 0, Misc::FB_REQUEST_DATA, 1,
                                    Json{{"l",
                                          {Json{{"i", "r1"}, {"n", "A"}, {"fi", "fb1002"}, {"d", "axe"}},
                                           Json{{"i", "r2"}, {"n", "C"}, {"fi", "fb1004"}},
                                           Json{{"i", "r3"}, {"n", "B"}, {"fi", "fb1003"}, {"d", "axe"}}}}});
    (void)misc;
    EXPECT_EQ(incoming, std::vector<std::string>{"fb1004"}) << "done groups are not handed to the game";
    // The completion is sent over HTTP, so it has to finish before the service's record is read.
    waitWeb();
    const auto seen = service.seen();
    // Both answers for "axe" are grouped into one post, with their senders joined in "p". The
    // entry without data belongs to no item and causes no post.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].fields.at("d"), "axe");
    EXPECT_EQ(seen[0].fields.at("p"), "fb1002,fb1003");
    // Checks the order of the fields in the raw body, which the sorted map in fields can't show.
    EXPECT_EQ(seen[0].order, (std::vector<std::string>{"d", "p", "a", "u", "t"}));
    EXPECT_TRUE(core.getFBRequestManager().getAnswers().empty());
}

TEST_F(FacebookTest, RequestFromFriendsRegistersAtTheBackend) {
    auto& core = facebookCore();
    FormService service("/fb_services/fb_requests.php");
    auto& m = manager(core, service);
    std::vector<bool> results;
    m.requestFromFriends("life", 2, "Help!", "Send me a life", [&](bool ok) { results.push_back(ok); });
    // The refusal comes at once and without a post: the service will have seen one form in all
    // after the second, successful call.
    EXPECT_EQ(results, std::vector<bool>{false}) << "not signed in";
    core.setFBLoginCB([](const FBLoginData&) {}, {});
    core.fbLogin(true, false);
    m.requestFromFriends("life", 2, "Help!", "Send me a life", [&](bool ok) { results.push_back(ok); });
    waitWeb();
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    const auto seen = service.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].order, (std::vector<std::string>{"d", "i", "c", "a", "u", "t"}));
    // "i" lists the friends the request went to and "c" carries the count of 2 passed by the
    // caller.
    EXPECT_EQ(seen[0].fields.at("i"), "fb1002,fb1003,fb1004");
    EXPECT_EQ(seen[0].fields.at("c"), "2");
    EXPECT_EQ(seen[0].fields.at("u"), "fb1001");
    // The token sent along must verify for this app and user, since it is what lets a backend
    // check who is asking.
    EXPECT_TRUE(FBSimToken::verify(FBSimToken::DEFAULT_KEY, seen[0].fields.at("t"), "grove-sim-app", "fb1001",
                                   std::time(nullptr)));

    // The status is 200 but the body is empty. Success depends on the answer's content, so this
    // must be reported as false.
    service.setAnswer([](const FormService::Seen&) { return std::pair<int, std::string>(200, ""); });
    m.requestFromFriends("axe", 1, "Help!", "Send me an axe", [&](bool ok) { results.push_back(ok); });
    waitWeb();
    EXPECT_EQ(results, (std::vector<bool>{false, true, false})) << "an empty answer is a failure";
}

TEST_F(FacebookTest, ThreeCompletedItemsOfWhichTwoSucceedAreGrantedAfterTheThirdAnswer) {
    auto& core = facebookCore();
    FormService service("/fb_services/fb_requests.php");
    std::mutex gateMutex;
    std::condition_variable gateCv;
    bool open = false;
    // Runs on the server's side, outside the lock of FormService and after the form was recorded.
    // So seen() can reach three while the answer for "b" is still held back.
    service.setAnswer([&](const FormService::Seen& s) {
        const auto& d = s.fields.at("d");
        if (d == "b") { // the failing one answers last
            std::unique_lock lock(gateMutex);
            // The limit of ten seconds keeps the server from hanging if the test ends before
            // opening the gate.
            gateCv.wait_for(lock, std::chrono::seconds(10), [&] { return open; });
            return std::pair<int, std::string>(500, "");
        }
        return std::pair<int, std::string>(200, "{\"o\":1}");
    });
    auto& m = manager(core, service);
    // Puts answers in directly, without requests from the simulator. "d" is left out of doneNow
    // below, so it must be neither asked about nor granted.
    m.mergeData({{"a", {"fb1002"}}, {"b", {"fb1003"}}, {"c", {"fb1002", "fb1004"}}, {"d", {"fb1003"}}});
    doneNow = {"a", "b", "c"};
    core.setFBLoginCB([](const FBLoginData&) {}, {});
    core.fbLogin(true, false);
    m.checkCompletedRequests();
    m.checkCompletedRequests(); // while the first check waits: nothing is asked or granted twice
    // Polls for up to two seconds, 100 times 20 ms, until the three posts have arrived. waitWeb
    // can't be used here because it waits for idle requests, and "b" stays open until the gate is
    // released.
    for (int i = 0; i < 100 && service.seen().size() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Gives the successful answers for "a" and "c" a chance to come back, so an early grant would
    // show in the next check.
    step(0.5f);
    EXPECT_TRUE(granted.empty()) << "nothing is granted before every answer is in";
    {
        // The flag is changed under the mutex the waiting handler uses, so the wake-up can't slip
        // in between its test of open and its sleep.
        std::lock_guard lock(gateMutex);
        open = true;
    }
    gateCv.notify_all();
    waitWeb();
    // The order in which the items are granted isn't part of the rule, so it is sorted away before
    // comparing.
    std::sort(granted.begin(), granted.end());
    EXPECT_EQ(granted, (std::vector<std::string>{"a", "c"}));
    // Three posts for two checks: the second check didn't ask again for items whose answers were
    // still outstanding.
    EXPECT_EQ(service.seen().size(), 3u);
    const auto left = m.getAnswers();
    // Granted items are removed from the stored answers, which keeps a later check from granting
    // them again.
    EXPECT_EQ(left.count("a") + left.count("c"), 0u);
    EXPECT_EQ(left.at("b"), std::vector<std::string>{"fb1003"}) << "a failed item waits for a later check";
    EXPECT_EQ(left.at("d"), std::vector<std::string>{"fb1003"});
}

} // namespace
} // namespace grove::test
