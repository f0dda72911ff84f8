/*
 * Runs AssetBundleLoader over bundle files baked into a temporary folder and read from disk
 * through BundleTestHost. A test describes its bundles with contents, bakes them, starts one or
 * more requests and pumps the host until the results are in; it then checks the results and what
 * findBundle still knows. The bundles must be baked before the first request, because that is when
 * a loader reads the manifests. Tests that damage, remove or replace baked files do so between
 * requests, mostly with a new loader so that nothing already read can answer.
 */
#include "BundleTestHost.h"

#include "assets/AssetBundleLoader.h"
#include "assets/BundleBuilder.h"
#include "assets/CharacterConfigAsset.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace grove {
namespace {

using test::BundleTestHost;
using test::request;

// The bundle's name is written into its only file, so a test can tell whose asset it was served:
// contents("character1") holds data/character1.json with {"bundle": "character1"}. After the first
// move only s.name still has the text, which is why the lines below read that and not the
// parameter.
BundleContents contents(std::string name, std::vector<std::string> deps = {}, std::optional<std::string> variant = {}) {
    BundleContents s;
    s.name = std::move(name);
    s.variant = std::move(variant);
    s.files["data/" + s.name + ".json"] = R"({"bundle": ")" + s.name + R"("})";
    // The asset path is in mixed case on purpose: the first test asks for it in lower case and
    // must still find it.
    s.assets["assets/Scriptable Objects/Characters/" + s.name + ".asset"] = "data/" + s.name + ".json";
    s.dependencies = std::move(deps);
    return s;
}

// The member order matters. The host is built from dir.path(), so dir has to come first, and as
// members are destroyed in reverse, the folder outlives the host that reads from it. Each loader
// is a local of its test and is gone before either.
class AssetBundleLoaderTest : public ::testing::Test {
protected:
    void write(const std::vector<BundleContents>& contentsList) { built = writeBundleSet(contentsList, dir.path(), {}); }
    // The builder chooses the file names, so they are looked up by full name in what write
    // returned. Before write, or for an unknown name, the result is an empty path.
    std::filesystem::path fileOf(const std::string& fullName) const {
        for (const auto& b : built)
            if (b.fullName == fullName)
                return dir / "ab_data" / b.fileName;
        return {};
    }
    // Truncating keeps the tail of a longer old file from surviving, and a file that was removed
    // is created anew. The stream is a temporary: it is flushed and closed at the end of the
    // statement, before a loader can read the file.
    void overwrite(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    test::TempDir dir{"grove-bundles"};
    std::vector<BuiltBundle> built;
    BundleTestHost host{dir.path().string()};
};

TEST_F(AssetBundleLoaderTest, DependenciesLoadFirstAndTheBundleServesItsAssets) {
    write({contents("mainbundle"), contents("character1", {"mainbundle"})});
    AssetBundleLoader loader(host);
    auto r = request(loader, "character1");
    ASSERT_TRUE(host.pump(loader, [&] { return r->done; }));
    // The message after an assertion is evaluated only when the assertion fails, so the error is
    // dereferenced only when there is one.
    ASSERT_FALSE(r->error) << *r->error;
    ASSERT_TRUE(r->bundle);
    EXPECT_EQ(r->bundle->name(), "character1");
    const auto asset = r->bundle->loadAsset("assets/scriptable objects/characters/character1.asset", AssetRequestKind::Data);
    ASSERT_TRUE(asset);
    EXPECT_EQ(assetAs<CharacterConfigAsset>(asset)->document().at("bundle"), "character1");
    ASSERT_TRUE(loader.findBundle("mainbundle"));
    EXPECT_TRUE(loader.findBundle("mainbundle")->getAssetBundle()) << "the dependency is loaded too";
    EXPECT_TRUE(loader.findBundle("mainbundle")->isHeldBy("character1"));
    // Two participants (the bundle and its dependency), each reporting 100 when its file is in.
    ASSERT_FALSE(r->progress.empty());
    EXPECT_EQ(r->progress.back(), 100);
}

TEST_F(AssetBundleLoaderTest, RequestsWhileLoadingShareOneLoadAndALoadedBundleAnswersAtOnce) {
    write({contents("mainbundle")});
    AssetBundleLoader loader(host);
    std::vector<int> order;
    // Each callback records its own number, negative when it got no bundle. The expected {1, 2}
    // therefore proves both that the two requests succeeded and that they were answered in the
    // order they were made.
    loader.load("mainbundle", {}, {}, nullptr, [&](EngineBundle b, const BundleError&) { order.push_back(b ? 1 : -1); });
    loader.load("mainbundle", {}, {}, nullptr, [&](EngineBundle b, const BundleError&) { order.push_back(b ? 2 : -2); });
    ASSERT_TRUE(host.pump(loader, [&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // The host counts calls to loadBuiltInResource only; the bundle's own file does not pass
    // through it, so the number stays at two whatever else is loaded.
    EXPECT_EQ(host.builtInReads, 2) << "the manifests are read once (meta and dependency manifest)";
    bool atOnce = false;
    // No pump follows, so only a callback made from inside load can set the flag.
    loader.load("mainbundle", {}, {}, nullptr, [&](EngineBundle b, const BundleError&) { atOnce = b != nullptr; });
    EXPECT_TRUE(atOnce) << "before load returns";
}

TEST_F(AssetBundleLoaderTest, HoldersAreCountedAndTheLastReleaseUnloads) {
    write({contents("mainbundle"), contents("character1", {"mainbundle"}), contents("character2", {"mainbundle"})});
    AssetBundleLoader loader(host);
    auto a = request(loader, "character1");
    auto b = request(loader, "character2");
    ASSERT_TRUE(host.pump(loader, [&] { return a->done && b->done; }));
    auto main = loader.findBundle("mainbundle");
    ASSERT_TRUE(main);
    // One holder for each dependant. Nobody asked for mainbundle directly, so there is no third.
    EXPECT_EQ(main->holderCount(), 2u);
    loader.unload("character1", std::nullopt, false);
    EXPECT_FALSE(loader.findBundle("character1"));
    ASSERT_TRUE(loader.findBundle("mainbundle")) << "still held by character2";
    EXPECT_TRUE(loader.findBundle("mainbundle")->getAssetBundle());
    try {
        // Unloading character1 already gave up its hold. A second release in its name has to
        // throw; counting down again would take the bundle away from character2.
        loader.unload("mainbundle", std::string("character1"), false);
        FAIL() << "no throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "'mainbundle' has not been loaded via dep path: character1");
    }
    try {
        // Without a dependency path the call means a direct request, which the message shows as
        // "..". As mainbundle came in only as a dependency, there is no such hold to release.
        loader.unload("mainbundle", std::nullopt, false);
        FAIL() << "no throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "'mainbundle' has not been loaded via dep path: ..");
    }
    loader.unload("character2", std::nullopt, false);
    EXPECT_FALSE(loader.findBundle("character2"));
    EXPECT_FALSE(loader.findBundle("mainbundle")) << "the last holder went";
    // And it loads again afterwards.
    auto again = request(loader, "character2");
    ASSERT_TRUE(host.pump(loader, [&] { return again->done; }));
    EXPECT_TRUE(again->bundle);
}

TEST_F(AssetBundleLoaderTest, IgnoredSelfAndNoneDependencies) {
    auto none = contents("optional");
    // With this deploy type the entry stays known but has no bundle behind it: findBundle returns
    // it, isNone is true, and a bundle that depends on it still loads.
    none.deployType = "n";
    write({contents("mainbundle"), contents("selfish", {"selfish", "mainbundle"}), none, contents("top", {"optional", "mainbundle"})});
    AssetBundleLoader loader(host);
    // The third argument lists the dependencies this request goes without. Of top's two,
    // "optional" has no bundle and "mainbundle" is ignored, so top finishes on its own file alone.
    auto top = request(loader, "top", std::vector<std::string>{"mainbundle"});
    ASSERT_TRUE(host.pump(loader, [&] { return top->done; }));
    ASSERT_FALSE(top->error) << *top->error;
    EXPECT_TRUE(top->bundle);
    EXPECT_TRUE(loader.findBundle("optional")->isNone());
    EXPECT_FALSE(loader.findBundle("mainbundle")->getAssetBundle()) << "ignored: finished with no bundle";

    // Ignored for that request only: a direct request loads it.
    auto main = request(loader, "mainbundle");
    ASSERT_TRUE(host.pump(loader, [&] { return main->done; }));
    EXPECT_TRUE(main->bundle);

    // The loader has to skip the bundle's own name in its dependency list and still load the other
    // one.
    auto selfish = request(loader, "selfish");
    ASSERT_TRUE(host.pump(loader, [&] { return selfish->done; }));
    EXPECT_TRUE(selfish->bundle) << "a bundle that depends on itself does not wait for itself";
}

TEST_F(AssetBundleLoaderTest, ADependencyCycleEndsEveryRequestInItWithAnError) {
    // The cycle is a -> b -> a. Bundle c is outside it but depends on a, so its request runs into
    // the same cycle and must end too.
    write({contents("a", {"b"}), contents("b", {"a"}), contents("c", {"a"})});
    AssetBundleLoader loader(host);
    auto a = request(loader, "a");
    auto c = request(loader, "c");
    // Requests that waited for each other would never be done. The pump's limit turns that into a
    // failed assertion after three seconds instead of a test that hangs.
    ASSERT_TRUE(host.pump(loader, [&] { return a->done && c->done; }, std::chrono::milliseconds(3000)));
    ASSERT_TRUE(a->error);
    EXPECT_NE(a->error->find("Dependency cycle in AssetBundle 'a'"), std::string::npos) << *a->error;
    ASSERT_TRUE(c->error);
    EXPECT_NE(c->error->find("Dependency cycle"), std::string::npos) << *c->error;
}

TEST_F(AssetBundleLoaderTest, FailuresNameTheBundle) {
    write({contents("mainbundle"), contents("character1", {"mainbundle"})});
    {
        AssetBundleLoader loader(host);
        auto r = request(loader, "nothing");
        ASSERT_TRUE(host.pump(loader, [&] { return r->done; }));
        // Comparing the optional with a string checks two things at once, since an absent error is
        // not equal to any text.
        EXPECT_EQ(r->error, std::string("Could not resolve asset bundle"));
    }
    // A damaged dependency fails its dependant with its own error.
    auto bytes = engine::readRegularFile(fileOf("mainbundle").string(), 1 << 20).text;
    // XOR with a nonzero value always changes the byte, and the file keeps its length, so only the
    // content can give the damage away.
    bytes[bytes.size() / 2] ^= 0x55;
    overwrite(fileOf("mainbundle"), bytes);
    {
        AssetBundleLoader loader(host);
        auto r = request(loader, "character1");
        ASSERT_TRUE(host.pump(loader, [&] { return r->done; }));
        EXPECT_EQ(r->error, std::string("Could not load internal AssetBundle 'mainbundle'"));
        EXPECT_FALSE(r->bundle);
        EXPECT_FALSE(loader.findBundle("mainbundle")->getAssetBundle()) << "registered, not loaded";
    }
    // A file that is gone has to give the same message as a damaged one.
    std::filesystem::remove(fileOf("mainbundle"));
    {
        AssetBundleLoader loader(host);
        auto r = request(loader, "mainbundle");
        ASSERT_TRUE(host.pump(loader, [&] { return r->done; }));
        EXPECT_EQ(r->error, std::string("Could not load internal AssetBundle 'mainbundle'"));
    }
}

TEST_F(AssetBundleLoaderTest, ManifestErrorsReachEveryWaitingRequestAndALaterRequestTriesAgain) {
    write({contents("mainbundle")});
    const auto metaFile = dir / "ab_data" / "ab_manifest_meta.json";
    const auto manifestFile = dir / "ab_data" / "ab_manifest";
    // Both originals are kept in memory so that each case can damage the files on disk and have
    // them put back.
    const std::string meta = engine::readRegularFile(metaFile.string(), 1 << 20).text;
    const std::string manifest = engine::readRegularFile(manifestFile.string(), 1 << 20).text;
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string error;
    };
    // The cases follow the order of the work: reading the meta data, reading the dependency
    // manifest, opening it as an archive, and finding the asset inside. The last one is a proper
    // archive that merely lacks the asset, so it gets past the step where "not a zip" fails.
    const Case cases[] = {
        {"meta missing", [&] { std::filesystem::remove(metaFile); }, "Error loading manifest meta data"},
        {"meta empty", [&] { overwrite(metaFile, ""); }, "Error loading manifest meta data"},
        {"manifest missing", [&] { std::filesystem::remove(manifestFile); }, "Error loading manifest bytes"},
        {"manifest not an archive", [&] { overwrite(manifestFile, "not a zip"); }, "Error loading manifest bundle"},
        {"manifest without its asset", [&] { overwrite(manifestFile, writeZipArchive({{"other", "{}"}})); },
         "Error loading manifest bundle asset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        overwrite(metaFile, meta);
        overwrite(manifestFile, manifest);
        c.damage();
        AssetBundleLoader loader(host);
        // Both requests are made before the first pump, and each must be told the error; a loader
        // that answered only one would leave the pump waiting until its limit.
        auto first = request(loader, "mainbundle");
        auto second = request(loader, "mainbundle");
        ASSERT_TRUE(host.pump(loader, [&] { return first->done && second->done; }));
        EXPECT_EQ(first->error, c.error);
        EXPECT_EQ(second->error, c.error);
        // Once the manifests have failed, asking for the tag throws. That differs from a loader
        // that has had no request yet, which answers with no tag.
        EXPECT_THROW(loader.getQualityTag(), std::logic_error);
        // The files are mended but the loader stays the same, so the request below succeeds only
        // if the failure was not kept as the final state.
        overwrite(metaFile, meta);
        overwrite(manifestFile, manifest);
        auto later = request(loader, "mainbundle");
        ASSERT_TRUE(host.pump(loader, [&] { return later->done; }));
        EXPECT_FALSE(later->error) << *later->error;
    }
    {
        // The file reads and parses as JSON, but its entry has no tag. The error then comes from
        // the entry's own check and not from one of the fixed messages above.
        overwrite(metaFile, R"({"mainbundle": {"ltype": "i"}})");
        AssetBundleLoader loader(host);
        auto r = request(loader, "mainbundle");
        ASSERT_TRUE(host.pump(loader, [&] { return r->done; }));
        ASSERT_TRUE(r->error);
        EXPECT_NE(r->error->find("tag"), std::string::npos) << "the lookup's own message: " << *r->error;
    }
}

TEST_F(AssetBundleLoaderTest, QualityTagAndVariantsFromTheBakedSet) {
    auto half = contents("art", {}, "v2k");
    auto full = contents("art", {}, "v4k");
    // Only the v4k bundle has this file, so finding it in the loaded bundle shows which variant
    // was taken.
    full.files["data/full.json"] = "{}";
    // Calls the builder directly because write passes no settings, and here "hq" has to be baked
    // in for getQualityTag to return it.
    built = writeBundleSet({half, full}, dir.path(), {"", "hq"});
    AssetBundleLoader loader(host);
    EXPECT_FALSE(loader.getQualityTag()) << "none before the first request";
    // The request below names no variant. Without this default the first one in name order, v2k,
    // would be picked.
    loader.setDefaults(std::string("v4k"), std::nullopt, std::nullopt);
    auto r = std::make_shared<test::LoadResult>();
    loader.load("art", {}, {}, nullptr, [r](EngineBundle b, const BundleError& e) {
        r->done = true;
        r->bundle = b;
        r->error = e;
    });
    ASSERT_TRUE(host.pump(loader, [&] { return r->done; }));
    ASSERT_TRUE(r->bundle);
    EXPECT_TRUE(r->bundle->contains("data/full.json"));
    EXPECT_EQ(loader.getQualityTag(), std::string("hq"));
}

TEST_F(AssetBundleLoaderTest, OnDemandPacksComeFromTheServiceAndAreReleasedOnUnload) {
    auto pack = contents("extras");
    pack.deployType = "d";
    pack.demandMethod = "o";
    pack.tag = "t1";
    write({pack});
    // The service hands back a folder holding the pack's file.
    const auto packDir = dir / "pack";
    std::filesystem::create_directories(packDir);
    host.platform = Platform::ThirdParty;
    std::string asked;
    // The service answers from inside the call: first a percentage, then the path of the finished
    // file. The pack is copied out of the baked folder so that the loader has to use the path it
    // was handed.
    host.onDemand = [&](const std::string& tag, AssetBundleHost::PercentCB progress, AssetBundleHost::PathCB done) {
        asked = tag;
        progress(50);
        const auto file = fileOf("extras");
        std::filesystem::copy_file(file, packDir / "extras.bundle", std::filesystem::copy_options::overwrite_existing);
        done((packDir / "extras.bundle").string(), "");
    };
    AssetBundleLoader loader(host);
    auto r = request(loader, "extras");
    ASSERT_TRUE(host.pump(loader, [&] { return r->done; }));
    ASSERT_FALSE(r->error) << *r->error;
    EXPECT_TRUE(r->bundle);
    // On this platform the pack is asked for by full name, underscore and tag: "extras" and "t1"
    // give "extras_t1". The release further down must use the same string.
    EXPECT_EQ(asked, "extras_t1");
    // The pack is the only participant, so the service's 50 is passed on unchanged.
    EXPECT_EQ(r->progress.front(), 50);
    loader.unload("extras", std::nullopt, false);
    EXPECT_EQ(host.unloadedPacks, (std::vector<std::string>{"extras_t1"}));

    // The unload above dropped the pack, so the next request must ask the service again; a kept
    // bundle would hide this failure. The service's text ends up behind the loader's own prefix.
    host.onDemand = [](const std::string&, AssetBundleHost::PercentCB, AssetBundleHost::PathCB done) {
        done(std::nullopt, "pack unavailable");
    };
    auto failed = request(loader, "extras");
    ASSERT_TRUE(host.pump(loader, [&] { return failed->done; }));
    EXPECT_EQ(failed->error, std::string("Could not load resource. pack unavailable"));
}

} // namespace
} // namespace grove
