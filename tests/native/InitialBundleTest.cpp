/*
 * Takes the core through start-up to its first content bundle and checks that the init callback is
 * held back until that bundle has loaded. androidCore() installs a source that merely stores each
 * load in loads; the test then finishes it by calling progress and done, and reads the outcome
 * from reports and the count of init calls. A failed load leaves the start waiting until
 * startInitialSceneLoad() is called again. The last test installs no source and so goes through
 * the bundle manager.
 */
#include "FacadeTestSupport.h"

#include "support/MessageOf.h"

#include <chrono>
#include <thread>

namespace grove::test {
namespace {

// The facade's start with the first content bundle, over a test bundle source that the test finishes by hand.
class InitialBundleTest : public FacadeTest {
protected:
    // One load the core has asked for, left open until the test calls done: nullopt means loaded,
    // a text is the error.
    struct Load {
        std::string bundle;
        std::optional<std::string> variant;
        std::function<void(float)> progress;
        std::function<void(std::optional<std::string>)> done;
    };

    // An Android core the test answers for (no TV, no external display), with the bundle source recording loads.
    FacadeCore& androidCore() {
        auto& core = makeCore(Platform::Android);
        core.consent = false;
        core.setInitialBundleSource([this](const InitialSceneLoader& r, auto progress, auto done) {
            loads.push_back({r.assetBundle, r.variant, std::move(progress), std::move(done)});
        });
        core.initCore([&core] { core.events.push_back("initCB"); },
                      [] { return std::optional<InitialSceneLoader>(
                               InitialSceneLoader("mainbundle", std::string("v2k"), std::nullopt, std::nullopt)); },
                      [this](float p, const std::optional<std::string>& e) {
                          // A missing error is stored as an empty text, so {40, ""} is progress
                          // and {-1, text} is a failure.
                          reports.emplace_back(p, e.value_or(""));
                      });
        answerStartUp(core);
        return core;
    }
    // Plays the native side's start-up answers: no TV, no game services, no cloud, no external display.
    void answerStartUp(FacadeCore& core) {
        core.answer(NComm::COMP_MISC, Misc::MISC_PLATFORM_HARDWARE, Misc::R_MISC_PLATFORM_HARDWARE, 2, 2);
        core.answer(NComm::COMP_MISC, Misc::MISC_GET_PLATFORM_VARIANT, Misc::R_MISC_GET_PLATFORM_VARIANT, 1, 1);
        core.answer(NComm::COMP_GAME_LIB, GameLib::IS_AVAILABLE, GameLib::R_IS_AVAILABLE, 2, 0);
        core.answer(NComm::COMP_GAME_LIB, GameLib::IS_STORAGE_AVAILABLE, GameLib::R_IS_STORAGE_AVAILABLE, 2, 0);
        settle();
        core.answer(NComm::COMP_MISC, Misc::MISC_CONNECTED_DISPLAY_INFO, Misc::R_MISC_CONNECTED_DISPLAY_INFO, 2, 0);
    }

    std::vector<Load> loads;
    std::vector<std::pair<float, std::string>> reports;
};

TEST_F(InitialBundleTest, OnTheSimulatorNoBundleIsLoadedAndTheCallbacksAreIgnored) {
    auto& core = makeCore();
    // All three callbacks set this one flag, so a single check shows that none of them ran.
    bool asked = false;
    core.setInitialBundleSource([&](const InitialSceneLoader&, auto, auto) { asked = true; });
    core.initCore([&core] { core.events.push_back("initCB"); },
                  [&] {
                      asked = true;
                      return std::optional<InitialSceneLoader>(InitialSceneLoader("mainbundle", {}, {}));
                  },
                  [&](float, const std::optional<std::string>&) { asked = true; });
    settle();
    EXPECT_EQ(initCalls(core), 1);
    EXPECT_FALSE(asked);
    EXPECT_EQ(messageOf([&] { core.startInitialSceneLoad(); }), BaseCore::NO_SCENE_BUNDLE_REQUEST);
}

TEST_F(InitialBundleTest, InitialisationWaitsForTheBundleWhoseProgressAndErrorsAreReportedAndRetried) {
    auto& core = androidCore();
    ASSERT_EQ(loads.size(), 1u) << "the request is asked for once the core's own set-up is done";
    EXPECT_EQ(loads[0].bundle, "mainbundle");
    EXPECT_EQ(loads[0].variant, std::optional<std::string>("v2k"));
    EXPECT_EQ(initCalls(core), 0) << "the bundle has not loaded yet";
    // A start during a running load is refused and adds no load: after the retry below loads holds
    // 2 entries, not 3.
    EXPECT_EQ(messageOf([&] { core.startInitialSceneLoad(); }), BaseCore::INITIAL_SCENE_ALREADY_LOADING);

    loads[0].progress(40.0f);
    loads[0].done("Could not load AssetBundle 'mainbundle'. Error: timed out");
    EXPECT_EQ(reports, (std::vector<std::pair<float, std::string>>{
                           {40.0f, ""}, {-1.0f, "Could not load AssetBundle 'mainbundle'. Error: timed out"}}));
    EXPECT_EQ(initCalls(core), 0) << "an error waits for the retry";

    // The call that was refused during loading is accepted after the failure. It produces a new
    // entry, so the test continues with loads[1].
    core.startInitialSceneLoad();
    ASSERT_EQ(loads.size(), 2u);
    loads[1].progress(100.0f);
    loads[1].done(std::nullopt);
    EXPECT_EQ(initCalls(core), 1);
    EXPECT_TRUE(core.isInitialSceneDone());
    EXPECT_EQ(reports.back(), (std::pair<float, std::string>{100.0f, ""}));
}

TEST_F(InitialBundleTest, WithoutABundleSourceTheBundleManagerLoadsAndReportsItsError) {
    auto& core = makeCore(Platform::Android);
    core.consent = false;
    std::vector<std::string> errors;
    core.initCore([] {}, [] { return std::optional<InitialSceneLoader>(InitialSceneLoader("mainbundle", {}, {})); },
                  [&](float p, const std::optional<std::string>& e) {
                      // Ordinary progress comes through the same callback; a negative value
                      // together with a text marks the failure.
                      if (p < 0 && e)
                          errors.push_back(*e);
                  });
    answerStartUp(core);
    // This load needs real time as well as frames, so the loop gives it both: up to 200 rounds
    // with at least 10 ms of sleep, about 2 s before the size check fails. It stops at the first
    // error.
    for (int i = 0; i < 200 && errors.empty(); ++i) {
        step(0.1f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(errors.size(), 1u);
    // Android reads the manifest meta with a web request into its streaming assets, which this machine has none of.
    EXPECT_EQ(errors[0], AssetBundleManifestInfo::ERR_META_WWW);
}

} // namespace
} // namespace grove::test
