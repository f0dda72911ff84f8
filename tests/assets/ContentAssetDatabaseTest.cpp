/*
 * Checks how character asset names turn into JSON files below a content folder. A fixture fills a
 * temporary folder with good, bad and out-of-reach files, and a loader in simulator mode hands
 * each path it builds to a ContentAssetDatabase over that folder. The tests look both at what the
 * loader returns and at the file the database picks, since a null asset alone does not tell a
 * refused name from an absent file. The last test reads the baked content of the build instead.
 */
#include "support/TempDir.h"

#include "assets/CharacterConfigAsset.h"
#include "assets/ContentAssetDatabase.h"
#include "assets/ResourceLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace grove::test {
namespace {

void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // anything reads it.
    std::ofstream(path, std::ios::binary) << text;
}

class ContentAssetDatabaseTest : public ::testing::Test {
protected:
    ContentAssetDatabaseTest() {
        write(dir / "data/characters/knight.json", R"({"character": "Character3", "characterAxeOffset": 0.5})");
        write(dir / "data/characters/broken.json", R"({"character": )");
        write(dir / "data/characters/list.json", "[1, 2]");
        // Targets a name leaving the folder would reach.
        write(dir / "data/secret.json", R"({"character": "Character1"})");
        write(dir / "secret.json", R"({"character": "Character1"})");
    }
    TempDir dir{"content-assets"};
    // Declared after dir because its initializer uses dir.path(). The constructor body writes the
    // files later still, so the database has to look at the folder when asked, not when built.
    ResourceLoader loader{true, nullptr, ContentAssetDatabase(dir.path())};
};

TEST_F(ContentAssetDatabaseTest, ACharacterAssetIsItsConfigurationFileInTheContentFolder) {
    const auto asset = loader.Load<CharacterConfigAsset>("Knight", "asset");
    ASSERT_NE(asset, nullptr);
    // The asset carries the lower-case name from the path, not the "Knight" that was asked for.
    EXPECT_EQ(asset->name(), "knight");
    EXPECT_EQ(asset->document().value("character", ""), "Character3");
    EXPECT_EQ(ContentAssetDatabase(dir.path()).fileFor(ResourceLoader::getName("knight", "asset")),
              dir / "data/characters/knight.json");
}

TEST_F(ContentAssetDatabaseTest, MissingMalformedAndNonObjectFilesGiveNothing) {
    // In turn: no file, JSON cut off after the colon, and valid JSON whose top level is an array.
    for (const char* name : {"nobody", "broken", "list"})
        EXPECT_EQ(loader.Load<CharacterConfigAsset>(name, "asset"), nullptr) << name;
    EXPECT_EQ(loader.Load<CharacterConfigAsset>("knight", "json"), nullptr); // only ".asset" paths map
}

TEST_F(ContentAssetDatabaseTest, NamesThatCouldLeaveTheCharactersFolderAreRefused) {
    // The explicit length keeps the zero byte and what follows it; without it the string would end
    // at "se".
    const std::string nul("se\0cret", 7);
    const std::vector<std::string> names = {"../secret",
                                            "../../secret",
                                            "..",
                                            ".",
                                            "sub/knight",
                                            "/etc/passwd",
                                            "..\\secret",
                                            "kni ght",
                                            "",
                                            std::string(65, 'a'),
                                            nul,
                                            "knight/../knight",
                                            "%2e%2e/secret",
                                            "~/secret"};
    for (const auto& name : names) {
        EXPECT_EQ(loader.Load<CharacterConfigAsset>(name, "asset"), nullptr) << name;
        // An empty result here shows that the name itself is refused. "../secret" would otherwise
        // lead to data/secret.json, which the fixture did write.
        EXPECT_FALSE(ContentAssetDatabase(dir.path()).fileFor(ResourceLoader::getName(name, "asset"))) << name;
    }
    // Paths that are not the loader's at all.
    const ContentAssetDatabase db(dir.path());
    // An empty name, a path already in mapped form, a good path with more behind it, and one
    // without the Characters folder.
    for (const char* path :
         {"assets/Scriptable Objects/Characters/.asset", "data/characters/knight.json",
          "assets/Scriptable Objects/Characters/knight.asset/../x.asset", "assets/Scriptable Objects/knight.asset"})
        EXPECT_FALSE(db.fileFor(path)) << path;
}

TEST(ShippedCharacterAssets, TheFirstCharactersConfigurationLoadsFromTheBakedContent) {
    // The environment variable wins over the build folder compiled in.
    const char* build = std::getenv("GROVE_BUILD_DIR");
    const std::filesystem::path content = std::filesystem::path(build ? build : GROVE_BUILD_DIR) / "content";
    ResourceLoader loader(true, nullptr, ContentAssetDatabase(content));
    const auto asset = loader.Load<CharacterConfigAsset>("character1", "asset");
    ASSERT_NE(asset, nullptr) << content;
    EXPECT_EQ(asset->document().value("character", ""), "Character1");
    EXPECT_TRUE(asset->document().contains("characterSpineObj"));
}

} // namespace
} // namespace grove::test
