/*
 * Drives RatePolicy, which decides whether a rating may be offered, with a recording bridge, a map
 * in place of stored preferences and a clock that stands still. A check sends a request to the
 * misc component, and the test plays the native side by answering the latest request under its id.
 * Depending on that reply the policy reports at once, asks for the package version, or compares
 * the stored rating time with the clock. A later call to rate goes to the native prompt or to the
 * store page, and the preferences are written in the store page case.
 */
#include "NativeTestSupport.h"

#include "native/Misc.h"
#include "native/RatePolicy.h"
#include "native/Store.h"

#include <map>

namespace grove::test {
namespace {

using namespace std::chrono_literals;

// The misc storage as a plain map; the facade backs the same functions with its store.
struct MapPrefs {
    std::map<std::string, std::string> texts;
    std::map<std::string, std::int64_t> longs;
    int commits = 0;
    // The returned functions hold this, so the map must stay in place and outlive the policy. The
    // fixture declares prefs before policy, which destroys them in the right order.
    RatePolicy::Prefs prefs() {
        return {[this](const std::string& k) -> std::optional<std::string> {
                    auto it = texts.find(k);
                    return it == texts.end() ? std::nullopt : std::optional(it->second);
                },
                [this](const std::string& k) -> std::optional<std::int64_t> {
                    auto it = longs.find(k);
                    return it == longs.end() ? std::nullopt : std::optional(it->second);
                },
                [this](const std::string& k, const std::string& v) { texts[k] = v; },
                [this](const std::string& k, std::int64_t v) { longs[k] = v; }, [this] { ++commits; }};
    }
};

class RatePolicyTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        comm = NComm::create<RecordingComm>(nullptr, true);
        policy = std::make_unique<RatePolicy>(comm->getMisc(), comm->getStore(), prefs.prefs());
        policy->setClock([this] { return now; });
    }
    // Answers the last request of the misc component.
    void answer(std::int32_t command, std::int32_t a1, std::int32_t a2, Json d = Json()) {
        // Component 4 is misc. The id is copied from the newest recorded message, so a request
        // must have been sent before this is called.
        comm->onNativeMessage(4, command, comm->sent.back().reqId, a1, a2, d);
    }
    // Only for a check that is answered inside the call, because the callback writes to a local.
    // An empty result means that the policy had to ask the native side.
    std::optional<bool> check() {
        std::optional<bool> result;
        policy->isRateAvailable([&](bool a) { result = a; });
        return result;
    }

    MapPrefs prefs;
    std::unique_ptr<RecordingComm> comm;
    std::unique_ptr<RatePolicy> policy;
    RatePolicy::Clock::time_point now = RatePolicy::Clock::time_point(1'800'000'000s);
};

TEST_F(RatePolicyTest, VersionRuleComparesWithTheRatedVersion) {
    struct Case {
        const char* stored;
        const char* version;
        bool available;
    };
    for (const Case& c : {Case{"2.0", "2.0", false}, Case{"2.0", "2.1", true}, Case{nullptr, "1.0", true}}) {
        // Each case needs a new bridge and policy, since a policy that already knows a rating is
        // available answers without sending a request.
        SetUp();
        if (c.stored)
            prefs.texts[RatePolicy::PREF_RATED_V] = c.stored;
        std::optional<bool> result;
        policy->isRateAvailable([&](bool a) { result = a; });
        answer(Misc::R_MISC_RATE_AVAILABLE, 1, 0, Json{{"m", 1}}); // available, not native, not one time
        ASSERT_EQ(comm->sent.back().command, Misc::MISC_GET_PACKAGE_VERSION);
        answer(Misc::R_MISC_GET_PACKAGE_VERSION, 0, 0, Json{{"v", c.version}});
        EXPECT_EQ(result, c.available) << c.version;
    }
}

TEST_F(RatePolicyTest, TimeRuleNeedsTwentyOneDays) {
    struct Case {
        std::chrono::hours ago;
        bool available;
    };
    // Twenty-one days are 504 hours. 502 falls two hours short, 504 meets the limit exactly and is
    // accepted, and 40 days are 960 hours.
    for (const Case& c : {Case{std::chrono::hours(502), false}, Case{std::chrono::hours(504), true},
                          Case{std::chrono::hours(24 * 40), true}}) {
        SetUp();
        prefs.longs[RatePolicy::PREF_RATED_T] = RatePolicy::toStoredTime(now - c.ago);
        std::optional<bool> result;
        policy->isRateAvailable([&](bool a) { result = a; });
        answer(Misc::R_MISC_RATE_AVAILABLE, 1, 0); // not native, one time
        EXPECT_EQ(result, c.available) << c.ago.count() << " h";
    }
}

TEST_F(RatePolicyTest, StorePageRatingIsRememberedAndOfferedOncePerCheck) {
    std::optional<bool> result;
    policy->isRateAvailable([&](bool a) { result = a; });
    answer(Misc::R_MISC_RATE_AVAILABLE, 1, 0, Json{{"m", 1}});
    answer(Misc::R_MISC_GET_PACKAGE_VERSION, 0, 0, Json{{"v", "3.1"}});
    ASSERT_EQ(result, true);
    const MarketInfo mi(MarketInfo::STORE_PLAY, "a.b");
    policy->rate(mi);
    ASSERT_EQ(comm->sent.back().component, NComm::COMP_STORE);
    EXPECT_EQ(comm->sent.back(), (NativeMessage{2, Store::STORE_PAGE, 0, 0, 0, mi.exported()}));
    EXPECT_EQ(prefs.texts[RatePolicy::PREF_RATED_V], "3.1");
    EXPECT_EQ(RatePolicy::fromStoredTime(prefs.longs[RatePolicy::PREF_RATED_T]), now);
    EXPECT_LT(prefs.longs[RatePolicy::PREF_RATED_T], 0) << "the local-time flag is the top bit";
    // The version and the time are two writes that share one commit.
    EXPECT_EQ(prefs.commits, 1);
    const auto sent = comm->sent.size();
    policy->rate(mi);
    EXPECT_EQ(comm->sent.size(), sent) << "a second prompt needs a new check";
}

TEST_F(RatePolicyTest, NativeRatingStoresNothing) {
    std::optional<bool> result;
    policy->isRateAvailable([&](bool a) { result = a; });
    answer(Misc::R_MISC_RATE_AVAILABLE, 1, 1);
    EXPECT_EQ(result, true);
    // The recording bridge never replies by itself, so a value here can only come from what the
    // policy remembered.
    EXPECT_EQ(check(), true) << "known available: answered without asking";
    policy->rate(MarketInfo(MarketInfo::STORE_PLAY, "a.b"));
    EXPECT_EQ(comm->sent.back().command, Misc::MISC_NATIVE_RATE);
    EXPECT_TRUE(prefs.texts.empty());
    EXPECT_EQ(prefs.commits, 0);
}

TEST_F(RatePolicyTest, AnswerAfterThePolicyIsGoneIsDropped) {
    policy->isRateAvailable([](bool) { FAIL(); });
    // The request is still recorded in comm, so its id can be answered after the policy has been
    // destroyed. The reply must then find no callback to run.
    policy.reset();
    EXPECT_NO_THROW(answer(Misc::R_MISC_RATE_AVAILABLE, 1, 1));
}

} // namespace
} // namespace grove::test
