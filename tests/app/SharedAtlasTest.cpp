// The play scene's assets from bundles take an atlas the start-up scene has already decoded from the content that
// ships with the game, but only when the bundles hold the very same files.
#include "../support/RunProcess.h"

#include "scene/VellAssets.h"

#include "engine/fs/RegularFile.h"
#include "engine/gfx/Window.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace grove {
namespace {

constexpr int SCREEN_HEIGHT = 960; // the half-size bake

std::string builtIn(const std::string& path) {
    const auto text = engine::readRegularFile((test::buildDir() / "content" / path).string(), 64u << 20);
    EXPECT_TRUE(text.ok()) << path;
    return text.text;
}

TEST(SharedAtlasTest, AnAtlasIsDecodedOnceWhenTheBundleHoldsTheSameFiles) {
    engine::gfx::WindowDesc desc;
    desc.headless = true;
    desc.width = 540;
    desc.height = SCREEN_HEIGHT;
    engine::gfx::Window window(desc); // the textures' GL context

    const std::string json = "atlases/preloader_half.atlas.json";
    const std::string page = "atlases/preloader_half_0.png";
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        bool startDecodedFirst;
        bool shared;
    };
    const std::map<std::string, std::string> same = {{json, builtIn(json)}, {page, builtIn(page)}};
    auto longerJson = same;
    longerJson[json] += " "; // still the same atlas, but not the same file
    auto longerPage = same;
    longerPage[page] += "trailing bytes after the picture";
    const std::vector<Case> cases = {
        {"the same files", same, true, true},
        {"another JSON file", longerJson, true, false},
        {"another page file", longerPage, true, false},
        {"nothing decoded at start-up yet", same, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VellAssets start(test::buildDir() / "content", SCREEN_HEIGHT);
        VellAssets play(test::buildDir() / "content", SCREEN_HEIGHT);
        play.setBundleFiles([&c](const std::string& path) -> std::optional<std::string> {
            const auto it = c.files.find(path);
            return it == c.files.end() ? std::nullopt : std::optional(it->second);
        });
        play.shareDecodedAtlases(&start);
        const auto* decodedAtStart = c.startDecodedFirst ? start.findAtlas("preloader") : nullptr;
        const auto* inPlay = play.findAtlas("preloader");
        ASSERT_NE(inPlay, nullptr);
        EXPECT_EQ(inPlay == decodedAtStart, c.shared);
        EXPECT_FALSE(inPlay->regions().empty());
    }
}

} // namespace
} // namespace grove
