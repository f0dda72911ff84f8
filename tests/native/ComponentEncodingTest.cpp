/*
 * Pins down the messages that the native components send over the bridge. A table pairs one
 * component call with the message it must produce; each case runs on a new recording bridge, and
 * the single recorded message is compared with the table. The remaining tests cover the ads
 * component, where the outcome depends on state: statuses are fed in through onNativeMessage as if
 * the native side had sent them, and later calls then send, answer locally or refuse.
 */
#include "NativeTestSupport.h"

#include "native/Ads.h"
#include "native/GameLib.h"
#include "native/Misc.h"
#include "native/Network.h"
#include "native/Social.h"
#include "native/Store.h"

#include <functional>

namespace grove::test {
namespace {

// The braces of expected follow the field order of NativeMessage: component, command, request id,
// two integer arguments, data. So {1, 2, 0, 0, 0, NO_DATA} is component 1, command 2, with no
// reply awaited.
struct EncodingCase {
    const char* name;
    // Takes the whole bridge rather than one component, so that a single table can hold the calls
    // of all components.
    std::function<void(NComm&)> call;
    NativeMessage expected; // reqId 1 where the command awaits a reply (first request of its component)
};

// A default Json is null, which does not equal the empty object Json::object(). The table uses
// both: setBadge sends null, while askNotificationPermission and a plain fbLogin send an empty
// object.
const Json NO_DATA;
// Exports as mt 2 and mp "a.b". Those two keys return in the cases that pass a market, with the
// command's own data beside them.
const MarketInfo PLAY_APP(MarketInfo::STORE_PLAY, "a.b");

// Callbacks are passed as {} because only the outgoing message matters. An empty callback does not
// by itself drop the request id: fbShare still sends 1, whereas sendFBCommand without callbacks
// sends 0. A command whose reply is awaited must therefore be listed with 1 even though nobody
// listens here.
std::vector<EncodingCase> cases() {
    using G = GameLib;
    using M = Misc;
    // Some encodings are easy to get wrong. A false flag is not always 0: saveSecure without
    // backup and loadAchievements without images send 2. Notification id 0 goes out as the text
    // "1", while 7 stays "7". The score travels in the data, where 5000000000, too large for 32
    // bits, keeps its value. Absent optional texts leave their key out instead of sending null.
    return {
        // Game services
        {"initLogin",
         [](NComm& c) { c.getGameLib().initLogin({}, G::PHOTO_SIZE_SMALL, 30); },
         {1, 1, 0, 1, 30, NO_DATA}},
        {"authenticateUser", [](NComm& c) { c.getGameLib().authenticateUser(); }, {1, 2, 0, 0, 0, NO_DATA}},
        {"createTurnBasedGame",
         [](NComm& c) {
             // The two player counts become the integer arguments and the rest goes into the data.
             // 4294967295 is the largest unsigned 32-bit value; it must arrive as that number and
             // not as -1, which a signed conversion would make of it.
             c.getGameLib().createTurnBasedGame(2, 4, "hi", 7u, 4294967295u, std::vector<std::string>{"p1"}, {}, {});
         },
         {1, 3, 1, 2, 4, Json{{"gr", 7}, {"ms", 4294967295u}, {"ids", {"p1"}}, {"msg", "hi"}}}},
        {"createTurnBasedGame without ids or message",
         [](NComm& c) { c.getGameLib().createTurnBasedGame(2, 2, std::nullopt, 0u, 0u, std::nullopt, {}, {}); },
         {1, 3, 1, 2, 2, Json{{"gr", 0}, {"ms", 0}}}},
        {"loadTurnBasedGames", [](NComm& c) { c.getGameLib().loadTurnBasedGames({}, {}); }, {1, 4, 1, 0, 0, NO_DATA}},
        {"getPlayerInfo",
         [](NComm& c) {
             // The inner braces of the expected data hold plain strings and not pairs, so Json
             // reads them as the array ["a","b"] and only the outer pair as an object member.
             c.getGameLib().getPlayerInfo({"a", "b"}, G::PHOTO_SIZE_NORMAL, {}, {});
         },
         {1, 5, 1, 2, 0, Json{{"i", {"a", "b"}}}}},
        {"getTBGameData",
         [](NComm& c) { c.getGameLib().getTBGameData("g1", {}, {}); },
         {1, 6, 1, 0, 0, Json{{"i", "g1"}}}},
        {"tbSendMove",
         [](NComm& c) {
             // Move data is binary and JSON has no type for it, so it is sent as base64: the two
             // bytes of "hi" become "aGk=", with one padding sign. The 86400 goes into the data
             // under "t"; both integer arguments stay 0.
             c.getGameLib().tbSendMove("g1", {2, 3}, 86400, "go", Bytes{'h', 'i'}, {}, {});
         },
         {1, 7, 1, 0, 0, Json{{"g", "g1"}, {"n", {2, 3}}, {"t", 86400}, {"md", "aGk="}, {"ms", "go"}}}},
        {"tbEndMatch",
         [](NComm& c) {
             // Three bytes fill four base64 characters exactly, so 1, 2, 3 becomes "AQID" without
             // padding. The message is absent here, and so is its key "ms", which tbSendMove
             // writes when it has one.
             c.getGameLib().tbEndMatch("g1", Bytes{1, 2, 3}, std::nullopt, {1, 2}, {}, {});
         },
         {1, 8, 1, 0, 0, Json{{"g", "g1"}, {"gd", "AQID"}, {"p", {1, 2}}}}},
        {"tbNudge",
         [](NComm& c) { c.getGameLib().tbNudge("g1", {5}, "wake", {}); },
         {1, 9, 1, 0, 0, Json{{"g", "g1"}, {"p", {5}}, {"m", "wake"}}}},
        {"tbRespInvite",
         [](NComm& c) { c.getGameLib().tbRespInvite("g1", true, {}, {}); },
         {1, 10, 1, 1, 0, Json{{"g", "g1"}}}},
        {"rematch", [](NComm& c) { c.getGameLib().rematch("g1", {}, {}); }, {1, 11, 1, 0, 0, Json{{"g", "g1"}}}},
        {"removeGame", [](NComm& c) { c.getGameLib().removeGame("g1", {}, {}); }, {1, 12, 1, 0, 0, Json{{"g", "g1"}}}},
        {"quitOutOfTurn",
         [](NComm& c) { c.getGameLib().quitOutOfTurn("g1", G::PLAYER_OUT_TIE, {}, {}); },
         {1, 13, 1, 3, 0, Json{{"g", "g1"}}}},
        {"loadFriends", [](NComm& c) { c.getGameLib().loadFriends({}, {}); }, {1, 14, 1, 0, 0, NO_DATA}},
        {"friendsRequest",
         [](NComm& c) { c.getGameLib().friendsRequest({"f1"}, {}); },
         {1, 15, 1, 0, 0, Json{{"f", {"f1"}}}}},
        {"setScore",
         [](NComm& c) { c.getGameLib().setScore("lb", 5000000000LL, false); },
         {1, 16, 0, 0, 0, Json{{"l", "lb"}, {"s", 5000000000LL}}}},
        {"setScore legacy",
         [](NComm& c) { c.getGameLib().setScore("lb", 3, true); },
         {1, 16, 0, 0, 0, Json{{"l", "lb"}, {"s", 3}, {"e", ""}}}},
        {"getScoreForLocalPlayer",
         [](NComm& c) { c.getGameLib().getScoreForLocalPlayer("lb", true, {}); },
         {1, 17, 1, 1, 0, Json{{"l", "lb"}}}},
        {"showScores", [](NComm& c) { c.getGameLib().showScores("lb"); }, {1, 18, 0, 0, 0, Json{{"l", "lb"}}}},
        {"loadAchievements without images",
         [](NComm& c) { c.getGameLib().loadAchievements({}, false, 0); },
         {1, 19, 1, 2, 0, NO_DATA}},
        {"getAchievements", [](NComm& c) { c.getGameLib().getAchievements({}, {}); }, {1, 19, 1, 1, 1, NO_DATA}},
        {"reportAchievement",
         [](NComm& c) { c.getGameLib().reportAchievement("a1", 50, true, {}); },
         {1, 20, 1, 1, 0, Json{{"a", "a1"}, {"p", 50}}}},
        {"getFriendsBestScore",
         [](NComm& c) { c.getGameLib().getFriendsBestScore("lb", {}); },
         {1, 21, 1, 0, 0, Json{{"l", "lb"}}}},
        {"showAchievements", [](NComm& c) { c.getGameLib().showAchievements({}); }, {1, 22, 1, 0, 0, NO_DATA}},
        {"logoutUser", [](NComm& c) { c.getGameLib().logoutUser(); }, {1, 23, 0, 0, 0, NO_DATA}},
        {"isAvailable", [](NComm& c) { c.getGameLib().isAvailable({}); }, {1, 24, 1, 0, 0, NO_DATA}},
        {"getScores friends",
         [](NComm& c) { c.getGameLib().getScores("lb", true, 0, 25, {}); },
         {1, 25, 1, 0, 25, Json{{"l", "lb"}, {"f", "f"}}}},
        {"getScores everyone",
         [](NComm& c) { c.getGameLib().getScores("lb", false, 25, 10, {}); },
         {1, 25, 1, 25, 10, Json{{"l", "lb"}, {"f", ""}}}},
        {"loadStorageData",
         [](NComm& c) { c.getGameLib().loadStorageData("tsl", "u1", false, true); },
         {1, 26, 0, 0, 1, Json{{"n", "tsl"}, {"i", "u1"}}}},
        {"setStorageData",
         [](NComm& c) { c.getGameLib().setStorageData("tsl", "DATA", true, 4, "u1", true, {}); },
         {1, 27, 1, 1, 4, Json{{"n", "tsl"}, {"s", "DATA"}, {"u", "u1"}, {"l", 1}}}},
        {"showUserProfile",
         [](NComm& c) { c.getGameLib().showUserProfile("u1"); },
         {1, 28, 0, 0, 0, Json{{"u", "u1"}}}},
        {"isCloudStorageAvailable",
         [](NComm& c) { c.getGameLib().isCloudStorageAvailable({}); },
         {1, 29, 1, 0, 0, NO_DATA}},
        {"sendEvent",
         [](NComm& c) {
             // The two maps stay separate nested objects, texts under "d" and numbers under "m".
             // 2.5 has an exact binary form, so comparing it for equality is sound.
             c.getGameLib().sendEvent("run", Json{{"c", "1"}}, Json{{"s", 2.5}}, 1);
         },
         {1, 30, 0, 1, 0, Json{{"n", "run"}, {"d", {{"c", "1"}}}, {"m", {{"s", 2.5}}}}}},
        {"setPresence",
         [](NComm& c) { c.getGameLib().setPresence(true, "menu", {"t1"}); },
         {1, 31, 0, 1, 0, Json{{"p", "menu"}, {"t", {"t1"}}}}},
        {"cancelGetAchievementsImages",
         [](NComm& c) { c.getGameLib().cancelGetAchievementsImages(); },
         {1, 32, 0, 1, 0, NO_DATA}},
        {"getServerAuth", [](NComm& c) { c.getGameLib().getServerAuth(true, {}); }, {1, 33, 1, 1, 0, NO_DATA}},
        // Misc
        {"checkUpgraded", [](NComm& c) { c.getMisc().checkUpgraded({}); }, {4, 1, 1, 0, 0, NO_DATA}},
        {"showAlert",
         [](NComm& c) { c.getMisc().showAlert("T", "M", "OK", std::nullopt, {}); },
         {4, 2, 1, 0, 0, Json{{"t", "T"}, {"m", "M"}, {"o", "OK"}}}},
        {"getPlatformVariant", [](NComm& c) { c.getMisc().getPlatformVariant({}); }, {4, 3, 1, 0, 0, NO_DATA}},
        {"getPlatformHardware", [](NComm& c) { c.getMisc().getPlatformHardware({}); }, {4, 4, 1, 0, 0, NO_DATA}},
        {"showToast", [](NComm& c) { c.getMisc().showToast("hey"); }, {4, 5, 0, 0, 0, Json{{"t", "hey"}}}},
        {"getPackageVersion", [](NComm& c) { c.getMisc().getPackageVersion({}); }, {4, 6, 1, 0, 0, NO_DATA}},
        {"openUrl", [](NComm& c) { c.getMisc().openUrl("https://x.y"); }, {4, 7, 0, 0, 0, Json{{"u", "https://x.y"}}}},
        {"scheduleNotification id 0",
         [](NComm& c) { c.getMisc().scheduleNotification("T", "D", std::nullopt, 60, 0); },
         {4, 8, 0, 60, 0, Json{{"t", "T"}, {"d", "D"}, {"i", "1"}, {"b", 0}}}},
        {"scheduleNotification id 7 with sound",
         [](NComm& c) { c.getMisc().scheduleNotification("T", "D", "p", 5, 3600, true, 7, 2); },
         {4, 8, 0, 5, 3600, Json{{"t", "T"}, {"d", "D"}, {"p", "p"}, {"i", "7"}, {"b", 2}, {"s", 1}}}},
        {"stopNotification all",
         [](NComm& c) { c.getMisc().stopNotification(std::nullopt); },
         {4, 9, 0, 0, 0, NO_DATA}},
        {"stopNotification empty list",
         [](NComm& c) { c.getMisc().stopNotification(std::vector<std::int32_t>{}); },
         {4, 9, 0, 0, 0, Json{{"i", Json::array()}}}},
        {"stopNotification ids",
         [](NComm& c) {
             // Ids are sent as texts, so 3 and 12 become "3" and "12". The two cases before this
             // one keep "all" and "none" apart: no list gives null data, an empty list gives an
             // empty array. The vector type is spelled out there because a bare {} would make an
             // empty optional, which means all.
             c.getMisc().stopNotification(std::vector<std::int32_t>{3, 12});
         },
         {4, 9, 0, 0, 0, Json{{"i", {"3", "12"}}}}},
        {"loadAssetData",
         [](NComm& c) { c.getMisc().loadAssetData("a.json", true, {}); },
         {4, 10, 1, 1, 0, Json{{"n", "a.json"}}}},
        {"loadOnDemandAsset",
         [](NComm& c) { c.getMisc().loadOnDemandAsset("pack", true, {}, {}); },
         {4, 11, 1, 1, 0, Json{{"t", "pack"}}}},
        {"unloadOnDemandAsset",
         [](NComm& c) { c.getMisc().unloadOnDemandAsset("pack", false); },
         {4, 12, 0, 0, 0, Json{{"t", "pack"}}}},
        {"isRateAvailable", [](NComm& c) { c.getMisc().isRateAvailable({}); }, {4, 14, 1, 0, 0, NO_DATA}},
        {"nativeRate",
         [](NComm& c) { c.getMisc().nativeRate(PLAY_APP); },
         {4, 15, 0, 0, 0, Json{{"mt", 2}, {"mp", "a.b"}}}},
        {"vibrate",
         [](NComm& c) { c.getMisc().vibrate(40, 80, 30, M::VIBRATE_TYPE_HEAVY); },
         {4, 16, 0, 40, 80, Json{{"v", 30}, {"t", 3}}}},
        {"getConnectedDisplayInfo",
         [](NComm& c) { c.getMisc().getConnectedDisplayInfo({}); },
         {4, 17, 1, 0, 0, NO_DATA}},
        {"askNotificationPermission",
         [](NComm& c) { c.getMisc().askNotificationPermission(true, false, false); },
         {4, 18, 0, 1, 0, Json::object()}},
        {"askNotificationPermission remote",
         [](NComm& c) { c.getMisc().askNotificationPermission(false, true, true); },
         {4, 18, 0, 0, 1, Json{{"r", 1}}}},
        {"setBadge", [](NComm& c) { c.getMisc().setBadge(3); }, {4, 19, 0, 3, 0, NO_DATA}},
        {"getNotificationParam", [](NComm& c) { c.getMisc().getNotificationParam({}); }, {4, 20, 1, 0, 0, NO_DATA}},
        {"getReferer", [](NComm& c) { c.getMisc().getReferer({}); }, {4, 21, 1, 0, 0, NO_DATA}},
        {"toggleBackButtonGestures",
         [](NComm& c) { c.getMisc().toggleBackButtonGestures(true); },
         {4, 22, 0, 1, 0, NO_DATA}},
        {"getOpenAppUri", [](NComm& c) { c.getMisc().getOpenAppUri({}); }, {4, 23, 1, 0, 0, NO_DATA}},
        {"saveSecure no backup",
         [](NComm& c) { c.getMisc().saveSecure("k", "v", false, {}); },
         {4, 24, 1, 2, 0, Json{{"k", "k"}, {"v", "v"}}}},
        {"saveSecure backup",
         [](NComm& c) { c.getMisc().saveSecure("k", "v", true, {}); },
         {4, 24, 1, 1, 0, Json{{"k", "k"}, {"v", "v"}}}},
        {"getSecure", [](NComm& c) { c.getMisc().getSecure("k", {}); }, {4, 25, 1, 0, 0, Json{{"k", "k"}}}},
        {"sendFBCommand without callbacks",
         [](NComm& c) { c.getMisc().sendFBCommand(2, 0, Json(), {}); },
         {4, 13, 0, 2, 0, NO_DATA}},
        {"first addFBLoginCB asks for the sign-in state",
         [](NComm& c) { c.getMisc().addFBLoginCB({}, {}, {}, {}); },
         {4, 13, 0, 2, 0, NO_DATA}},
        {"fbLogin with friends", [](NComm& c) { c.getMisc().fbLogin(true, false); }, {4, 13, 0, 3, 1, Json{{"f", 1}}}},
        {"fbLogin with publish", [](NComm& c) { c.getMisc().fbLogin(false, true); }, {4, 13, 0, 3, 1, Json{{"p", 1}}}},
        {"fbLogin plain", [](NComm& c) { c.getMisc().fbLogin(false, false); }, {4, 13, 0, 3, 1, Json::object()}},
        {"fbShare url",
         [](NComm& c) { c.getMisc().fbShare("https://x", std::nullopt, std::nullopt, std::nullopt, {}); },
         {4, 13, 1, 4, 0, Json{{"u", "https://x"}}}},
        {"fbShare open graph",
         [](NComm& c) { c.getMisc().fbShare(std::nullopt, "act", "key", "obj", {}); },
         {4, 13, 1, 4, 0, Json{{"a", "act"}, {"k", "key"}, {"o", "obj"}}}},
        {"fbDeleteRequests",
         [](NComm& c) {
             // The Facebook calls share command 13 and tell themselves apart by the first
             // argument: 2 for the sign-in state, 3 for login, 4 for share, 7 here, 11 for user
             // data and 12 for friends. A new call of this kind needs its own first argument, not
             // a new command.
             c.getMisc().fbDeleteRequests({"r1", "r2"});
         },
         {4, 13, 0, 7, 0, Json{{"l", {"r1", "r2"}}}}},
        {"fbGetUserData",
         [](NComm& c) { c.getMisc().fbGetUserData({"u1"}, {}); },
         {4, 13, 1, 11, 0, Json{{"l", {"u1"}}}}},
        {"fbGetFriends", [](NComm& c) { c.getMisc().fbGetFriends({}); }, {4, 13, 1, 12, 0, NO_DATA}},
        // Ads
        {"showAds", [](NComm& c) { c.getAds().showAds(); }, {5, 1, 0, 0, 0, NO_DATA}},
        {"hideAds", [](NComm& c) { c.getAds().hideAds(); }, {5, 2, 0, 0, 0, NO_DATA}},
        {"loadInterstitial", [](NComm& c) { c.getAds().loadInterstitial(); }, {5, 3, 0, 0, 0, NO_DATA}},
        {"loadReward", [](NComm& c) { c.getAds().loadReward(); }, {5, 5, 0, 0, 0, NO_DATA}},
        {"rewardAdsAvailable", [](NComm& c) { c.getAds().rewardAdsAvailable({}); }, {5, 7, 1, 0, 0, NO_DATA}},
        {"requestConsent",
         [](NComm& c) { c.getAds().requestConsent("pub-1", "https://p", {}); },
         {5, 8, 0, 0, 0, Json{{"p", "https://p"}, {"i", "pub-1"}}}},
        {"changeConsent", [](NComm& c) { c.getAds().changeConsent({}); }, {5, 9, 1, 0, 0, NO_DATA}},
        // Social, store, network
        {"share",
         [](NComm& c) { c.getSocial().share("Play!", PLAY_APP, 1, 2, 3, 4, 5, 6); },
         {3, 1, 0, 0, 0,
          Json{{"ti", "Play!"},
               {"ox", 1},
               {"oy", 2},
               {"oxl", 3},
               {"oyl", 4},
               {"ow", 5},
               {"oh", 6},
               {"mt", 2},
               {"mp", "a.b"}}}},
        {"openStorePage",
         [](NComm& c) { c.getStore().openStorePage(PLAY_APP, true, false, std::nullopt); },
         {2, 1, 0, 0, 1, Json{{"mt", 2}, {"mp", "a.b"}}}},
        {"openStorePage with parameters",
         [](NComm& c) {
             // The two flags cross over: the first one becomes the second integer argument and the
             // second one the first. Here false, true gives 1, 0, and the case above with true,
             // false gives 0, 1. The skipped market text leaves no key, and "prms" appears only
             // when parameters are passed.
             c.getStore().openStorePage(MarketInfo(MarketInfo::STORE_APPLE, "app://", "123", std::nullopt, "o"), false,
                                        true, "action=write-review");
         },
         {2, 1, 0, 1, 0,
          Json{{"mt", 1}, {"mp", "app://"}, {"mi", "123"}, {"mo", "o"}, {"prms", "action=write-review"}}}},
        {"hasInstalledApp",
         [](NComm& c) { c.getStore().hasInstalledApp(PLAY_APP, {}); },
         {2, 11, 1, 0, 0, Json{{"mt", 2}, {"mp", "a.b"}}}},
        {"network isAvailable", [](NComm& c) { c.getNetwork().isAvailable({}); }, {7, 1, 1, 0, 0, NO_DATA}},
        {"startService",
         [](NComm& c) { c.getNetwork().startService("_grove._tcp", 4000, "Room", "g1", {}); },
         {7, 2, 1, 0, 0, Json{{"t", "_grove._tcp"}, {"p", 4000}, {"n", "Room"}, {"g", "g1"}}}},
        {"stopService", [](NComm& c) { c.getNetwork().stopService(); }, {7, 3, 0, 0, 0, NO_DATA}},
        {"startDiscovery",
         [](NComm& c) { c.getNetwork().startDiscovery("_grove._tcp", {}, {}); },
         {7, 4, 1, 0, 0, Json{{"t", "_grove._tcp"}}}},
        {"stopDiscovery", [](NComm& c) { c.getNetwork().stopDiscovery(); }, {7, 5, 0, 0, 0, NO_DATA}},
    };
}

class ComponentEncodingTest : public BridgeTest {};

TEST_F(ComponentEncodingTest, EveryCommandEncodesAsItsMessage) {
    // The table is a temporary, but the range loop keeps it alive until the loop ends, so the
    // reference c stays valid.
    for (const auto& c : cases()) {
        // A new bridge per case is essential. Request ids count up, so on a shared bridge the
        // second awaited call of a component would no longer carry 1. Some calls also depend on
        // what came before: requestConsent throws the second time, and the addFBLoginCB case is
        // about the first registration.
        auto comm = NComm::create<RecordingComm>(nullptr, true);
        c.call(*comm);
        // This has to be an ASSERT because the next line reads the first element. It ends the
        // whole test, so cases after a command that sends nothing, or sends twice, are not run. A
        // wrong message only fails the EXPECT below and the loop goes on.
        ASSERT_EQ(comm->sent.size(), 1u) << c.name;
        const auto& m = comm->sent[0];
        // Both messages are printed in their wire form, so a mismatch shows the differing key or
        // argument directly.
        EXPECT_EQ(m, c.expected) << c.name << ": sent " << NativeWire::encodeReply(m) << " expected "
                                 << NativeWire::encodeReply(c.expected);
    }
}

// With nothing loaded, a show call returns false and must not send a message, which the empty list
// confirms.
TEST_F(ComponentEncodingTest, ShowCommandsNeedSomethingLoaded) {
    auto comm = NComm::create<RecordingComm>(nullptr, true);
    auto& ads = comm->getAds();
    EXPECT_FALSE(ads.showInterstitial());
    EXPECT_FALSE(ads.showReward());
    EXPECT_TRUE(comm->sent.empty());
    // Plays the native side: component 5 reports a status with request id 0, as it answers no
    // request, and first argument 1 for loaded. Both kinds are reported because each has its own
    // flag.
    comm->onNativeMessage(5, Ads::R_INT_AD_STATUS, 0, 1, 0, Json());
    comm->onNativeMessage(5, Ads::R_REWARD_AD_STATUS, 0, 1, 0, Json());
    EXPECT_TRUE(ads.showInterstitial());
    EXPECT_FALSE(ads.showInterstitial()) << "a shown interstitial is consumed";
    EXPECT_TRUE(ads.showReward());
    // Showing uses up the loaded reward ad, just as with the interstitial. Another show needs a
    // new status from the native side.
    EXPECT_FALSE(ads.showReward());
    // Four show calls followed the statuses, but only the two that returned true have sent
    // something. The ASSERT guards the two element reads below.
    ASSERT_EQ(comm->sent.size(), 2u);
    EXPECT_EQ(comm->sent[0].command, Ads::SHOW_INTERSTITIAL);
    EXPECT_EQ(comm->sent[1].command, Ads::SHOW_REWARD);
}

// Covers the shortcut in loadReward: it answers from the known status only when an ad is loaded
// and a listener is set. Otherwise it sends the load command.
TEST_F(ComponentEncodingTest, LoadRewardAnswersAtOnceWhenLoadedAndListened) {
    auto comm = NComm::create<RecordingComm>(nullptr, true);
    auto& ads = comm->getAds();
    comm->onNativeMessage(5, Ads::R_REWARD_AD_STATUS, 0, 1, 0, Json());
    // The ad is already loaded, but nobody would hear a local answer, so the command goes out and
    // the count becomes 1.
    ads.loadReward();
    EXPECT_EQ(comm->sent.size(), 1u) << "no listener: ask again";
    std::vector<bool> heard;
    ads.setRewardAdLoadedCB([&](bool loaded) { heard.push_back(loaded); });
    // Now both conditions hold. The listener is called during loadReward itself, without a round
    // trip, so the count of sent messages stays at 1.
    ads.loadReward();
    EXPECT_EQ(comm->sent.size(), 1u);
    // Exactly one true may have arrived in all, from setting the listener and loading taken
    // together.
    EXPECT_EQ(heard, std::vector<bool>{true});
}

TEST_F(ComponentEncodingTest, SecondConsentRequestThrows) {
    auto comm = NComm::create<RecordingComm>(nullptr, true);
    // The first request stands outside the try block, so an exception from it fails the test
    // instead of passing for the expected one.
    comm->getAds().requestConsent("p", "u", {});
    try {
        comm->getAds().requestConsent("p", "u", {});
        // FAIL records the failure and returns from the test, so reaching this line cannot be
        // mistaken for a throw by the handler below.
        FAIL();
    } catch (const std::exception& e) {
        // what() returns a C string, so the texts are compared; EXPECT_EQ would compare the two
        // pointers.
        EXPECT_STREQ(e.what(), Ads::CONSENT_ALREADY_REQUESTED);
    }
}

} // namespace
} // namespace grove::test
