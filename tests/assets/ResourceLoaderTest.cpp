/*
 * Runs an asset loader against an in-memory bundle and a bundle source that answer only when a
 * test tells them to, so each test sets the order of events itself. A test delivers or fails a
 * bundle through the source, starts loads, finishes the queued requests and then compares the
 * results with the request lists, counters and cache size. The fixture shares one bundle, one
 * source and the captured log messages between these steps. A load made before the bundle arrives
 * finds nothing, so delivery has to come first wherever an asset is expected.
 */
#include "support/MemoryBundle.h"

#include "assets/CharacterConfigAsset.h"
#include "assets/ResourceLoader.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace grove::test {
namespace {

// A second data type, so that a cached asset can be asked for as something it is not.
class TextAsset final : public DataAsset {
public:
    // Part of the text of the invalid cast error, so a change here also changes the message
    // expected below.
    static constexpr const char* TYPE_NAME = "TextAsset";
    using DataAsset::DataAsset;
    const char* typeName() const override { return TYPE_NAME; }
};

// A component type: requested from a bundle as a template object.
class FigureAsset final : public Asset {
public:
    static constexpr const char* TYPE_NAME = "FigureAsset";
    using Asset::Asset;
    const char* typeName() const override { return TYPE_NAME; }
};

// The given name also becomes the asset's name(), which lets a test tell two assets apart that
// were stored under the same path one after the other, such as "first" and "later".
std::shared_ptr<const CharacterConfigAsset> config(const std::string& name) {
    return std::make_shared<const CharacterConfigAsset>(name, nlohmann::json{{"character", name}});
}

// Must equal what getName makes of "Character3" and "asset", lower-case file name included. The
// fixture stores its asset under this key, and loads by name reach it only while the two agree.
const std::string C3 = "assets/Scriptable Objects/Characters/character3.asset";

class ResourceLoaderTest : public ::testing::Test {
protected:
    ResourceLoaderTest() {
        bundle->assets[C3] = config("first");
        // The sink belongs to the log as a whole and captures this, so it must be replaced before
        // the fixture's members go. The destructor body does that while lines still exists.
        engine::Log::setSink([this](engine::LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
    }
    ~ResourceLoaderTest() override { engine::Log::setSink({}); }

    // A loader outside the simulator whose bundle has arrived.
    ResourceLoader& bundled() {
        // The loader has to be built before the delivery, because its constructor makes the
        // request that the delivery answers. The fixture keeps ownership; a second call would
        // replace the loader and leave the earlier reference dangling.
        loader = std::make_unique<ResourceLoader>(false, &source);
        source.deliver(bundle);
        return *loader;
    }

    std::shared_ptr<MemoryBundle> bundle = std::make_shared<MemoryBundle>();
    // Declared before the loader, which is given its address: members are destroyed in reverse
    // order, so the source outlives the loader.
    MemoryBundleSource source;
    std::unique_ptr<ResourceLoader> loader;
    std::vector<std::string> lines;
};

// Only the name and extension are lowered, while the folder keeps its capitals: "KNIGHT_2" with
// "Asset" ends in "Characters/knight_2.asset".
TEST(ResourceLoaderName, IsTheCharacterFolderWithTheNameAndExtensionInLowerCase) {
    const struct {
        const char* name;
        const char* extension;
        const char* path;
    } cases[] = {
        {"Character3", "asset", "assets/Scriptable Objects/Characters/character3.asset"},
        {"KNIGHT_2", "Asset", "assets/Scriptable Objects/Characters/knight_2.asset"},
        {"character1", "json", "assets/Scriptable Objects/Characters/character1.json"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResourceLoader::getName(c.name, c.extension), c.path) << c.name;
}

TEST_F(ResourceLoaderTest, TheBundleIsRequestedAtConstructionAndOnlyOutsideTheSimulator) {
    ResourceLoader outside(false, &source);
    EXPECT_EQ(source.requested, std::vector<std::string>{"prefabs"});
    EXPECT_EQ(outside.bundle(), nullptr); // not yet delivered
    source.deliver(bundle);
    EXPECT_EQ(outside.bundle(), bundle.get());

    // A source of its own, since the shared one already lists the request of the loader above.
    MemoryBundleSource unused;
    ResourceLoader editor(true, &unused, [](const std::string&) { return nullptr; });
    EXPECT_TRUE(unused.requested.empty());
    EXPECT_TRUE(editor.isEditor());
}

TEST_F(ResourceLoaderTest, TwoAsyncLoadsBeforeCompletionEachRequestAndTheFirstToFinishFillsTheCache) {
    auto& l = bundled();
    auto first = l.LoadAsync<CharacterConfigAsset>("Character3", "asset");
    auto second = l.LoadAsync<CharacterConfigAsset>("Character3", "asset");
    ASSERT_EQ(bundle->requests.size(), 2u);
    EXPECT_EQ(bundle->requests[0]->path, C3);
    EXPECT_EQ(bundle->requests[0]->kind, AssetRequestKind::Data);
    EXPECT_TRUE(first.keepWaiting());
    EXPECT_TRUE(second.keepWaiting());
    // Null while waiting looks the same as null for a missing asset, so only keepWaiting() tells
    // the two apart.
    EXPECT_EQ(first.asset(), nullptr);

    bundle->finish(1); // the second request ends first, with "first"
    // A request looks its asset up when it finishes, not when it is made. Swapping the entry
    // between the two finishes therefore gives the two operations different assets.
    bundle->assets[C3] = config("later");
    bundle->finish(0); // and the first one finds "later"
    EXPECT_FALSE(second.keepWaiting());
    EXPECT_FALSE(first.keepWaiting());
    // An operation keeps what its own request found, even though the cache already holds the other
    // asset.
    EXPECT_EQ(first.asset()->name(), "later");

    // The cache holds what finished first; neither a load nor a new async load goes to the bundle again.
    const auto cached = l.Load<CharacterConfigAsset>("Character3", "asset");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->name(), "first");
    // No synchronous load was counted, so the asset above came from the cache.
    EXPECT_EQ(bundle->syncLoads, 0);
    auto third = l.LoadAsync<CharacterConfigAsset>("Character3", "asset");
    EXPECT_FALSE(third.keepWaiting());
    EXPECT_EQ(third.asset(), cached);
    EXPECT_EQ(bundle->requests.size(), 2u);
}

TEST_F(ResourceLoaderTest, AMissingAssetIsNullAndCachedForLoadButNotForAsyncLoads) {
    auto& l = bundled();
    EXPECT_EQ(l.Load<CharacterConfigAsset>("nobody", "asset"), nullptr);
    EXPECT_EQ(l.Load<CharacterConfigAsset>("nobody", "asset"), nullptr);
    EXPECT_EQ(bundle->syncLoads, 1);
    // The one entry is the null for "nobody": a cached absence counts like an asset.
    EXPECT_EQ(l.cachedCount(), 1u);

    // Needs a new name, because "nobody" is already cached as absent and would not show what an
    // async miss leaves behind.
    auto op = l.LoadAsync<CharacterConfigAsset>("ghost", "asset");
    bundle->finishAll();
    EXPECT_FALSE(op.keepWaiting());
    EXPECT_EQ(op.asset(), nullptr);
    EXPECT_EQ(l.cachedCount(), 1u); // a later request may find it
}

TEST_F(ResourceLoaderTest, ACachedAssetAskedForAsAnotherTypeIsAnInvalidCast) {
    auto& l = bundled();
    // Fills the cache first. The cast error concerns an entry that is already cached; a wrong type
    // met in the bundle itself gives null, as shown further down.
    ASSERT_NE(l.Load<CharacterConfigAsset>("Character3", "asset"), nullptr);
    const std::string expected =
        std::string(ResourceLoader::INVALID_CAST_PREFIX) + "Character3 is a CharacterConfigAsset, not a TextAsset";
    try {
        l.Load<TextAsset>("Character3", "asset");
        FAIL() << "no error";
    } catch (const AssetCastError& e) {
        EXPECT_EQ(std::string(e.what()), expected);
    }
    // The error comes out of the call itself, not later from the operation.
    EXPECT_THROW(l.LoadAsync<TextAsset>("Character3", "asset"), AssetCastError);
    // An asset of the wrong type in the bundle is simply not found, and that absence is what is cached.
    bundle->assets[ResourceLoader::getName("other", "asset")] = config("other");
    EXPECT_EQ(l.Load<TextAsset>("other", "asset"), nullptr);
    // The cached absence is not tied to the type first asked for, so even the matching type now
    // gets null.
    EXPECT_EQ(l.Load<CharacterConfigAsset>("other", "asset"), nullptr);
}

TEST_F(ResourceLoaderTest, AComponentTypeIsRequestedAsATemplateAndTakenFromIt) {
    auto& l = bundled();
    auto figure = std::make_shared<const FigureAsset>("chopper");
    // The wanted component stands second and has a name other than "hero", so neither its position
    // nor its name can lead to it, only its type.
    bundle->assets[ResourceLoader::getName("hero", "prefab")] = std::make_shared<const ObjectTemplateAsset>(
        "hero", std::vector<std::shared_ptr<const Asset>>{config("inner"), figure});
    auto op = l.LoadAsync<FigureAsset>("hero", "prefab");
    ASSERT_EQ(bundle->requests.size(), 1u);
    EXPECT_EQ(bundle->requests[0]->kind, AssetRequestKind::ObjectTemplate);
    bundle->finishAll();
    EXPECT_FALSE(op.keepWaiting());
    EXPECT_EQ(op.asset(), figure);
    EXPECT_EQ(l.Load<FigureAsset>("hero", "prefab"), figure);
}

TEST_F(ResourceLoaderTest, WithoutABundleNothingIsFoundNorCachedUntilItArrives) {
    // Built by hand, because bundled() would deliver the bundle at once.
    ResourceLoader l(false, &source);
    EXPECT_EQ(l.Load<CharacterConfigAsset>("Character3", "asset"), nullptr);
    auto early = l.LoadAsync<CharacterConfigAsset>("Character3", "asset");
    // With no bundle there is nothing to wait for, so the operation is finished from the start.
    EXPECT_FALSE(early.keepWaiting());
    EXPECT_EQ(early.asset(), nullptr);
    // This is what lets the load after the delivery succeed: a cached null would be returned in
    // its place.
    EXPECT_EQ(l.cachedCount(), 0u);
    source.deliver(bundle);
    EXPECT_NE(l.Load<CharacterConfigAsset>("Character3", "asset"), nullptr);
}

TEST_F(ResourceLoaderTest, AFailedBundleLeavesLoadsEmptyAndIsOnlyLogged) {
    ResourceLoader l(false, &source);
    source.fail("download failed");
    EXPECT_EQ(l.bundle(), nullptr);
    EXPECT_EQ(l.Load<CharacterConfigAsset>("Character3", "asset"), nullptr);
    // Must stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("download failed"), std::string::npos);

    ResourceLoader none(false, nullptr); // no bundle manager at all
    EXPECT_EQ(none.Load<CharacterConfigAsset>("Character3", "asset"), nullptr);
}

TEST_F(ResourceLoaderTest, ABundleArrivingAfterItsLoaderIsGoneAndAnOperationOutlivingItAreHarmless) {
    // The loader dies when the lambda returns, while its request is still queued. Finishing that
    // request afterwards must fill the operation without reaching the loader.
    auto op = [&] {
        ResourceLoader l(false, &source);
        source.deliver(bundle);
        auto pending = l.LoadAsync<CharacterConfigAsset>("Character3", "asset");
        return pending;
    }();
    bundle->finishAll();
    EXPECT_FALSE(op.keepWaiting());
    EXPECT_NE(op.asset(), nullptr);

    { ResourceLoader gone(false, &source); }
    // The loader above asked for the bundle in its constructor and was destroyed unanswered, so
    // this delivery comes with no loader left to receive it.
    source.deliver(bundle);
}

TEST_F(ResourceLoaderTest, OnTheSimulatorLoadsGoToTheAssetDatabaseOnceAndAsyncLoadsAreReadyAtOnce) {
    std::vector<std::string> asked;
    // Records each path it is asked for, so a repeated lookup would show up in the final
    // comparison. The list is captured by reference and declared first, so it outlives the loader.
    ResourceLoader l(true, &source, [&asked](const std::string& path) -> std::shared_ptr<const Asset> {
        asked.push_back(path);
        return path == C3 ? config("db") : nullptr;
    });
    auto op = l.LoadAsync<CharacterConfigAsset>("Character3", "asset");
    EXPECT_FALSE(op.keepWaiting());
    ASSERT_NE(op.asset(), nullptr);
    EXPECT_EQ(op.asset()->name(), "db");
    // The callback makes a new object on each call, so equal pointers prove that the async load
    // filled the cache.
    EXPECT_EQ(l.Load<CharacterConfigAsset>("Character3", "asset"), op.asset());
    EXPECT_EQ(l.Load<CharacterConfigAsset>("missing", "asset"), nullptr);
    EXPECT_EQ(l.Load<CharacterConfigAsset>("missing", "asset"), nullptr);
    // Four loads, two lookups: the found asset and the absence are both cached.
    EXPECT_EQ(asked, (std::vector<std::string>{C3, "assets/Scriptable Objects/Characters/missing.asset"}));
}

TEST_F(ResourceLoaderTest, ACharacterBundleIsLoadedOnceHeldPerLoadAndUnloadedWithTheLastHold) {
    auto& l = bundled();
    std::vector<std::string> answers;
    // An empty error text means success and is recorded as "ok".
    const auto answer = [&answers](const std::string& error) { answers.push_back(error.empty() ? "ok" : error); };
    // Two loads while the bundle is on its way: one request, both answered when it arrives.
    l.loadCharacterBundle("knight", answer);
    l.loadCharacterBundle("knight", answer);
    EXPECT_EQ(source.requested, (std::vector<std::string>{"prefabs", "knight"}));
    EXPECT_TRUE(answers.empty());
    auto knight = std::make_shared<MemoryBundle>();
    knight->files["atlases/knight.atlas.json"] = "{}";
    source.answer("knight", knight);
    EXPECT_EQ(answers, (std::vector<std::string>{"ok", "ok"}));
    // Holds count loads, not requests: one request served two loads, which makes two holds.
    EXPECT_EQ(l.characterBundleHolds("knight"), 2);
    EXPECT_EQ(l.readCharacterFile("atlases/knight.atlas.json"), std::optional<std::string>("{}"));
    EXPECT_EQ(l.readCharacterFile("atlases/lady.atlas.json"), std::nullopt);

    // A loaded bundle answers at once.
    l.loadCharacterBundle("knight", answer);
    // This load adds a third hold without a new request, so three releases are needed: 3 to 2, 2
    // to 1, then 0, where the bundle is let go.
    EXPECT_EQ(answers.size(), 3u);
    EXPECT_EQ(source.requested.size(), 2u);
    l.releaseCharacterBundle("knight");
    l.releaseCharacterBundle("knight");
    EXPECT_TRUE(source.released.empty()) << "still held once";
    l.releaseCharacterBundle("knight");
    EXPECT_EQ(source.released, std::vector<std::string>{"knight"});
    EXPECT_EQ(l.readCharacterFile("atlases/knight.atlas.json"), std::nullopt);
    l.releaseCharacterBundle("knight"); // nothing held: nothing more let go
    EXPECT_EQ(source.released.size(), 1u);
}

TEST_F(ResourceLoaderTest, AFailedCharacterBundleHoldsNothingAndTheNextLoadAsksAgain) {
    auto& l = bundled();
    std::vector<std::string> answers;
    l.loadCharacterBundle("knight", [&answers](const std::string& error) { answers.push_back(error); });
    source.answer("knight", nullptr, "Could not load AssetBundle 'knight.v4k'. Error: HTTP error 404");
    EXPECT_EQ(answers, std::vector<std::string>{"Could not load AssetBundle 'knight.v4k'. Error: HTTP error 404"});
    EXPECT_EQ(l.characterBundleHolds("knight"), 0);
    // With no hold left by the failed load, a release must not reach the source.
    l.releaseCharacterBundle("knight");
    EXPECT_TRUE(source.released.empty());
    l.loadCharacterBundle("knight", [&answers](const std::string& error) { answers.push_back(error); });
    // A failure is not remembered, so "knight" is requested a second time.
    EXPECT_EQ(source.requested, (std::vector<std::string>{"prefabs", "knight", "knight"}));
}

TEST_F(ResourceLoaderTest, WithoutBundlesACharacterIsThereAtOnceAndNothingIsHeld) {
    ResourceLoader editor(true, &source, [](const std::string&) { return nullptr; });
    int answered = 0;
    // Adds one only for an answer without an error, so exactly 1 means a single, successful
    // answer.
    editor.loadCharacterBundle("knight", [&answered](const std::string& error) { answered += error.empty(); });
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(source.requested.empty());
    EXPECT_EQ(editor.characterBundleHolds("knight"), 0);
}

} // namespace
} // namespace grove::test
