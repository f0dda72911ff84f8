/*
 * Feeds hand-made native replies into the bridge and checks what the game library, misc, ads,
 * network and store components hand to their callbacks. A test registers a callback or makes a
 * request, injects a reply made of component number, command, request number, two integers and
 * JSON data, then looks at what the callback collected. Request numbers count up from 1 within a
 * component, whatever the command, so replies must name them in the order the calls were made.
 * Events that answer no request carry 0. Every test gets a bridge of its own, so counts and
 * listeners do not carry over.
 */
#include "NativeTestSupport.h"

#include "native/Ads.h"
#include "native/GameLib.h"
#include "native/Misc.h"
#include "native/NativeJson.h"
#include "native/Network.h"
#include "native/Store.h"

#include "storage/BGTask.h"

namespace grove::test {
namespace {

class ComponentRepliesTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        comm = NComm::create<RecordingComm>(nullptr, false);
    }
    // Enters the bridge with values that are already decoded, so the text format of a reply plays
    // no part here. Leaving out d passes a JSON null, the form of a reply without data.
    void reply(std::int32_t co, std::int32_t c, std::int32_t r, std::int32_t a1, std::int32_t a2, Json d = Json()) {
        comm->onNativeMessage(co, c, r, a1, a2, d);
    }
    std::unique_ptr<RecordingComm> comm;
};

// Keeps just the id of the previous player, so it can be compared with a plain string; an empty
// optional means no previous player was passed.
struct LoginCall {
    std::int32_t code;
    bool forced;
    std::optional<std::string> previousId;
    bool userInitiated;
};

// Four replies lead to three callbacks: p1 signs in, p1 again only updates the stored user, p2
// replaces p1, and the last reply signs out.
TEST_F(ComponentRepliesTest, SignInChangesAndSamePlayerRefresh) {
    auto& gl = comm->getGameLib();
    std::vector<LoginCall> calls;
    gl.initLogin(
        [&](std::int32_t code, bool forced, std::optional<UserInfo> prev, bool user) {
            calls.push_back({code, forced, prev ? std::optional(prev->id) : std::nullopt, user});
        },
        GameLib::PHOTO_SIZE_NONE, 10);
    reply(1, GameLib::R_LOGIN, 0, 1, 0, Json{{"i", "p1"}, {"n", "Ann"}, {"z", "1"}});
    reply(1, GameLib::R_LOGIN, 0, 1, 0, Json{{"i", "p1"}, {"n", "Ann B"}});
    ASSERT_EQ(calls.size(), 1u) << "a refresh of the same player is silent";
    EXPECT_EQ(gl.getUserInfo()->name, "Ann B");
    // The second integer, 1 here, arrives as the forced flag, and the user being replaced is
    // handed over as the previous one.
    reply(1, GameLib::R_LOGIN, 0, 1, 1, Json{{"i", "p2"}});
    reply(1, GameLib::R_LOGIN, 0, GameLib::LOGIN_NO, 0);
    // Must stop the test on a wrong count, because the checks below index into the vector.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[0].userInitiated);
    EXPECT_FALSE(calls[0].previousId);
    EXPECT_EQ(calls[1].previousId, "p1");
    EXPECT_TRUE(calls[1].forced);
    EXPECT_EQ(calls[2].code, GameLib::LOGIN_NO);
    EXPECT_EQ(calls[2].previousId, "p2");
    EXPECT_FALSE(gl.getUserInfo());
}

// A player record needs its id "i"; the name may be missing and then reads as empty text.
TEST_F(ComponentRepliesTest, PlayerPhotoIsDecodedAndAMissingIdDropsTheReply) {
    auto& gl = comm->getGameLib();
    std::vector<UserInfo> players;
    gl.getPlayerInfo({"a"}, 1, [&](std::vector<UserInfo> p) { players = std::move(p); }, {});
    // The inner braces build a list holding one record. The photo travels as base64 text and must
    // come out as the bytes 1, 2, 3.
    reply(1, GameLib::R_GET_PLAYER_INFO, 1, 1, 0, Json{{"u", {{{"i", "a"}, {"p", "AQID"}, {"u", "http://pic"}}}}});
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].photo, (Bytes{1, 2, 3}));
    EXPECT_EQ(players[0].toString(), "UserInfo, id: a, name: ");
    bool called = false;
    gl.getPlayerInfo({"b"}, 1, [&](std::vector<UserInfo>) { called = true; }, {});
    // The status is the same 1 as in the good reply, so it is the record without "i" alone that
    // keeps the callback from running.
    reply(1, GameLib::R_GET_PLAYER_INFO, 2, 1, 0, Json{{"u", {{{"n", "no id"}}}}});
    EXPECT_FALSE(called);
    EXPECT_EQ(gl.pendingRequests(), 0u) << "the malformed reply used up the request";
}

// Covers the defaults of a record: without "x" the xp reads "--", and without "m" there is no
// image to load. Note that "s" sent as false is expected to come out as secret.
TEST_F(ComponentRepliesTest, AchievementRecords) {
    auto& gl = comm->getGameLib();
    std::optional<std::vector<Achievement>> list;
    gl.loadAchievements([&](auto l) { list = std::move(l); }, false, 0);
    reply(1, GameLib::R_LOAD_ACHIEVEMENTS, 1, 1, 0,
          Json{{"l",
                {{{"i", "a"}, {"p", 5}, {"s", false}}, {{"i", "b"}, {"p", 100}, {"x", "10"}, {"m", "http://img"}}}}});
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_TRUE((*list)[0].isSecret);
    EXPECT_EQ((*list)[0].xp, "--");
    EXPECT_FALSE((*list)[0].canLoadImage());
    EXPECT_EQ((*list)[1].xp, "10");
    EXPECT_TRUE((*list)[1].canLoadImage());
    // The optional tells a callback that never ran from one that ran with empty bytes. With no
    // image address the callback runs before loadImage returns, so no frame is stepped.
    std::optional<Bytes> image;
    (*list)[0].loadImage([&](Bytes b) { image = std::move(b); });
    EXPECT_EQ(image, Bytes{});
    gl.loadAchievements([&](auto l) { list = std::move(l); }, false, 0);
    // Status 2 without data reports the list as absent. The list still holds the two records from
    // before, so the check proves that the callback ran again.
    reply(1, GameLib::R_LOAD_ACHIEVEMENTS, 2, 2, 0);
    EXPECT_FALSE(list);
}

// Image replies carry in their first integer the generation they belong to. Of the five sent, "b"
// is cancelled while decoding and "c" names a generation already cancelled, which leaves "a", "e"
// and "d".
TEST_F(ComponentRepliesTest, AchievementImagesOfOlderGenerationsAreDropped) {
    auto& gl = comm->getGameLib();
    std::vector<std::pair<std::string, Bytes>> images;
    gl.getAchievements({}, [&](std::string id, Bytes b) { images.emplace_back(id, b); });
    // Read after getAchievements, so that it names the generation this call opened.
    const auto first = gl.getAchievementsImagesIndex();
    reply(1, GameLib::R_GET_ACHIEVEMENTS_IMAGES, 0, first, 0, Json{{"i", "a"}, {"d", Json::binary({9})}});
    ASSERT_EQ(images.size(), 1u) << "bytes are delivered at once";
    // Base64 text is decoded in the background and the result returns through the main thread's
    // queue, unlike the ready bytes above. That gap is what lets the cancel below overtake it.
    reply(1, GameLib::R_GET_ACHIEVEMENTS_IMAGES, 0, first, 0, Json{{"i", "b"}, {"d", "AQID"}});
    gl.cancelGetAchievementsImages(); // before the decoded image is back on the main thread
    // Both steps are needed: the first lets the decoding finish, the second runs the frames that
    // would deliver its result. Without them the drop of "b" would not be tested.
    BGTask::waitIdle();
    step(0.3f);
    reply(1, GameLib::R_GET_ACHIEVEMENTS_IMAGES, 0, first, 0, Json{{"i", "c"}, {"d", "AQID"}});
    gl.getAchievements({}, [&](std::string id, Bytes b) { images.emplace_back(id, b); });
    reply(1, GameLib::R_GET_ACHIEVEMENTS_IMAGES, 0, gl.getAchievementsImagesIndex(), 0,
          Json{{"i", "d"}, {"d", "AQID"}});
    // Sent after "d" but delivered before it, since there is nothing to decode; hence the order
    // "e", "d" in the checks.
    reply(1, GameLib::R_GET_ACHIEVEMENTS_IMAGES, 0, gl.getAchievementsImagesIndex(), 0, Json{{"i", "e"}});
    BGTask::waitIdle();
    step(0.3f);
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[1], (std::pair<std::string, Bytes>{"e", {}})) << "no image: delivered at once as none";
    EXPECT_EQ(images[2], (std::pair<std::string, Bytes>{"d", {1, 2, 3}}));
}

// The limits are applied while the reply is read, not when the getters are called: the checks run
// after both limits are back at 0 and still see four statuses and one participant.
TEST_F(ComponentRepliesTest, TurnBasedMatchParticipantsFollowTheLimits) {
    auto& gl = comm->getGameLib();
    const Json match = {{"i", "m1"},
                        {"p", {{{"i", "a"}, {"s", 1}, {"lu", 200}}, {{"i", "b"}, {"s", 2}, {"lu", 50}}}},
                        {"cp", {{"i", "a"}, {"s", 1}}},
                        {"hd", 1},
                        {"cd", 100},
                        {"s", TBGameInfo::MATCH_STATUS_OPEN},
                        {"n", 0}};
    std::vector<TBGameInfo> got;
    // Four are wanted and the match has two, so two places are added. They show up as status 6
    // after the real statuses 1 and 2.
    TBGameInfo::minPlayers = 4;
    gl.rematch("m1", [&](TBGameInfo m) { got.push_back(std::move(m)); }, {});
    reply(1, GameLib::R_TB_REMATCH, 1, 1, 0, match);
    // The limits are static and would leak into other tests, so each goes back to 0 as soon as its
    // reply is read. A maximum of 0 sets no cap, as the first match keeps all its places.
    TBGameInfo::minPlayers = 0;
    TBGameInfo::maxPlayers = 1;
    gl.tbSendMove("m1", {}, 0, std::nullopt, {}, [&](TBGameInfo m) { got.push_back(std::move(m)); }, {});
    reply(1, GameLib::R_TB_SEND_MOVE, 2, 1, 0, match);
    TBGameInfo::maxPlayers = 0;
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].getParticipantsStatus(), (std::vector<std::int32_t>{1, 2, 6, 6}));
    EXPECT_TRUE(got[0].hasMatchData);
    // 200 is the latest stamp in the match: it was created at 100 and its participants were
    // updated at 200 and 50.
    EXPECT_EQ(got[0].getLastUpdate(), TBGameInfo::unixTimeStampToDateTime(200));
    EXPECT_EQ(got[1].participants.size(), 1u);

    std::vector<std::string> events;
    gl.createTurnBasedGame(2, 2, std::nullopt, 0, 0, std::nullopt, {}, [&](GameLib&, GameLib::TBErr e) {
        events.push_back(e == GameLib::TBErr::CANCEL ? "cancel" : "other");
    });
    reply(1, GameLib::R_CREATE_TB_GAME, 3, 7, 0); // unknown status: still pending
    // Answers request 3 a second time, which works only because the unknown status before it did
    // not use the request up.
    reply(1, GameLib::R_CREATE_TB_GAME, 3, GameLib::MATCH_CANCEL, 0);
    gl.tbRespInvite("m1", true, [&](std::optional<TBGameInfo> m) { events.push_back(m ? "match" : "none"); }, {});
    // An accepted reply without a match still runs the callback, with an empty optional, so it is
    // logged as "none".
    reply(1, GameLib::R_TB_RESP_INVITE, 4, 1, 0);
    gl.getTBGameData("m1", [&](Bytes b) { events.push_back(std::to_string(b.size())); }, {});
    reply(1, GameLib::R_GET_TB_GAME_DATA, 5, 1, 0, Json{{"d", "AQID"}});
    EXPECT_EQ(events, (std::vector<std::string>{"cancel", "none", "3"}));
}

// Saved-game messages are matched to a listener by the name in "n", not by a request number. A
// message that comes before its listener is dropped rather than kept, so only one of the three
// data replies is counted.
TEST_F(ComponentRepliesTest, SavedGameDataGoesToTheNamedListener) {
    auto& gl = comm->getGameLib();
    std::vector<StorageData> data;
    std::vector<std::string> conflicts;
    reply(1, GameLib::R_GET_STORAGE_DATA, 0, 1, 3, Json{{"n", "tsl"}, {"i", "u"}}); // no listener yet
    gl.setSavedGameCB(
        "tsl", [&](StorageData d) { data.push_back(d); },
        [&](std::vector<std::string> v, std::string) { conflicts = v; });
    // The integers become the result flag and the index: 1 gives isOK and 3 is passed on as it is.
    reply(1, GameLib::R_GET_STORAGE_DATA, 0, 1, 3, Json{{"n", "tsl"}, {"i", "u"}, {"s", "DATA"}});
    reply(1, GameLib::R_GET_STORAGE_DATA, 0, 1, 3, Json{{"n", "other"}, {"i", "u"}});
    // Goes to the second callback registered under the same name, with the versions listed in "l".
    reply(1, GameLib::R_RESOLVE_STORAGE_CONFLICT, 0, 0, 0, Json{{"n", "tsl"}, {"l", {"v1", "v2"}}, {"i", "u"}});
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].sData, "DATA");
    EXPECT_EQ(data[0].index, 3);
    EXPECT_TRUE(data[0].isOK);
    EXPECT_EQ(conflicts, (std::vector<std::string>{"v1", "v2"}));
}

TEST_F(ComponentRepliesTest, ScoresAndPages) {
    auto& gl = comm->getGameLib();
    std::optional<Score> score;
    bool ok = false;
    gl.getScoreForLocalPlayer("lb", false, [&](std::optional<Score> s, bool o) { score = s, ok = o; });
    // 5000000000 does not fit in 32 bits, so this fails if the score is narrowed on the way. The
    // percent is sent as an integer but read as a floating-point number, and "u" is a number where
    // a text belongs.
    reply(1, GameLib::R_GET_SCORE, 1, 1, 0, Json{{"s", 5000000000LL}, {"r", 2}, {"p", 12}, {"u", 7}});
    ASSERT_TRUE(score);
    EXPECT_EQ(score->score, 5000000000LL);
    EXPECT_EQ(score->percent, 12.0);
    EXPECT_EQ(score->userName, "") << "a value of another kind leaves it empty";
    bool hasMore = false;
    std::optional<std::vector<Score>> page;
    gl.getScores("lb", false, 0, 5, [&](bool o, bool m, auto p) { ok = o, hasMore = m, page = p; });
    // The two integers are read independently: status 2 means failure, yet the 1 after it still
    // reports more pages. No data gives no page rather than an empty one.
    reply(1, GameLib::R_GET_SCORES, 2, 2, 1);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(hasMore);
    EXPECT_FALSE(page);
}

// Starts and ends are counted and only the outer pair is reported. The stray end leaves the count
// at 0, two starts raise it to 2 and two ends bring it back, so the callback sees one true and one
// false.
TEST_F(ComponentRepliesTest, MiscActivityNestsAndPlatformFactsMapFromKeys) {
    auto& misc = comm->getMisc();
    std::vector<bool> activity;
    misc.setActivityCB([&](bool a) { activity.push_back(a); });
    reply(4, Misc::R_MISC_ACTIVITY, 0, 2, 0); // end without start
    reply(4, Misc::R_MISC_ACTIVITY, 0, 1, 0);
    reply(4, Misc::R_MISC_ACTIVITY, 0, 1, 0);
    reply(4, Misc::R_MISC_ACTIVITY, 0, 0, 0);
    reply(4, Misc::R_MISC_ACTIVITY, 0, 0, 0);
    EXPECT_EQ(activity, (std::vector<bool>{true, false}));
    EXPECT_EQ(misc.getActivityCalled(), 0);

    std::optional<PlatformCapabilities> caps;
    misc.getPlatformHardware([&](PlatformCapabilities c) { caps = c; });
    reply(4, Misc::R_MISC_PLATFORM_HARDWARE, 1, 1, 2, Json{{"w", 0}, {"n", false}});
    // Compares the whole value although the data has just two keys, so facts that are not sent are
    // pinned too.
    EXPECT_EQ(caps, PlatformCapabilities(true, true, false, false, false, false, true));
}

// Eight requests give seven log entries, because the display reply without a width runs no
// callback. The replies go by number, so adding a request in the middle means renumbering those
// after it.
TEST_F(ComponentRepliesTest, MiscReplyReaders) {
    auto& misc = comm->getMisc();
    std::vector<std::string> log;
    misc.getConnectedDisplayInfo([&](auto d) { log.push_back(d ? d->toString() : "none"); });
    reply(4, Misc::R_MISC_CONNECTED_DISPLAY_INFO, 1, 1, 0,
          Json{{"w", 1920}, {"h", 1080}, {"r", 60}, {"m", "Acme"}, {"mo", "X"}, {"d", "tv"}});
    misc.getConnectedDisplayInfo([&](auto d) { log.push_back(d ? d->toString() : "none"); });
    reply(4, Misc::R_MISC_CONNECTED_DISPLAY_INFO, 2, 1, 0, Json{{"h", 1080}}); // "w" missing: dropped
    misc.getOpenAppUri([&](auto u) { log.push_back(u.value_or("no uri")); });
    reply(4, Misc::R_MISC_GET_OPEN_URI, 3, 1, 0, Json{{"r", "grove://run?c=2"}});
    misc.getOpenAppUri([&](auto u) { log.push_back(u.value_or("no uri")); });
    // Unlike the display reply above, an unusable text here is still answered: the callback gets
    // an empty optional.
    reply(4, Misc::R_MISC_GET_OPEN_URI, 4, 1, 0, Json{{"r", "not a uri"}});
    misc.getSecure("k", [&](std::string v, bool s) { log.push_back(v + (s ? "|supported" : "|unsupported")); });
    reply(4, Misc::R_MISC_GET_SECURE, 5, 1, 0, Json{{"v", "val"}});
    misc.getSecure("k", [&](std::string v, bool s) { log.push_back(v + (s ? "|supported" : "|unsupported")); });
    // Status 2 means that secure storage is not supported; the value is then empty, which leaves
    // the entry starting at the bar.
    reply(4, Misc::R_MISC_GET_SECURE, 6, 2, 0);
    misc.isRateAvailable([&](bool a, bool n, bool o) { log.push_back(fmt::format("{}{}{}", a, n, o)); });
    reply(4, Misc::R_MISC_RATE_AVAILABLE, 7, 1, 0, Json{{"m", 1}});
    misc.getReferer([&](bool ok, std::string r) { log.push_back(ok ? r : "no referrer"); });
    reply(4, Misc::R_MISC_GET_REFERER, 8, 1, 0, Json{{"r", "utm"}});
    EXPECT_EQ(log,
              (std::vector<std::string>{"1920x1080@60, manufacturer: Acme, model: X, device: tv", "grove://run?c=2",
                                        "no uri", "val|supported", "|unsupported", "truefalsefalse", "utm"}));
}

// Two asset requests are open at once and are told apart by number. A pack load keeps one number
// for its progress and its end, so its listener has to survive several replies.
TEST_F(ComponentRepliesTest, AssetDataAndOnDemandPacks) {
    auto& misc = comm->getMisc();
    Misc::AssetContent text, binary;
    misc.loadAssetData("a.txt", true, [&](Misc::AssetContent c, std::string) { text = std::move(c); });
    misc.loadAssetData("a.bin", false, [&](Misc::AssetContent c, std::string) { binary = std::move(c); });
    reply(4, Misc::R_MISC_LOAD_ASSET_DATA, 1, 1, 0, Json{{"d", "hello"}});
    reply(4, Misc::R_MISC_LOAD_ASSET_DATA, 2, 0, 0, Json{{"d", "AQID"}});
    // std::get throws if the variant holds the other kind, so these lines check the type of the
    // content as well as its value.
    EXPECT_EQ(std::get<std::string>(text), "hello");
    EXPECT_EQ(std::get<Bytes>(binary), (Bytes{1, 2, 3}));

    std::vector<std::int32_t> progress;
    std::string path;
    misc.loadOnDemandAsset(
        "pack", false, [&](std::int32_t p) { progress.push_back(p); }, [&](std::string p, std::string) { path = p; });
    reply(4, Misc::R_MISC_LOAD_ON_DEMAND_ASSET, 3, 1, 40);
    reply(4, Misc::R_MISC_LOAD_ON_DEMAND_ASSET, 3, 1, 90);
    reply(4, Misc::R_MISC_LOAD_ON_DEMAND_ASSET, 99, 1, 90); // no listener: ignored
    // First integer 0 ends the load and carries the path, while 1 reports progress in the second.
    // The end releases the listener, so the 100 sent afterwards is not recorded.
    reply(4, Misc::R_MISC_LOAD_ON_DEMAND_ASSET, 3, 0, 0, Json{{"p", "/packs/pack"}});
    reply(4, Misc::R_MISC_LOAD_ON_DEMAND_ASSET, 3, 1, 100); // after the end
    EXPECT_EQ(progress, (std::vector<std::int32_t>{40, 90}));
    EXPECT_EQ(path, "/packs/pack");
}

TEST_F(ComponentRepliesTest, AdsStatusAndConsent) {
    auto& ads = comm->getAds();
    std::vector<std::string> log;
    ads.setIntAdShowCB([&](bool v) { log.push_back(v ? "int visible" : "int closed"); });
    ads.setRewardAdShowCB([&](bool v, bool c) { log.push_back(fmt::format("reward {} {}", v, c)); });
    reply(5, Ads::R_INT_AD_SHOW_STATUS, 0, 1, 0);
    // First integer 2 means the ad is no longer visible, and the second one fills the other flag,
    // hence "reward false true".
    reply(5, Ads::R_REWARD_AD_SHOW_STATUS, 0, 2, 1);
    reply(5, Ads::R_REQ_CONSENT, 0, 1, 1); // before any request: dropped
    ads.requestConsent(
        "p", "u", [&](bool e, bool r, std::int32_t v) { log.push_back(fmt::format("consent {} {} {}", e, r, v)); });
    // A first integer of -1 is reported as true, false and the consent value unchanged, which
    // prints as 3.
    reply(5, Ads::R_REQ_CONSENT, 0, -1, Ads::CONSENT_UNKNOWN);
    EXPECT_EQ(log, (std::vector<std::string>{"int visible", "reward false true", "consent true false 3"}));
}

// Follows one discovery to its end, then a second one that fails to start. The service start at
// the end has number 3, which shows that the stop commands sent in between take no request number.
TEST_F(ComponentRepliesTest, NetworkDiscoveryListener) {
    auto& net = comm->getNetwork();
    std::vector<std::string> log;
    net.startDiscovery(
        "_t", [&](bool s) { log.push_back(s ? "started" : "failed"); },
        [&](auto info) {
            log.push_back(info ? fmt::format("{} {} {} {}", info->active, info->name, info->address, info->port)
                               : "ended");
        });
    reply(7, Network::R_START_DISCOVERY, 1, 1, 0);
    // First integer 2 reports a service as not active and the second integer is its port.
    reply(7, Network::R_ON_DISCOVERY_SERVICE_DATA, 0, 2, 80, Json{{"n", "Room"}, {"a", "10.0.0.2"}});
    reply(7, Network::R_ON_DISCOVERY_SERVICE_DATA, 0, Network::DISCOVERY_ENDED, 0);
    net.stopDiscovery();
    // The listener is gone after stopDiscovery, so a service found late must not reach the log.
    reply(7, Network::R_ON_DISCOVERY_SERVICE_DATA, 0, 1, 80, Json{{"n", "Late"}, {"a", "x"}});
    // Cleared so that the count below covers only what the second start sends.
    comm->sent.clear();
    net.startDiscovery(
        "_t", [&](bool s) { log.push_back(s ? "started" : "failed"); }, [&](auto) { log.push_back("!"); });
    // A failed start makes the component send a stop by itself, so two messages are expected: the
    // start and then STOP_DISCOVERY.
    reply(7, Network::R_START_DISCOVERY, 2, 2, 0);
    EXPECT_FALSE(net.isDiscovering());
    ASSERT_EQ(comm->sent.size(), 2u);
    EXPECT_EQ(comm->sent[1].command, Network::STOP_DISCOVERY);
    EXPECT_EQ(log, (std::vector<std::string>{"started", "false Room 10.0.0.2 80", "ended", "failed"}));

    // Starts as true so that the false below can come only from the callback.
    bool started = true;
    net.startService("_t", 1, "n", "g", [&](bool s) { started = s; });
    reply(7, Network::R_START_SERVICE, 3, 2, 0);
    EXPECT_FALSE(started);
    EXPECT_EQ(comm->sent.back().command, Network::STOP_SERVICE);
}

TEST_F(ComponentRepliesTest, StoreHasApp) {
    std::optional<bool> installed;
    comm->getStore().hasInstalledApp(MarketInfo(MarketInfo::STORE_PLAY, "x"), [&](bool i) { installed = i; });
    // Has the same request number as the open request, so it also shows that a foreign command
    // does not use that request up.
    reply(2, 5, 1, 1, 0); // other commands are ignored
    reply(2, Store::R_STORE_HAS_APP, 1, 1, 0);
    EXPECT_EQ(installed, true);
}

} // namespace
} // namespace grove::test
