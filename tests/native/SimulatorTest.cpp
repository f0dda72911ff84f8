/*
 * Exercises the simulated native side, Other, through the same components a game would use. Many
 * answers arrive inside the call itself; delayed ones, such as the end of an ad or a consent
 * change, need step() to move game time forward. Some requests fail on their first attempt and
 * succeed later, tracked by counters such as testLogin and testGetScores, so the order of calls
 * decides the result. Other tests check that late replies and late ad closes are harmless once the
 * bridge is gone.
 */
#include "NativeTestSupport.h"

#include "native/Ads.h"
#include "native/GameLib.h"
#include "native/Misc.h"
#include "native/NativeJson.h"
#include "native/Network.h"
#include "native/Other.h"
#include "native/Store.h"

#include "storage/BGTask.h"

namespace grove::test {
namespace {

class SimulatorTest : public BridgeTest {
protected:
    // The base set-up removes any driver left from before, so it has to run before the new bridge
    // is created.
    void SetUp() override {
        BridgeTest::SetUp();
        owned = NComm::initInstance(nullptr, Platform::Other, false);
        // The cast is unchecked and holds only as long as Platform::Other creates an Other.
        sim = static_cast<Other*>(owned.get());
    }
    // Owns the bridge; sim is a plain pointer into it and must not be used after owned.reset(). At
    // the end of a test the driver is destroyed in TearDown, before this member.
    std::unique_ptr<NComm> owned;
    Other* sim = nullptr;
};

TEST_F(SimulatorTest, TestAvatarIsA20By20Png) {
    const Bytes png = base64Decode(Other::getTestAvatar());
    // The checks below read up to index 23. A PNG starts with 8 signature bytes, then 4 for the
    // chunk length and 4 for its type, so the width takes bytes 16 to 19 and the height 20 to 23.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_EQ(png[19], 20); // IHDR width, big-endian
    EXPECT_EQ(png[23], 20); // IHDR height
}

TEST_F(SimulatorTest, FirstInteractiveSignInFailsTheSecondSignsIn) {
    auto& gl = sim->getGameLib();
    std::vector<std::int32_t> codes;
    // The callback stays registered: the two authenticateUser calls below report through it too,
    // so codes grows from LOGIN_NO to 2 for the failure and 1 for the success.
    gl.initLogin([&](std::int32_t code, bool, std::optional<UserInfo>, bool) { codes.push_back(code); }, 0, 10);
    EXPECT_EQ(codes, std::vector<std::int32_t>{GameLib::LOGIN_NO});
    gl.authenticateUser();
    EXPECT_EQ(sim->testLogin, 1);
    EXPECT_EQ(codes.back(), 2);
    gl.authenticateUser();
    EXPECT_EQ(codes.back(), 1);
    ASSERT_TRUE(gl.getUserInfo());
    EXPECT_EQ(gl.getUserInfo()->id, "i12");
    EXPECT_EQ(gl.getUserInfo()->name, "USER NAMEN");
    EXPECT_EQ(gl.getUserInfo()->photo, base64Decode(Other::getTestAvatar()));
}

// One request and its expected page. An entries value of 0 covers both a missing page and an empty
// one; ok tells them apart, and firstName is not compared then.
struct PageCase {
    bool friends;
    std::int32_t skip, limit;
    bool ok, hasMore;
    std::size_t entries;
    std::string firstName;
};

TEST_F(SimulatorTest, ScorePages) {
    // The list has 32 entries. Skipping 25 leaves 7 and nothing further, a limit of 0 returns all
    // 32, and skipping 40 gives an empty page that still counts as success. The two equal friends
    // rows must stay in this order: the first meets the single failure, the second does not.
    const PageCase table[] = {
        {false, 0, 25, true, true, 25, "Kalmet"},  {false, 25, 25, true, false, 7, "test_23"},
        {false, 0, 0, true, false, 32, "Kalmet"},  {false, 31, 1, true, false, 1, "test_29"},
        {false, 40, 5, true, false, 0, ""},        {true, 25, 25, false, false, 0, ""}, // the one friends failure
        {true, 25, 25, true, false, 7, "test_23"}, {true, 0, 1, true, true, 1, "Kalmet"},
    };
    for (const auto& c : table) {
        bool ok = false, hasMore = false;
        std::optional<std::vector<Score>> page;
        // The answer arrives inside the call, so the locals captured by reference are filled
        // before the checks.
        sim->getGameLib().getScores("lb", c.friends, c.skip, c.limit,
                                    [&](bool o, bool m, auto p) { ok = o, hasMore = m, page = std::move(p); });
        const auto label = testing::Message() << "friends " << c.friends << " skip " << c.skip << " limit " << c.limit;
        EXPECT_EQ(ok, c.ok) << label;
        EXPECT_EQ(hasMore, c.hasMore) << label;
        EXPECT_EQ(page ? page->size() : 0u, c.entries) << label;
        if (page && !page->empty()) {
            EXPECT_EQ(page->front().userName, c.firstName) << label;
        }
    }
    // Eight requests, three of them for friends, leave the counter at 1: it moves with the one
    // failure and not with each call.
    EXPECT_EQ(sim->testGetScores, 1);
}

TEST_F(SimulatorTest, LocalPlayerScore) {
    auto& gl = sim->getGameLib();
    std::optional<Score> mine, friends;
    gl.getScoreForLocalPlayer("lb", false, [&](std::optional<Score> s, bool) { mine = s; });
    gl.getScoreForLocalPlayer("lb", true, [&](std::optional<Score> s, bool) { friends = s; });
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->score, 1337);
    EXPECT_EQ(mine->rank, 2);
    EXPECT_EQ(mine->percent, 12.0);
    EXPECT_EQ(mine->userId, "adsjgafdjka");
    EXPECT_FALSE(friends);
}

TEST_F(SimulatorTest, AchievementsWithImagesFailOnceThenDeliverTheImage) {
    auto& gl = sim->getGameLib();
    std::vector<std::string> log;
    const auto onList = [&](std::optional<std::vector<Achievement>> l) {
        log.push_back(l ? std::to_string(l->size()) + " achievements" : "failed");
    };
    // A plain load neither fails nor touches the counter. Of the two getAchievements calls that
    // follow, the first fails and the second delivers the list, which makes testGetAchievements 2.
    gl.loadAchievements(onList, false, 0);
    gl.getAchievements(onList,
                       [&](std::string id, Bytes b) { log.push_back(id + " image " + std::to_string(b.size())); });
    gl.getAchievements(onList,
                       [&](std::string id, Bytes b) { log.push_back(id + " image " + std::to_string(b.size())); });
    // The image is prepared in the background and delivered in a later frame. Waiting for the task
    // comes first; stepping before it is done could find nothing to deliver.
    BGTask::waitIdle();
    step(0.3f);
    EXPECT_EQ(sim->testGetAchievements, 2);
    const auto imageSize = std::to_string(base64Decode(Other::getTestAvatar()).size());
    EXPECT_EQ(log, (std::vector<std::string>{"3 achievements", "failed", "3 achievements", "id2 image " + imageSize}));
}

TEST_F(SimulatorTest, AvailabilityAndCloudStorage) {
    auto& gl = sim->getGameLib();
    std::vector<std::string> log;
    gl.isAvailable([&](bool a) { log.push_back(a ? "services" : "no services"); });
    gl.isCloudStorageAvailable([&](bool a) { log.push_back(a ? "cloud" : "no cloud"); });
    gl.setStorageData("tsl", "x", false, 0, "u", false, [&](bool ok) { log.push_back(ok ? "saved" : "not saved"); });
    gl.setSavedGameCB(
        "tsl", [&](StorageData d) { log.push_back("data " + d.userId + (d.sData.empty() ? " empty" : "")); }, {});
    // The save above was answered with success, yet the data that comes back is empty: the
    // simulator confirms a save without keeping it. The user id is the one passed to this call.
    gl.loadStorageData("tsl", "u7", false, false);
    EXPECT_EQ(log, (std::vector<std::string>{"services", "no cloud", "saved", "data u7 empty"}));
}

TEST_F(SimulatorTest, MiscFacts) {
    auto& misc = sim->getMisc();
    std::vector<std::string> log;
    misc.getPlatformVariant([&](std::int32_t s, std::int32_t g) { log.push_back(fmt::format("variant {} {}", s, g)); });
    misc.getPlatformHardware(
        [&](PlatformCapabilities c) { log.push_back(c == PlatformCapabilities() ? "plain" : "?"); });
    misc.getPackageVersion([&](std::string v) { log.push_back(v); });
    misc.isRateAvailable([&](bool a, bool n, bool o) { log.push_back(fmt::format("rate {} {} {}", a, n, o)); });
    misc.getConnectedDisplayInfo([&](auto d) { log.push_back(d ? "display" : "no display"); });
    misc.getReferer([&](bool ok, std::string) { log.push_back(ok ? "referrer" : "no referrer"); });
    misc.getSecure("k", [&](std::string, bool s) { log.push_back(s ? "secure" : "no secure"); });
    bool alerted = false;
    misc.showAlert("t", "m", std::nullopt, std::nullopt, [&](bool) { alerted = true; });
    bool hasApp = false;
    sim->getStore().hasInstalledApp(MarketInfo(MarketInfo::STORE_PLAY, "x"), [&](bool) { hasApp = true; });
    // Ten seconds of game time give a delayed answer the chance to arrive, so the two false flags
    // below mean no answer and not merely a late one.
    step(10.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"variant 0 0", "plain", "$BONR", "rate true true true", "no display",
                                             "no referrer", "no secure"}));
    EXPECT_FALSE(alerted) << "unlisted commands are never answered";
    EXPECT_FALSE(hasApp);
}

TEST_F(SimulatorTest, RewardedVideoClosesTwoSecondsOfGameTimeLater) {
    auto& ads = sim->getAds();
    std::vector<std::string> log;
    // The first value is visibility, the second whether the reward was earned. "true false" is the
    // ad appearing, "false true" its close after being watched.
    ads.setRewardAdShowCB([&](bool v, bool c) { log.push_back(fmt::format("{} {}", v, c)); });
    ads.loadReward();
    ASSERT_TRUE(ads.hasRewardAd());
    ASSERT_TRUE(ads.showReward());
    EXPECT_EQ(log, std::vector<std::string>{"true false"});
    // Nineteen frames of 0.1 s stop just short of the two seconds; the single frame after them
    // reaches the limit. Together they pin the close to that moment.
    step(1.9f);
    EXPECT_EQ(log.size(), 1u);
    step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"true false", "false true"}));
}

TEST_F(SimulatorTest, InterstitialLoadIsAnsweredAtOnce) {
    auto& ads = sim->getAds();
    ASSERT_FALSE(ads.hasIntAd());
    ads.loadInterstitial();
    EXPECT_TRUE(ads.hasIntAd());
}

// How a shown ad ends, for both kinds, with and without a presenter that puts it on the screen.
enum class Viewer { None, WatchesToEnd, ClosesEarly, Refuses, Throws, ClosesTwice };

// One ad and the way its viewer ends it. Rewarded ads report visibility and completion,
// interstitials visibility alone, hence the two formats of the expected lines.
struct ShownAdCase {
    const char* name;
    bool rewarded;
    Viewer viewer;
    std::vector<std::string> atOnce;  // visibility reports during the show request
    std::vector<std::string> after2s; // all reports two seconds later
};

TEST_F(SimulatorTest, ShownAdsReportVisibleThenTheirClose) {
    // With no presenter the ad ends by itself after two seconds and counts as watched. A presenter
    // that refuses or throws closes it at once without a reward, although the show request still
    // returns true. After a double close the first result stands.
    const ShownAdCase table[] = {
        {"rewarded, nothing seen", true, Viewer::None, {"true false"}, {"true false", "false true"}},
        {"rewarded, watched", true, Viewer::WatchesToEnd, {"true false"}, {"true false", "false true"}},
        {"rewarded, closed early", true, Viewer::ClosesEarly, {"true false"}, {"true false", "false false"}},
        {"rewarded, cannot show", true, Viewer::Refuses, {"true false", "false false"}, {"true false", "false false"}},
        {"rewarded, presenter fails", true, Viewer::Throws, {"true false", "false false"}, {"true false", "false false"}},
        {"rewarded, closed twice", true, Viewer::ClosesTwice, {"true false"}, {"true false", "false true"}},
        {"interstitial, nothing seen", false, Viewer::None, {"true"}, {"true", "false"}},
        {"interstitial, watched", false, Viewer::WatchesToEnd, {"true"}, {"true", "false"}},
        {"interstitial, skipped", false, Viewer::ClosesEarly, {"true"}, {"true", "false"}},
        {"interstitial, cannot show", false, Viewer::Refuses, {"true", "false"}, {"true", "false"}},
    };
    // Every row builds its own bridge and driver, so the fixture's pair has to go first. From here
    // on sim points to nothing valid.
    owned.reset();
    CoreNativeBehaviour::destroyInstance();
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        auto comm = NComm::initInstance(nullptr, Platform::Other, false);
        auto& other = static_cast<Other&>(*comm);
        auto& ads = other.getAds();
        std::vector<std::string> log;
        ads.setRewardAdShowCB([&](bool v, bool done) { log.push_back(fmt::format("{} {}", v, done)); });
        ads.setIntAdShowCB([&](bool v) { log.push_back(fmt::format("{}", v)); });
        // Holds the close callback for as long as the test wants the ad to stay open. It remains
        // empty without a presenter and when the presenter refuses or throws, which is why each
        // use tests it first.
        Other::AdClosed pending;
        std::vector<Other::AdKind> kinds;
        if (c.viewer != Viewer::None)
            other.setAdPresenter([&](Other::AdKind kind, Other::AdClosed closed) {
                kinds.push_back(kind);
                if (c.viewer == Viewer::Throws)
                    throw std::runtime_error("no clip");
                if (c.viewer == Viewer::Refuses)
                    return false;
                pending = std::move(closed);
                return true;
            });
        if (c.rewarded) {
            ads.loadReward();
            ASSERT_TRUE(ads.showReward());
        } else {
            ads.loadInterstitial();
            ASSERT_TRUE(ads.showInterstitial());
        }
        EXPECT_EQ(log, c.atOnce);
        // An early close happens here, halfway through; the others wait for the second step. The
        // extra half second afterwards would bring out a surplus report.
        step(1.0f);
        if (pending && c.viewer == Viewer::ClosesEarly)
            pending(false);
        step(1.0f);
        if (pending && (c.viewer == Viewer::WatchesToEnd || c.viewer == Viewer::ClosesTwice))
            pending(true);
        if (pending && c.viewer == Viewer::ClosesTwice)
            pending(false);
        step(0.5f);
        EXPECT_EQ(log, c.after2s);
        if (c.viewer != Viewer::None) {
            const auto kind = c.rewarded ? Other::AdKind::Rewarded : Other::AdKind::Interstitial;
            EXPECT_EQ(kinds, std::vector<Other::AdKind>{kind});
        }
        // The bridge is destroyed while the test still holds the close callback, as a presenter
        // with a running clip might.
        comm.reset();
        if (pending) {
            EXPECT_NO_THROW(pending(true)) << "a close after the bridge has gone goes nowhere";
        }
        CoreNativeBehaviour::destroyInstance();
    }
}

// setAdPresenter returns a token for its registration. Clearing with the first token after the
// second presenter has taken over changes nothing, so a former owner can clean up late without
// removing its successor.
TEST_F(SimulatorTest, AnOldPresenterClearsOnlyItself) {
    const auto first = sim->setAdPresenter([](Other::AdKind, Other::AdClosed) { return false; });
    const auto second = sim->setAdPresenter([](Other::AdKind, Other::AdClosed) { return false; });
    sim->clearAdPresenter(first);
    EXPECT_TRUE(sim->hasAdPresenter());
    sim->clearAdPresenter(second);
    EXPECT_FALSE(sim->hasAdPresenter());
}

TEST_F(SimulatorTest, ConsentAnswersAtOnceAndChangesLater) {
    auto& ads = sim->getAds();
    std::vector<std::string> log;
    ads.rewardAdsAvailable([&](bool a) { log.push_back(a ? "rewarded" : "none"); });
    ads.requestConsent("p", "u",
                       [&](bool e, bool r, std::int32_t v) { log.push_back(fmt::format("{} {} {}", e, r, v)); });
    ads.changeConsent([&](bool s, std::int32_t v) { log.push_back(fmt::format("changed {} {}", s, v)); });
    // The availability and consent answers are already in; the change is still on its way and
    // needs the two seconds below.
    EXPECT_EQ(log.size(), 2u);
    step(2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"rewarded", "false true 1", "changed false 0"}));
}

TEST_F(SimulatorTest, DelayedReplyAfterTheBridgeIsGoneIsDropped) {
    sim->getAds().changeConsent([](bool, std::int32_t) { FAIL() << "the bridge is gone"; });
    owned.reset();
    // step() asserts that a driver exists, and the old bridge is gone. The new one keeps a driver
    // running, so the time of the delayed reply really passes: 3 s against a delay of at most 2 s.
    auto keepDriver = NComm::create<RecordingComm>(nullptr, false);
    EXPECT_NO_THROW(step(3.0f));
}

// The facade's start-up asks one question after another; on this desktop every answer must come.
TEST_F(SimulatorTest, StartUpQuestionsAreAllAnswered) {
    std::vector<std::string> steps;
    auto& misc = sim->getMisc();
    auto& gl = sim->getGameLib();
    // Each question is asked from inside the answer to the one before, so a missing answer cuts
    // the chain and the last name in steps shows where. No frame is stepped, which means that all
    // six answers must arrive within the calls.
    misc.getPlatformHardware([&](PlatformCapabilities) {
        steps.push_back("hardware");
        misc.getPlatformVariant([&](std::int32_t, std::int32_t) {
            steps.push_back("variant");
            gl.isAvailable([&](bool) {
                steps.push_back("services");
                gl.isCloudStorageAvailable([&](bool) {
                    steps.push_back("cloud");
                    misc.getConnectedDisplayInfo([&](auto) {
                        steps.push_back("display");
                        sim->getAds().requestConsent("p", "u",
                                                     [&](bool, bool, std::int32_t) { steps.push_back("consent"); });
                    });
                });
            });
        });
    });
    EXPECT_EQ(steps, (std::vector<std::string>{"hardware", "variant", "services", "cloud", "display", "consent"}));
}

TEST_F(SimulatorTest, DiscoveryFindsTheTestGame) {
    std::vector<std::string> log;
    sim->getNetwork().startDiscovery(
        "_t", [&](bool s) { log.push_back(s ? "started" : "failed"); },
        [&](std::optional<DiscoveryServiceInfo> info) {
            // The service is optional in this callback, so an absent one is skipped instead of
            // read.
            if (info)
                log.push_back(info->name + " " + info->address + " " + std::to_string(info->port));
        });
    EXPECT_EQ(log, (std::vector<std::string>{"started", "TEST GAME||=|1 192.168.0.255 1337"}));
}

} // namespace
} // namespace grove::test
