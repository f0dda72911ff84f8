/*
 * Renders the scoreboard and the mini logs to pictures and checks them by sampling pixels. Both
 * tests put a 1080 x 1920 canvas on a 270 x 480 screen, so four canvas units make one pixel, and
 * step the engine to a chosen moment before rendering. Most sample points come from the world
 * bounds of the live objects, so a picture drawn away from its layout position fails. The helpers
 * convert those points to picture rows and compare colours.
 */
#include "UiPictures.h"

#include "scene/GameplayLinks.h"
#include "ui/MiniLogsContainer.h"
#include "ui/Scoreboard.h"
#include "ui/ScoreboardBuilder.h"
#include "ui/ScoreboardConfig.h"
#include "ui/ScoreboardContainer.h"
#include "ui/ScoreboardItem.h"
#include "ui/UiResources.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/TextureAtlas.h"
#include "engine/text/Font.h"
#include "engine/text/FontChain.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIPass.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace grove {
namespace {

using engine::gfx::testing::channel;
using engine::ui::rectOf;

// In a picture 480 high, y = 0 reads row 479 and y = 470 reads row 9. Fractions are cut off, and
// the point must lie inside the picture, as nothing here clamps it.
std::uint32_t pixelAt(const engine::gfx::Image& img, glm::vec2 screenPoint) {
    // UI world space has its origin bottom-left; pictures are read from the top.
    return img.pixel(static_cast<int>(screenPoint.x), img.height - 1 - static_cast<int>(screenPoint.y));
}

int brightness(const engine::gfx::Image& img, glm::vec2 screenPoint) {
    const auto p = pixelAt(img, screenPoint);
    return channel(p, 0) + channel(p, 1) + channel(p, 2);
}

// Adds up the differences channel by channel, so it separates colours that brightness cannot: (10,
// 0, 0) and (0, 10, 0) are equally bright but 20 apart.
int distance(std::uint32_t a, std::uint32_t b) {
    return std::abs(channel(a, 0) - channel(b, 0)) + std::abs(channel(a, 1) - channel(b, 1)) +
           std::abs(channel(a, 2) - channel(b, 2));
}

// The shipped board with its pictures, part-way through a group of six: lit tiles are lighter than dark ones,
// and the board covers neither the top band where the score stands nor the middle where the chopper is.
TEST(ScoreboardPictureTest, RendersLitAndDarkTilesUnderTheScore) {
    auto& window = engine::gfx::testing::headlessWindow(270, 480);
    // Declared before the fonts made from it, so it is destroyed after them.
    engine::text::FontLibrary library;
    engine::text::FontChain fonts{std::vector<std::shared_ptr<const engine::text::Font>>{
        std::make_shared<engine::text::Font>(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")}};
    engine::text::GlyphAtlas glyphs{1024};
    const auto atlas = engine::gfx::TextureAtlas::load(test::builtHudAtlas());
    engine::Engine engine;
    engine.platform().setScreenSize(270, 480);
    auto& canvas = engine::ui::createCanvas(engine.world(), "HUD", {1080, 1920}, 0.0f);
    UiResources resources;
    // The atlas is captured by reference and handed out as a plain pointer, so it has to outlive
    // the board that draws from it. Names other than "hud" get no atlas.
    resources.atlases = [&](const std::string& name) { return name == "hud" ? atlas.get() : nullptr; };
    resources.fonts = &fonts;
    resources.glyphs = &glyphs;
    ScoreboardContent content;
    content.config = ScoreboardConfig::readFile(std::string(GROVE_CONTENT_DIR) + "/data/ui/scoreboard.json");
    content.effects = ScoreboardEffects::load(GROVE_CONTENT_DIR);
    const auto view = buildScoreboard(rectOf(canvas), resources, content);
    auto* board = view.container.get();
    board->characterSource = [] { return Character::Character1; };
    engine.step();
    board->ShowScoreboard(5, 6);
    for (int i = 0; i < 70; ++i)
        engine.step();
    // Three of the six items are animated, so tiles 0 to 2 should be lit and 3 to 5 dark. The
    // checks below compare one from each half, and the nine frames that follow give the last item
    // time to change.
    for (int i = 0; i < 3; ++i)
        board->AnimateSingleItem({});
    for (int i = 0; i < 9; ++i)
        engine.step();

    const auto img = test::renderCanvases(engine.world(), window, {0.45f, 0.7f, 0.9f, 1}, "scoreboard.png");

    const auto& tiles = board->activeScoreboard.get()->spawnedScoreboardItems;
    ASSERT_EQ(tiles.size(), 6u);
    const auto centre = [&](std::size_t i) { return tiles[i].get()->rectTransform.get()->worldBounds().center(); };
    EXPECT_GT(brightness(img, centre(0)), brightness(img, centre(5)) + 150);
    EXPECT_GT(brightness(img, centre(2)), brightness(img, centre(4)) + 150);
    const auto bounds = rectOf(*view.area.get()).worldBounds();
    // The score's band is the top 65 pixels of a 480-pixel screen (260 of 1920 units); the chopper's head is
    // below the middle.
    EXPECT_LT(bounds.y + bounds.height, 480 - 65);
    EXPECT_GT(bounds.y, 240);
    // Looks along the row two pixels above the board and counts columns that match the plain
    // background near the top. More than 260 of 270 must match, so at most nine may differ.
    int sky = 0;
    for (int x = 0; x < 270; ++x)
        sky += brightness(img, {x, bounds.y + bounds.height + 2}) == brightness(img, {0, 470}) ? 1 : 0;
    EXPECT_GT(sky, 260);
}

// The mini logs hovering round the run score just before they fly: six log pictures round the spawn point, the
// stump drawn where it was placed.
TEST(ScoreboardPictureTest, RendersTheMiniLogsRoundTheScoreAndTheStump) {
    auto& window = engine::gfx::testing::headlessWindow(270, 480);
    const auto atlas = engine::gfx::TextureAtlas::load(test::builtHudAtlas());
    engine::Engine engine;
    engine.platform().setScreenSize(270, 480);
    auto& canvas = engine::ui::createCanvas(engine.world(), "GameOver", {1080, 1920}, 0.0f);
    UiResources resources;
    resources.atlases = [&](const std::string& name) { return name == "hud" ? atlas.get() : nullptr; };
    ScoreboardContent content;
    content.config = ScoreboardConfig::readFile(std::string(GROVE_CONTENT_DIR) + "/data/ui/scoreboard.json");
    content.effects = ScoreboardEffects::load(GROVE_CONTENT_DIR);
    const auto view = buildMiniLogs(rectOf(canvas), resources, content, {300, 420});
    engine.step();
    auto* logs = view.container.get();
    logs->GameOverScreenOpened = true;
    logs->MoveLogImages(6, {0, 0}, 5000, 1000);
    // The frame count picks the moment: the logs must have spread out from the score but not yet
    // have flown off to the stump, where they fade out.
    for (int i = 0; i < 21; ++i)
        engine.step();

    const auto img = test::renderCanvases(engine.world(), window, {0.2f, 0.3f, 0.45f, 1}, "mini_logs.png");

    const auto background = pixelAt(img, {2, 2});
    int drawn = 0;
    // A log that is transparent or missing its picture shows the background at its centre and
    // lowers the count.
    for (const auto& h : logs->logImages) {
        const glm::vec2 c = h.get()->imageRT.get()->worldBounds().center();
        drawn += distance(pixelAt(img, c), background) > 80 ? 1 : 0;
    }
    EXPECT_EQ(drawn, 6);
    const auto stump = rectOf(*view.stump.get()).worldBounds();
    // The stump is placed from the canvas centre: 300 units are 75 pixels, added to the middle at
    // 135, which gives 210.
    EXPECT_NEAR(stump.center().x, 135 + 300 / 4.0f, 1.0f);
    EXPECT_GT(distance(pixelAt(img, stump.center()), background), 80);
}

} // namespace
} // namespace grove
