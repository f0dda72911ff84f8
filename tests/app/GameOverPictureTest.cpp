#include "ScreenDriver.h"

#include "../support/TempDir.h"

#include "ui/UIGameOverScreen.h"

#include "engine/components/RenderSystem.h"
#include "engine/gfx/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace grove {
namespace {

using engine::gfx::Image;

std::filesystem::path pictureDir() {
    const char* build = std::getenv("GROVE_BUILD_DIR");
    std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "test-pictures";
    std::filesystem::create_directories(dir);
    return dir;
}

Image shoot(GameSession& session, test::ScreenDriver& d, const std::string& name) {
    const auto path = pictureDir() / (name + ".png");
    std::filesystem::remove(path);
    session.runtime().render().requestScreenshot(session.engine().world().clock().frameCount() + 1, path);
    d.steps(3);
    EXPECT_TRUE(std::filesystem::exists(path)) << name;
    return std::filesystem::exists(path) ? Image::load(path) : Image{};
}

// Pixels of the warm orange of the buttons' faces in a box (fractions of the picture, y down).
int buttonOrange(const Image& img, float x0, float y0, float x1, float y1) {
    int n = 0;
    for (int y = int(y0 * img.height); y < int(y1 * img.height); ++y)
        for (int x = int(x0 * img.width); x < int(x1 * img.width); ++x) {
            const std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
            n += (p[0] > 200 && p[1] > 90 && p[1] < 190 && p[2] < 90) ? 1 : 0;
        }
    return n;
}

struct Layout {
    const char* name;
    int width, height;
    const char* lang;
};

// The game-over screen of a real run's end, then mid-count-up with a new best run and with the bonus video offered,
// and the game-ended screen, portrait, landscape and in Chinese: pictures in build/<preset>/test-pictures/
// (gameover_<layout>_<moment>.png), checked for the play and watch buttons where the layout puts them.
TEST(GameOverPictureTest, CountUpVideoOfferAndGameEndedInEveryLayout) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    for (const Layout& layout : {Layout{"portrait", 540, 960, "en"}, Layout{"landscape", 960, 540, "en"},
                                 Layout{"portrait_zh", 540, 960, "zh"}}) {
        SCOPED_TRACE(layout.name);
        test::TempDir dir("grove-pictures");
        Options o;
        o.headless = true;
        o.seed = 2;
        o.windowWidth = layout.width;
        o.windowHeight = layout.height;
        o.lang = layout.lang;
        o.dataDir = (dir / "saves").string();
        GameSession session(o);
        test::ScreenDriver d(session);
        ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().LandingScreen()); }, 3000));
        d.screens().LandingScreen()->OnPlayButtonPressed();
        // Nobody chops: the first log that gets past ends the run.
        ASSERT_TRUE(d.stepUntil([&] { return d.runOn(); }));
        ASSERT_TRUE(d.stepUntil([&] { return !d.runOn(); }, 4000));
        UIGameOverScreen* gameOver = d.screens().GameOverScreen();
        ASSERT_TRUE(d.stepUntil([&] { return d.ready(gameOver) && !gameOver->IsCountingUp(); }, 1200));
        // The pictures' results are made up: so is the total the counter lands on.
        gameOver->totalSource = [] { return 3880LL; };
        const bool portrait = layout.height > layout.width;
        const std::string prefix = std::string("gameover_") + layout.name + "_";

        const auto reopen = [&](const GameEndedResult& r) {
            d.manager()->CloseScreen(gameOver, false);
            d.manager()->OpenScreen(gameOver, std::any(r), false);
        };
        reopen(GameEndedResult(false, true, 1250, 3400, Character::None));
        ASSERT_TRUE(d.stepUntil([&] { return gameOver->shownScore() >= 600; }, 600));
        const Image counting = shoot(session, d, prefix + "count");
        // Play below the board in portrait, at the right in landscape.
        EXPECT_GT(portrait ? buttonOrange(counting, 0.25f, 0.65f, 0.75f, 0.8f)
                           : buttonOrange(counting, 0.65f, 0.3f, 0.95f, 0.5f),
                  2000);

        reopen(GameEndedResult(false, false, 480, 3400, Character::None, 350, [](GameEndedResult::BoolCB) {}));
        ASSERT_TRUE(d.stepUntil([&] { return !gameOver->IsCountingUp() && gameOver->shownScore() == 480; }, 900));
        d.steps(90);
        const Image video = shoot(session, d, prefix + "video");
        // The watch button on the board, under the total.
        EXPECT_GT(portrait ? buttonOrange(video, 0.2f, 0.5f, 0.8f, 0.62f) : buttonOrange(video, 0.2f, 0.6f, 0.6f, 0.8f),
                  2000);

        d.manager()->ToggleScreen(gameOver, d.screens().GameEndedScreen(),
                                  std::any(static_cast<UIScreenTweened*>(gameOver)));
        ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().GameEndedScreen()); }, 300));
        d.steps(10);
        const Image ended = shoot(session, d, prefix + "ended");
        EXPECT_GT(buttonOrange(ended, 0.25f, portrait ? 0.55f : 0.6f, 0.75f, portrait ? 0.7f : 0.85f), 2000);
        session.finish();
    }
}

} // namespace
} // namespace grove
