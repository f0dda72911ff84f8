#include "ScreenDriver.h"
#include "TestPictures.h"

#include "../support/TempDir.h"

#include "engine/components/RenderSystem.h"
#include "engine/gfx/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace grove {
namespace {

using engine::gfx::Image;

using test::pictureDir;

// Takes a picture of the next drawn frame.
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

// The mean brightness of the left edge's strip, beside the menus' cards.
int edgeBrightness(const Image& img) {
    long long sum = 0, n = 0;
    for (int y = img.height * 3 / 10; y < img.height * 7 / 10; ++y)
        for (int x = 0; x < img.width / 12; ++x, ++n) {
            const std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
            sum += p[0] + p[1] + p[2];
        }
    return n ? static_cast<int>(sum / n) : 0;
}

struct Layout {
    const char* name;
    int width, height;
    const char* lang;
};

// The title, pause and review screens as a player sees them, portrait and landscape, and the title in Chinese:
// pictures in build/<preset>/test-pictures/ (screen_<layout>_<screen>.png), checked for their buttons where the
// layout puts them and for the pause screen's veil over the play view.
TEST(ScreenPictureTest, TitlePauseAndReviewScreensInEveryLayout) {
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
        // Past the start-up's toasts.
        d.steps(330);
        const std::string prefix = std::string("screen_") + layout.name + "_";
        const Image landing = shoot(session, d, prefix + "landing");
        const bool portrait = layout.height > layout.width;
        // The play button in the middle, the two small ones along the bottom.
        EXPECT_GT(buttonOrange(landing, 0.3f, portrait ? 0.33f : 0.4f, 0.7f, portrait ? 0.5f : 0.6f), 2000);
        EXPECT_GT(buttonOrange(landing, 0.0f, 0.8f, 0.5f, 1.0f), 1000);
        EXPECT_GT(buttonOrange(landing, 0.5f, 0.8f, 1.0f, 1.0f), 1000);
        if (std::string(layout.lang) != "en")
            continue;

        d.screens().LandingScreen()->OnPlayButtonPressed();
        ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().GameplayScreen()); }));
        d.steps(20);
        const Image play = shoot(session, d, prefix + "play");
        d.screens().GameplayScreen()->TryOpenPause();
        ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().PauseScreen()); }));
        d.steps(10);
        const Image pause = shoot(session, d, prefix + "pause");
        EXPECT_LT(edgeBrightness(pause), edgeBrightness(play) * 0.7) << "the veil darkens the play view";
        EXPECT_GT(buttonOrange(pause, 0.2f, 0.3f, 0.8f, 0.7f), 3000);

        d.screens().PauseScreen()->OnHomeButtonPressed();
        ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().LandingScreen()); }));
        d.manager()->OpenScreen(d.screens().ReviewScreen(), std::any(Rater{}));
        ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().ReviewScreen()); }));
        d.steps(10);
        const Image review = shoot(session, d, prefix + "review");
        EXPECT_GT(buttonOrange(review, 0.2f, 0.3f, 0.8f, 0.8f), 2000);
        session.finish();
    }
}

} // namespace
} // namespace grove
