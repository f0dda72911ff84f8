/*
 * Checks how a core turns its platform into a store target and what its store page request
 * carries. getMarketInfo gets a different value for each parameter, so the result shows which of
 * them the platform used. Platforms without a store must throw instead of returning an empty
 * target. The last test reads the recorded native message, not a return value.
 */
#include "FacadeTestSupport.h"

#include "native/MarketInfo.h"
#include "native/Store.h"

namespace grove::test {
namespace {

using BaseCoreStoreTest = FacadeTest;

TEST_F(BaseCoreStoreTest, MarketInfoOfTheRunningPlatform) {
    struct Case {
        Platform platform;
        MarketInfo expected;
    } cases[] = {
        {Platform::iOS, MarketInfo(MarketInfo::STORE_APPLE, "proto", "ios-id")},
        {Platform::OSX, MarketInfo(MarketInfo::STORE_APPLE, "proto", "osx-id")},
        {Platform::Android, MarketInfo(MarketInfo::STORE_PLAY, "a.b.c")},
        {Platform::WSA, MarketInfo(MarketInfo::STORE_WSA, "proto", "uwp-id")},
    };
    for (const auto& c : cases) {
        auto& core = makeCore(c.platform);
        // With eight different arguments a mix-up shows in the result: OSX must pick "osx-id"
        // beside "proto", Android just "a.b.c".
        EXPECT_EQ(core.getMarketInfo("proto", "ios-id", "osx-id", "a.b.c", "fb-id", "fb-ns", "tz-id", "uwp-id"),
                  c.expected)
            << static_cast<int>(c.platform);
        // The next pass must start with neither this core nor its behaviour instance.
        cores_.clear();
        CoreNativeBehaviour::destroyInstance();
    }
}

TEST_F(BaseCoreStoreTest, NoStoreOnTheSimulatorOrAPlainThirdPartyBuild) {
    for (const Platform p : {Platform::Other, Platform::ThirdParty, Platform::Switch}) {
        auto& core = makeCore(p);
        try {
            core.getMarketInfo("proto", "i", "o", "a", "f", "n", "t", "u");
            ADD_FAILURE() << static_cast<int>(p);
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), BaseCore::UNKNOWN_PLATFORM);
        }
        cores_.clear();
        CoreNativeBehaviour::destroyInstance();
    }
}

TEST_F(BaseCoreStoreTest, OpenStorePageSendsNoUrlParameters) {
    auto& core = makeCore();
    core.openStorePage(true, false, MarketInfo(MarketInfo::STORE_PLAY, "a.b"));
    const NativeMessage* m = core.lastSent(NComm::COMP_STORE, Store::STORE_PAGE);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->arg1, 0); // do not open the installed app
    EXPECT_EQ(m->arg2, 1); // in an embedded window
    EXPECT_EQ(m->data.at("mp"), "a.b");
    // The key itself must be absent; an empty string under it would fail.
    EXPECT_FALSE(m->data.contains("prms"));
}

} // namespace
} // namespace grove::test
