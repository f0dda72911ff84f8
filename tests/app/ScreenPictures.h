// What the screens' picture tests share: taking a picture of a session's next frame and counting the buttons' orange
// in a part of it.
#pragma once

#include "ScreenDriver.h"
#include "TestPictures.h"

#include "ui/UIGameOverScreen.h"

#include "engine/components/RenderSystem.h"
#include "engine/gfx/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace grove::test {

// Takes a picture of the next drawn frame into pictureDir()/name.png.
inline engine::gfx::Image shoot(GameSession& session, ScreenDriver& d, const std::string& name) {
    const auto path = pictureDir() / (name + ".png");
    std::filesystem::remove(path);
    session.runtime().render().requestScreenshot(session.engine().world().clock().frameCount() + 1, path);
    d.steps(3);
    EXPECT_TRUE(std::filesystem::exists(path)) << name;
    return std::filesystem::exists(path) ? engine::gfx::Image::load(path) : engine::gfx::Image{};
}

// Pixels of the warm orange of the buttons' faces in a box (fractions of the picture, y down).
inline int buttonOrange(const engine::gfx::Image& img, float x0, float y0, float x1, float y1) {
    int n = 0;
    for (int y = int(y0 * img.height); y < int(y1 * img.height); ++y)
        for (int x = int(x0 * img.width); x < int(x1 * img.width); ++x) {
            const std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
            n += (p[0] > 200 && p[1] > 90 && p[1] < 190 && p[2] < 90) ? 1 : 0;
        }
    return n;
}

// A window the screens are pictured in.
struct PictureLayout {
    const char* name;
    int width, height;
    const char* lang;
};

// Portrait, landscape, and portrait in Chinese.
inline constexpr PictureLayout PICTURE_LAYOUTS[] = {
    {"portrait", 540, 960, "en"}, {"landscape", 960, 540, "en"}, {"portrait_zh", 540, 960, "zh"}};

// A headless, seeded session in the layout's window and language, saving under dataDir.
inline Options pictureOptions(const PictureLayout& layout, const std::filesystem::path& dataDir) {
    Options o;
    o.headless = true;
    o.seed = 2;
    o.windowWidth = layout.width;
    o.windowHeight = layout.height;
    o.lang = layout.lang;
    o.dataDir = dataDir.string();
    return o;
}

// From the title screen through a run nobody chops in to its game-over screen, up and done counting. False when a
// step never came.
inline bool loseARun(ScreenDriver& d) {
    if (!d.stepUntil([&] { return d.ready(d.screens().LandingScreen()); }, 3000))
        return false;
    d.screens().LandingScreen()->OnPlayButtonPressed();
    // The first log that gets past ends the run.
    if (!d.stepUntil([&] { return d.runOn(); }) || !d.stepUntil([&] { return !d.runOn(); }, 4000))
        return false;
    UIGameOverScreen* gameOver = d.screens().GameOverScreen();
    return d.stepUntil([&] { return d.ready(gameOver) && !gameOver->IsCountingUp(); }, 1200);
}

// The open game-over screen shows another result, at once.
inline void showResult(ScreenDriver& d, const GameEndedResult& r) {
    UIGameOverScreen* gameOver = d.screens().GameOverScreen();
    d.manager()->CloseScreen(gameOver, false);
    d.manager()->OpenScreen(gameOver, std::any(r), false);
}

} // namespace grove::test
