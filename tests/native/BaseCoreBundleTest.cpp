// The facade's bundle branch: the initial bundle through the real bundle manager, its progress, its error
// and the retry, on a desktop configured to read bundles from a folder.
#include "FacadeTestSupport.h"

#include "assets/BundleBuilder.h"
#include "native/Other.h"
#include "support/MessageOf.h"

#include <fstream>

namespace grove::test {
namespace {

// Each test gets its own folder of freshly built bundles. The callbacks given to the core write
// into the members at the bottom, which a test examines once settle() has run the pending work.
class BaseCoreBundleTest : public FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        BundleContents main;
        main.name = "mainbundle";
        main.files["locale/en.json"] = "{}";
        BundleContents chars;
        chars.name = "character1";
        chars.variant = "v4k";
        chars.files["atlases/c1.atlas.json"] = "{}";
        chars.dependencies = {"mainbundle"};
        // The copy keeps the name, the file and the dependency, so only the variant tells the two
        // character1 bundles apart.
        BundleContents half = chars;
        half.variant = "v2k";
        writeBundleSet({main, chars, half}, bundles.path(), {"", "hq"});
    }
    // A core from makeCore has no bundle folder. The settings must be in place before init(),
    // because the initial bundle is loaded during initCore.
    FacadeCore& configuredCore() {
        auto& core = makeCore();
        BaseCore::BundleSettings settings;
        settings.folder = bundles.path().string();
        settings.dataFolder = bundles.path().string();
        core.setBundleSettings(settings);
        return core;
    }
    // The callbacks can still run after this function has returned, as in the retry test. The
    // request is therefore captured by value, and core refers to the caller's object, not to a
    // local one.
    void init(FacadeCore& core, std::optional<InitialSceneLoader> request = InitialSceneLoader("mainbundle", {}, {})) {
        core.initCore([&core] { core.events.push_back("initCB"); },
                      [this, request] {
                          ++factoryCalls;
                          return request;
                      },
                      [this](float p, const std::optional<std::string>& error) {
                          // Progress is recorded for failures too, so a failed load leaves an
                          // entry in both lists.
                          progress.push_back(p);
                          if (error)
                              errors.push_back(*error);
                      });
        settle();
    }
    TempDir bundles{"grove-core-bundles"};
    int factoryCalls = 0;
    std::vector<float> progress;
    std::vector<std::string> errors;
};

TEST_F(BaseCoreBundleTest, TheSimulatorWithoutBundlesIgnoresTheInitialRequest) {
    auto& core = makeCore();
    init(core);
    // Without a bundle folder the factory is not even asked, and initialisation still ends exactly
    // once.
    EXPECT_EQ(factoryCalls, 0);
    EXPECT_EQ(initCalls(core), 1);
    EXPECT_FALSE(core.getQualityTag()) << "no request yet";
}

TEST_F(BaseCoreBundleTest, InitialisationEndsOnceTheInitialBundleHasLoadedWithItsProgress) {
    auto& core = configuredCore();
    init(core);
    EXPECT_EQ(factoryCalls, 1);
    EXPECT_EQ(initCalls(core), 1);
    EXPECT_TRUE(core.isInitialSceneDone());
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100.0f);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(core.getQualityTag(), std::string("hq"));
    EXPECT_EQ(messageOf([&] { core.startInitialSceneLoad(); }), "<no exception>") << "a finished load may start again";
}

TEST_F(BaseCoreBundleTest, AFailedLoadReportsMinusOneAndARetryEndsInitialisation) {
    const auto meta = bundles / "ab_data" / "ab_manifest_meta.json";
    const auto kept = bundles / "kept.json";
    // Only the meta file goes away, and before init(), since init() runs the load to its end. The
    // rest of the set stays intact, so renaming the file back is all the retry needs.
    std::filesystem::rename(meta, kept);
    auto& core = configuredCore();
    init(core);
    EXPECT_EQ(initCalls(core), 0) << "initialisation waits for the bundle";
    ASSERT_EQ(errors, (std::vector<std::string>{"Error loading manifest meta data"}));
    EXPECT_EQ(progress.back(), -1.0f);
    std::filesystem::rename(kept, meta);
    core.startInitialSceneLoad();
    // No settle() lies between the two starts, so the first load is still running and the second
    // call must throw. That refusal does not pass through the progress callback, which is why
    // errors still holds one entry at the end.
    EXPECT_EQ(messageOf([&] { core.startInitialSceneLoad(); }), "Initial Scene loading is already in progress");
    settle();
    EXPECT_EQ(initCalls(core), 1);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(BaseCoreBundleTest, NoRequestFromTheFactoryMeansNoBundleAndNoRetry) {
    auto& core = configuredCore();
    // An empty request ends initialisation without a load. A later start has nothing to repeat and
    // throws.
    init(core, std::nullopt);
    EXPECT_EQ(initCalls(core), 1);
    EXPECT_EQ(messageOf([&] { core.startInitialSceneLoad(); }), "No scene bundle requests in initCore callback");
}

TEST_F(BaseCoreBundleTest, TheDefaultVariantAppliesWhenTheRequestNamesNone) {
    auto& core = configuredCore();
    // The settings are read back and changed rather than built anew, so the folders set by
    // configuredCore() survive.
    auto settings = core.getBundleSettings();
    settings.defaultVariant = "v4k";
    core.setBundleSettings(settings);
    init(core, InitialSceneLoader("character1", {}, {}));
    EXPECT_EQ(initCalls(core), 1);
    EXPECT_EQ(core.getAssetBundleManager().getLoader().getDefaultVariant(), std::string("v4k"));
    // The lookup gives the bare name, which fits both v4k and v2k. The default variant decides
    // between them.
    const auto info = core.getAssetBundleManager().getLoader().findBundle("character1");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->getAssetBundleMeta()->variant, std::string("v4k"));
}

TEST_F(BaseCoreBundleTest, OnDemandPacksAreAnsweredByTheSimulator) {
    BundleContents pack;
    pack.name = "extras";
    pack.files["x.json"] = "{}";
    pack.deployType = "d";
    pack.demandMethod = "o";
    pack.tag = "t";
    const auto built = writeBundleSet({pack}, bundles.path(), {});
    const auto packs = bundles / "packs";
    std::filesystem::create_directories(packs);
    // The simulator looks a pack up by name and tag joined with an underscore, here extras_t, so
    // the built file is copied under that name.
    std::filesystem::copy_file(bundles / "ab_data" / built[0].fileName, packs / "extras_t");
    Other::setOnDemandFolder(packs.string());
    auto& core = configuredCore();
    EngineBundle got;
    // The starting text shows in the failure output when the callback never ran; a load without
    // error would leave an empty text.
    std::string error = "none";
    core.getAssetBundleManager().load("extras", {}, {}, nullptr, [&](EngineBundle b, const BundleError& e) {
        got = b;
        error = e.value_or("");
    });
    settle();
    EXPECT_TRUE(got) << error;
    // An unknown name already fails when it is resolved, before a pack is asked for. The last load
    // below resolves and fails one step later, hence the different error.
    core.getAssetBundleManager().load("nothing", {}, {}, nullptr, [&](EngineBundle, const BundleError& e) {
        error = e.value_or("");
    });
    settle();
    EXPECT_EQ(error, "Could not resolve asset bundle");
    // The folder is shared static state, so it is cleared for later tests as well. With the bundle
    // unloaded too, the next load has to ask for the pack again and finds none.
    Other::setOnDemandFolder("");
    core.getAssetBundleManager().unload("extras");
    core.getAssetBundleManager().load("extras", {}, {}, nullptr, [&](EngineBundle, const BundleError& e) {
        error = e.value_or("");
    });
    settle();
    EXPECT_EQ(error, "Could not load resource. No on-demand pack: extras_t");
}

} // namespace
} // namespace grove::test
