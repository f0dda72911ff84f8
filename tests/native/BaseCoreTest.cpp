/*
 * Drives a core through start-up, sign-in, consent, pausing and rating, and checks two records:
 * the native messages it sent, in order, and the events its game hooks left behind. Options such
 * as consent, game services and cloud stores are set between makeCore and startInit, because the
 * start-up sequence acts on them. Cloud stores hold back the end of start-up until they have
 * reported. Tests of the plain BaseCore build it directly and destroy the behaviour instance
 * first.
 */
#include "FacadeTestSupport.h"

#include "native/PlatformVariants.h"
#include "support/MessageOf.h"

#include <stdexcept>
#include <utility>

namespace grove::test {
namespace {

using Cmd = std::pair<std::int32_t, std::int32_t>; // (component, command)

// Reduces messages to (component, command) pairs in the order sent. Arguments and data are
// dropped, so the start-up tests can compare a whole sequence with one list and fail on a missing,
// extra or swapped step alike.
std::vector<Cmd> commandsOf(const std::vector<NativeMessage>& messages) {
    std::vector<Cmd> out;
    for (const auto& m : messages)
        out.emplace_back(m.component, m.command);
    return out;
}

const Cmd HARDWARE{NComm::COMP_MISC, Misc::MISC_PLATFORM_HARDWARE};
const Cmd VARIANT{NComm::COMP_MISC, Misc::MISC_GET_PLATFORM_VARIANT};
const Cmd GS_AVAILABLE{NComm::COMP_GAME_LIB, GameLib::IS_AVAILABLE};
const Cmd CLOUD_AVAILABLE{NComm::COMP_GAME_LIB, GameLib::IS_STORAGE_AVAILABLE};
const Cmd DISPLAY{NComm::COMP_MISC, Misc::MISC_CONNECTED_DISPLAY_INFO};
const Cmd INIT_LOGIN{NComm::COMP_GAME_LIB, GameLib::INIT_LOGIN};
const Cmd AUTH{NComm::COMP_GAME_LIB, GameLib::AUTH_USER};
const Cmd LOAD_ACH{NComm::COMP_GAME_LIB, GameLib::LOAD_ACHIEVEMENTS};
const Cmd CONSENT{NComm::COMP_ADS, Ads::REQ_CONSENT};

using BaseCoreTest = FacadeTest;

TEST_F(BaseCoreTest, ConstructionMakesTheBridgeTheMiscStoreAndIsActive) {
    EXPECT_EQ(BaseCore::detectPlatform(), Platform::Other);
    auto& core = makeCore();
    EXPECT_EQ(core.getPlatform(), Platform::Other);
    EXPECT_TRUE(core.isLive());
    EXPECT_FALSE(core.isCoreInitialized());
    EXPECT_EQ(core.getMiscStorage().getName(), BaseCore::MISC_STORAGE_NAME);
    // The one registered store is the misc store, made by the constructor before any initStorage
    // call.
    EXPECT_EQ(core.getEncStorage().size(), 1u);
    EXPECT_EQ(core.getNComm().getCore(), &core);
    EXPECT_EQ(&core.getMisc(), &core.getNComm().getMisc());
    EXPECT_EQ(messageOf([&] { core.getCust(); }), NComm::CUSTOM_COMPONENT_NOT_DEFINED);
    EXPECT_TRUE(core.events.empty()) << "no hook runs before initialisation";
}

TEST_F(BaseCoreTest, RegistryErrors) {
    auto& core = makeCore();
    // "tsl" is registered as a plain store here so that addCloud("tsl") below can collide with it.
    // Plain and cloud stores share one set of names, but the error text tells which kind was
    // already there.
    core.initStorage("tsl", std::string("pw"), false);
    EXPECT_EQ(messageOf([&] { core.initStorage("msk", std::nullopt, false); }), "Storage already exists: msk");
    EXPECT_EQ(messageOf([&] { core.getStorage("nope"); }), "Storage not registered: nope");
    core.addCloud("cl");
    EXPECT_EQ(messageOf([&] { core.addCloud("cl"); }), "Cloud Storage already exists: cl");
    EXPECT_EQ(messageOf([&] { core.addCloud("tsl"); }), "Storage already exists: tsl");
    std::vector<std::string> names;
    for (const auto& [name, store] : core.getEncStorage())
        names.push_back(name);
    // The vector comparison also checks the order, which is the order of registration. Since the
    // rejected duplicates do not appear, a failed call leaves the registry as it was.
    EXPECT_EQ(names, (std::vector<std::string>{"msk", "tsl", "cl"}));
    // Only "cl" counts: a second "cl" and the clash with "tsl" must not raise the number that
    // start-up later waits for.
    EXPECT_EQ(core.cloudStorageCount(), 1u);
}

TEST_F(BaseCoreTest, InitialisationOrderWithoutCloudStores) {
    auto& core = makeCore();
    // With no sign-in and no cloud store to wait for, the end callback has already run once when
    // startInit returns.
    EXPECT_EQ(startInit(core), 1);
    EXPECT_EQ(commandsOf(core.sent),
              (std::vector<Cmd>{HARDWARE, VARIANT, GS_AVAILABLE, CLOUD_AVAILABLE, DISPLAY, CONSENT}));
    EXPECT_TRUE(core.isCoreInitialized());
    EXPECT_TRUE(core.getMiscStorage().isInited());
    ASSERT_TRUE(core.getPlatformCapabilities());
    EXPECT_EQ(*core.getPlatformCapabilities(), PlatformCapabilities());
    EXPECT_FALSE(core.getConnectedDisplayInfo()) << "the simulator reports no external display";
    // The game hears the end first, then exactly one resume.
    EXPECT_EQ(core.events, (std::vector<std::string>{"initCB", "onResume"}));
    EXPECT_EQ(core.getGamesServiceType(), BaseCore::GameService::None) << "game services were not asked for";
}

TEST_F(BaseCoreTest, InitialisationWaitsForSignInAndEveryCloudStore) {
    auto& core = makeCore();
    // Both settings must come before startInit. They add INIT_LOGIN and AUTH to the sequence, and
    // the two cloud stores make the end depend on two reports.
    core.setShouldInitGameServices(1, 3);
    core.addCloud("c1");
    core.addCloud("c2");
    // Zero end calls here, and no CONSENT in the list below: consent is asked after the cloud
    // stores have reported, not before.
    EXPECT_EQ(startInit(core), 0);
    // Silent sign-in finds nobody, the one automatic interactive sign-in fails on the simulator; the
    // cloud stores are then started without a player.
    EXPECT_EQ(commandsOf(core.sent),
              (std::vector<Cmd>{HARDWARE, VARIANT, GS_AVAILABLE, CLOUD_AVAILABLE, DISPLAY, INIT_LOGIN, AUTH}));
    EXPECT_EQ(core.cloudUsers, (std::vector<std::string>{"c1:-", "c2:-"}));
    EXPECT_TRUE(core.hasGameServicesLoginError());

    // One report out of two is not enough. The second one completes the count, sends the consent
    // request and then ends start-up.
    core.cloudLoaded("c1");
    EXPECT_EQ(initCalls(core), 0);
    core.cloudLoaded("c2");
    EXPECT_EQ(initCalls(core), 1);
    EXPECT_EQ(core.sent.back().command, Ads::REQ_CONSENT);
    core.cloudLoaded("c1"); // a third report changes nothing
    EXPECT_EQ(initCalls(core), 1);
    EXPECT_EQ(core.events, (std::vector<std::string>{"initCB", "onResume"}));
    EXPECT_EQ(core.getGamesServiceType(), BaseCore::GameService::Play);
}

TEST_F(BaseCoreTest, RealCloudStoresEndTheStartUpWithTheirFirstData) {
    // Both passes must reach the same end. Without game services the stores learn that there is no
    // player, and with them the failed sign-in leads to the same answer.
    for (const bool gameServices : {false, true}) {
        auto& core = makeCore();
        if (gameServices)
            core.setShouldInitGameServices(1, 3);
        // Unlike the stores added with addCloud, these report their own first data, so this test
        // makes no cloudLoaded call and startInit still returns 1.
        auto& progress = core.initCloudStorage("tsl", std::string("pw"), true, {});
        auto& other = core.initCloudStorage("cst", std::string("pw2"), false, {});
        EXPECT_EQ(messageOf([&] { core.initCloudStorage("tsl", std::nullopt, false, {}); }),
                  "Cloud Storage already exists: tsl");
        EXPECT_EQ(messageOf([&] { core.initCloudStorage("msk", std::nullopt, false, {}); }),
                  "Storage already exists: msk");
        // A cloud store is also found through the general registry, and as the same object, not a
        // copy.
        EXPECT_EQ(&core.getStorage("tsl"), &progress);
        EXPECT_EQ(startInit(core), 1) << "game services " << gameServices;
        // The initial user counts as set even when it is nobody. That is what lets start-up finish
        // without a player, so this flag and getCurrentUser answer different questions.
        EXPECT_TRUE(progress.isInitialUserSet());
        EXPECT_TRUE(other.isInitialUserSet());
        EXPECT_FALSE(progress.getCurrentUser()) << "nobody signed in on the simulator's first run";
        EXPECT_EQ(core.events, (std::vector<std::string>{"initCB", "onResume"}));
        if (gameServices) {
            core.gamesServicesLogin(); // the simulator's second interactive sign-in succeeds
            settle();
            ASSERT_TRUE(progress.getCurrentUser()) << "a later sign-in reaches every cloud store";
            EXPECT_EQ(progress.getCurrentUser()->id, "i12");
            ASSERT_TRUE(other.getCurrentUser());
            EXPECT_EQ(other.getCurrentUser()->id, "i12");
        }
        // The core has to be gone before the next pass makes its own, or the two would share the
        // behaviour instance.
        closeCore();
    }
}

TEST_F(BaseCoreTest, InitCoreTwiceThrowsAndRestartsNothing) {
    auto& core = makeCore();
    startInit(core);
    const auto sentBefore = core.sent.size();
    EXPECT_EQ(messageOf([&] { core.initCore([] {}); }), "initCore already called");
    // Queued work gets its chance to run before the counts are compared, so a restart that only
    // begins later would show up too.
    settle();
    EXPECT_EQ(core.sent.size(), sentBefore);
    EXPECT_EQ(initCalls(core), 1);
}

TEST_F(BaseCoreTest, ConsentIsAskedOnlyWhenWanted) {
    struct Case {
        bool wanted;
        std::size_t requests;
        bool required;
    };
    for (const Case c : {Case{false, 0, false}, Case{true, 1, true}}) {
        auto& core = makeCore();
        // The wish for consent is set before start-up, which reads it once. When false, no request
        // is sent, yet start-up still ends normally.
        core.consent = c.wanted;
        EXPECT_EQ(startInit(core), 1);
        EXPECT_EQ(core.countSent(NComm::COMP_ADS, Ads::REQ_CONSENT), c.requests);
        EXPECT_EQ(core.hasRequestedConsent(), c.wanted);
        EXPECT_EQ(core.requiresConsent(), c.required);
        EXPECT_FALSE(core.getConsentNPA()) << "the simulator answers personalised";
        if (c.wanted) {
            const auto& m = *core.lastSent(NComm::COMP_ADS, Ads::REQ_CONSENT);
            // Comparing the whole object also rules out extra keys beside the policy address "p"
            // and the publisher id "i".
            EXPECT_EQ(m.data, (Json{{"p", "http://127.0.0.1/privacy"}, {"i", "pub-test"}}));
        }
        closeCore();
    }
}

TEST_F(BaseCoreTest, ConsentMisuseAndChange) {
    auto& core = makeCore();
    // Order matters here: a change needs an earlier request, so it throws before start-up.
    // Start-up itself then makes the one allowed request, so asking again throws as well.
    EXPECT_EQ(messageOf([&] { core.changeConsent({}); }), "Consent is not required");
    startInit(core);
    EXPECT_EQ(messageOf([&] { core.requestConsent({}); }), "Consent already requested");

    // The answer names the consent value; only a change of non-personalised reaches the hook.
    struct Case {
        std::int32_t consent;
        bool npa;
        std::vector<std::string> hookCalls;
    };
    // The rows depend on each other, as each starts from the value the row before left. Start-up
    // leaves false, so row one is no change. Row two turns it to true and calls the hook, row
    // three repeats true and stays silent, row four goes back to false and calls the hook again.
    const Case table[] = {
        {Ads::CONSENT_PERSONALIZED, false, {}},
        {Ads::CONSENT_NON_PERSONALIZED, true, {"consent:npa"}},
        {Ads::CONSENT_NON_PERSONALIZED, true, {}},
        {Ads::CONSENT_UNKNOWN, false, {"consent:personalised"}},
    };
    for (const auto& c : table) {
        core.events.clear();
        int answered = 0;
        core.changeConsent([&] { ++answered; });
        // The reply is fed in by hand with the consent value of the row. The caller's callback
        // must run once for every answer, even where the hook stays silent.
        core.answer(NComm::COMP_ADS, Ads::CHANGE_CONSENT, Ads::R_CHANGE_CONSENT, 1, c.consent);
        EXPECT_EQ(answered, 1);
        EXPECT_EQ(core.getConsentNPA(), c.npa) << c.consent;
        EXPECT_EQ(core.events, c.hookCalls) << c.consent;
    }
}

TEST_F(BaseCoreTest, TheBaseCoreHasNoConsentSettings) {
    CoreNativeBehaviour::destroyInstance();
    // Built directly because the core from makeCore brings its own consent settings, seen as
    // "pub-test" above.
    BaseCore bare(false, Platform::Other);
    EXPECT_EQ(messageOf([&] { bare.requestConsent({}); }), "Consent Publisher Id not set!");
    EXPECT_FALSE(bare.hasRequestedConsent()) << "a failed request can be made again once configured";
}

TEST_F(BaseCoreTest, StartUpWithoutConsentSettingsStopsWithAnError) {
    // Capturing has to start before initCore, since the error is written to the log and not thrown
    // to the caller.
    captureLog();
    CoreNativeBehaviour::destroyInstance();
    BaseCore bare(false, Platform::Other);
    bool done = false;
    bare.initCore([&] { done = true; });
    settle();
    EXPECT_FALSE(done);
    // The initialised flag is already true although the end callback never ran. It tells that
    // initialisation got past its core steps, not that start-up is complete.
    EXPECT_TRUE(bare.isCoreInitialized());
    EXPECT_NE(std::find(logLines.begin(), logLines.end(),
                        "BaseCore: start-up stopped before consent: Consent Publisher Id not set!"),
              logLines.end());
}

TEST_F(BaseCoreTest, BackgroundBeforeInitForwardsNothingAndEndsWithoutResume) {
    auto& core = makeCore();
    // Three changes before start-up reach no hook, but the last one is remembered: the core is
    // inactive when start-up ends, so the usual onResume is left out.
    core.setActiveState(false);
    core.setActiveState(true);
    core.setActiveState(false);
    EXPECT_TRUE(core.events.empty());
    startInit(core);
    EXPECT_EQ(core.events, (std::vector<std::string>{"initCB"})) << "inactive at the end: no resume";
    core.setActiveState(true);
    // Repeating the current state is not a change, so the second true adds no event. Three calls
    // give just one onResume and one onPause.
    core.setActiveState(true);
    core.setActiveState(false);
    EXPECT_EQ(core.events, (std::vector<std::string>{"initCB", "onResume", "onPause"}));
}

TEST_F(BaseCoreTest, DriverForwardsPauseFocusAndQuit) {
    auto& core = makeCore();
    startInit(core);
    core.events.clear();
    auto* bh = CoreNativeBehaviour::instance();
    ASSERT_NE(bh, nullptr);
    // Losing focus counts as a pause and gaining it as a resume. Each of the five calls flips the
    // active state, so each gives one event; the quit pauses the core and also ends its life.
    bh->onApplicationPause(true);
    bh->onApplicationPause(false);
    bh->onApplicationFocus(false);
    bh->onApplicationFocus(true);
    bh->onApplicationQuit();
    EXPECT_EQ(core.events, (std::vector<std::string>{"onPause", "onResume", "onPause", "onResume", "onPause"}));
    EXPECT_FALSE(core.isLive());
}

TEST_F(BaseCoreTest, PlatformQueries) {
    struct Case {
        Platform platform;
        bool standalone, share, quitButton, quitConfirmation, checkResolution, retryLogin, amazon;
    };
    // Without native answers: store variant 0, no TV, not a phone or console.
    const Case table[] = {
        {Platform::iOS, false, true, false, false, false, false, false},
        {Platform::Android, false, true, false, false, false, true, true},
        {Platform::OSX, true, true, false, true, true, false, false},
        {Platform::WSA, false, true, false, false, false, true, false}, // the stand-in plug-in is a touch phone
        {Platform::ThirdParty, false, true, false, false, false, true, false},
        {Platform::Switch, false, true, false, false, false, true, false},
        {Platform::Other, false, true, false, false, false, true, false},
    };
    // These cores are never initialised, so the answers come from the platform alone. Each core is
    // destroyed at the end of its pass, and the next pass clears the behaviour instance before
    // building another.
    for (const auto& c : table) {
        CoreNativeBehaviour::destroyInstance();
        BaseCore core(false, c.platform);
        const auto p = static_cast<int>(c.platform);
        EXPECT_EQ(core.getPlatform(), c.platform);
        EXPECT_EQ(core.isPlatformStandalone(), c.standalone) << p;
        EXPECT_EQ(core.platformHasShareCapability(), c.share) << p;
        EXPECT_EQ(core.mustShowQuitButton(), c.quitButton) << p;
        EXPECT_EQ(core.mustShowQuitConfirmation(), c.quitConfirmation) << p;
        EXPECT_EQ(core.shouldCheckPlatformResolution(), c.checkResolution) << p;
        EXPECT_EQ(core.canTryLoginOnLoginError(), c.retryLogin) << p;
        // The variant passed in matters only on Android. The other platforms answer false for the
        // same argument.
        EXPECT_EQ(core.isVariantAmazon(Misc::PLATFORM_VARIANT_AMAZON), c.amazon) << p;
        EXPECT_FALSE(core.isVariantAmazon(Misc::PLATFORM_VARIANT_PLAY)) << p;
        EXPECT_FALSE(core.isPlatformConsole()) << p;
        EXPECT_FALSE(core.isPlatformWeb()) << p;
        EXPECT_FALSE(core.isPlatformFacebook()) << p;
        EXPECT_FALSE(core.isPlatformTV()) << "pCap is empty before initialisation";
        EXPECT_TRUE(core.shouldQuitOnBack());
        EXPECT_TRUE(core.gamesServicesShouldDisableGameButtons());
        EXPECT_EQ(core.gamesServicesLogoutButtonChangesUser(), c.platform == Platform::WSA) << p;
        EXPECT_EQ(core.getGamesServiceType(), BaseCore::GameService::None) << p;
    }
    // WSA reads its own flags: a desktop shows a quit button and is standalone; a console cannot share.
    CoreNativeBehaviour::destroyInstance();
    BaseCore wsa(false, Platform::WSA);
    // The flags are static and changed after the core was built, so the core must read them at
    // each call and not keep a copy.
    WSA::isPhone = false;
    WSA::isTouch = false;
    EXPECT_TRUE(wsa.mustShowQuitButton());
    EXPECT_TRUE(wsa.mustShowQuitConfirmation());
    EXPECT_TRUE(wsa.isPlatformStandalone());
    // Being a console outweighs the rest: phone and touch are still false, which alone made the
    // core standalone a moment ago.
    WSA::isPlatformConsole = true;
    EXPECT_TRUE(wsa.isPlatformConsole());
    EXPECT_FALSE(wsa.platformHasShareCapability());
    EXPECT_FALSE(wsa.isPlatformStandalone());
    // Static flags outlive the test, so they are put back for later ones. EXPECT instead of ASSERT
    // above keeps these lines reachable after a failed check.
    WSA::isPhone = WSA::isTouch = true;
    WSA::isPlatformConsole = false;
}

TEST_F(BaseCoreTest, RatingOnTheSimulatorUsesTheNativePromptOncePerCheck) {
    auto& core = makeCore();
    startInit(core);
    std::vector<bool> available;
    core.isRateAvailable([&](bool a) { available.push_back(a); });
    // The answer must arrive before isRateAvailable returns, as nothing is settled in between.
    EXPECT_EQ(available, std::vector<bool>{true});
    const MarketInfo mi(1, std::string("com.example.game"), std::nullopt, std::nullopt, std::nullopt);
    core.rate(mi);
    core.rate(mi);
    // One availability check allows one prompt. The first rate call uses it up and the second
    // sends nothing.
    EXPECT_EQ(core.countSent(NComm::COMP_MISC, Misc::MISC_NATIVE_RATE), 1u);
    EXPECT_FALSE(core.getMiscStorage().containsKey(RatePolicy::PREF_RATED_V)) << "a native prompt stores nothing";
}

TEST_F(BaseCoreTest, BackActionIsASetting) {
    auto& core = makeCore();
    EXPECT_TRUE(core.isBackActionEnabled());
    core.setBackActionEnabled(false);
    EXPECT_FALSE(core.isBackActionEnabled());
}

} // namespace
} // namespace grove::test
