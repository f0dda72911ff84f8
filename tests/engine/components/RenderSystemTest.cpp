/*
 * Checks what a RenderSystem puts on the screen by building small scenes of one-unit coloured
 * squares, stepping the engine and reading single pixels back. Each test makes its own
 * RenderScene, changes objects, cameras or screenshot requests, and then steps; the changes must
 * show in the next frame drawn. Colours are compared as 0xRRGGBBAA, so opaque black is 0x000000ff.
 * The scenes draw into one window shared by the whole program, so pixels outlive the scene that
 * drew them.
 */
#include "engine/components/RenderSystem.h"
#include "RenderScene.h"

#include "engine/components/CameraComponent.h"
#include "engine/components/SpriteRenderer.h"
#include "engine/gfx/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace engine {
namespace {

using testing::at;
using testing::RenderScene;

TEST(RenderSystemTest, OnlyEnabledRenderersOfActiveObjectsAreDrawn) {
    RenderScene s;
    s.square("shown", {-1, 1, 0}, {1, 0, 0, 1});
    SpriteRenderer& disabled = s.square("disabled", {1, 1, 0}, {0, 1, 0, 1});
    disabled.setEnabled(false);
    SpriteRenderer& hidden = s.square("inactive", {-1, -1, 0}, {0, 0, 1, 1});
    hidden.gameObject().setActive(false);
    GameObject& parent = s.engine.world().createObject("parent");
    SpriteRenderer& child = s.square("child of inactive", {1, -1, 0}, {1, 1, 0, 1});
    // The child stays active itself and is hidden through its parent alone. The parent keeps its
    // default place, so the child is still expected at (1, -1) once it shows.
    child.transform().setParent(&parent.transform());
    parent.setActive(false);

    gfx::Image img = s.frame();
    EXPECT_EQ(at(img, -1, 1), 0xff0000ffu);
    EXPECT_EQ(at(img, 1, 1), 0x000000ffu);
    EXPECT_EQ(at(img, -1, -1), 0x000000ffu);
    EXPECT_EQ(at(img, 1, -1), 0x000000ffu);
    // The count shows that the other three were left out, not drawn somewhere the samples miss.
    EXPECT_EQ(s.render.lastStats().itemsDrawn, 1);

    // Switching them back on draws them in the next frame; destroying one drops it.
    disabled.setEnabled(true);
    hidden.gameObject().setActive(true);
    parent.setActive(true);
    img = s.frame();
    EXPECT_EQ(at(img, 1, 1), 0x00ff00ffu);
    EXPECT_EQ(at(img, -1, -1), 0x0000ffffu);
    EXPECT_EQ(at(img, 1, -1), 0xffff00ffu);
    s.engine.world().destroy(disabled.gameObject());
    img = s.frame();
    EXPECT_EQ(at(img, 1, 1), 0x000000ffu);
    EXPECT_EQ(s.render.lastStats().itemsDrawn, 3);
}

TEST(RenderSystemTest, SortingLayersDecideWhatIsOnTopWhateverTheCreationOrder) {
    RenderScene s;
    const int front = s.render.sortingLayer("Front");
    // Red spans x -0.5 to 0.5, blue 0 to 1 and green -1 to 0. The samples at 0.2 and -0.2 lie
    // where red overlaps a neighbour, those at 0.8 and -0.8 in one square alone. In creation order
    // red would end up underneath.
    s.square("front, made first", {0, 0, 0}, {1, 0, 0, 1}, front);
    s.square("default, made second", {0.5f, 0, 0}, {0, 0, 1, 1});
    SpriteRenderer& later = s.square("default, higher order", {-0.5f, 0, 0}, {0, 1, 0, 1});
    later.orderInLayer = -1;
    const gfx::Image img = s.frame();
    EXPECT_EQ(at(img, 0.2f, 0), 0xff0000ffu);  // red over blue
    EXPECT_EQ(at(img, -0.2f, 0), 0xff0000ffu); // red over green
    EXPECT_EQ(at(img, 0.8f, 0), 0x0000ffffu);
    EXPECT_EQ(at(img, -0.8f, 0), 0x00ff00ffu);
}

TEST(RenderSystemTest, TheObjectsTransformPlacesTheSpriteAndTheCameraItsView) {
    RenderScene s;
    SpriteRenderer& sq = s.square("moved", {0, 0, 0}, {1, 1, 1, 1});
    sq.transform().setPosition({1.5f, -1.5f, 0});
    sq.transform().setLocalScale({0.5f, 0.5f, 1});
    gfx::Image img = s.frame();
    EXPECT_EQ(at(img, 1.5f, -1.5f), 0xffffffffu);
    // At half size the square spans y -1.75 to -1.25. Unscaled it would reach up to -1.0 and turn
    // this sample, pixel row 150, white.
    EXPECT_EQ(at(img, 1.5f, -1.0f), 0x000000ffu); // outside the half-size square
    // The camera follows its object: the square now sits at the centre of the view.
    s.engine.world().find("camera")->transform().setPosition({1.5f, -1.5f, 0});
    img = s.frame();
    EXPECT_EQ(at(img, 0, 0), 0xffffffffu);
}

TEST(RenderSystemTest, CamerasRenderInDepthOrderAndCullByLayer) {
    RenderScene s;
    SpriteRenderer& ui = s.square("ui", {0, 0, 0}, {0, 1, 0, 1});
    ui.gameObject().setLayer(5);
    s.square("world", {0, 0, 0}, {1, 0, 0, 1});
    auto& main = *s.engine.world().find("camera")->getComponent<CameraComponent>();
    // The mask has one bit per layer: with bit 5 off this camera skips the ui square, while the
    // overlay's mask lets through that layer alone. Both squares lie at the origin, so the centre
    // pixel tells which camera had the last word.
    main.cullingMask = ~(1u << 5);
    auto& overlay = s.engine.world().createObject("overlay camera").addComponent<CameraComponent>();
    overlay.orthographicSize = 2.0f;
    overlay.clear = false;
    overlay.cullingMask = 1u << 5;
    overlay.depth = 1; // after the main camera
    gfx::Image img = s.frame();
    EXPECT_EQ(at(img, 0, 0), 0x00ff00ffu);
    overlay.depth = -1; // now first: the main camera clears over it
    img = s.frame();
    EXPECT_EQ(at(img, 0, 0), 0xff0000ffu);
}

TEST(RenderSystemTest, AFrameWithoutAScreenCameraIsBlackNotTheLastPicture) {
    RenderScene s;
    s.square("white", {0, 0, 0}, {1, 1, 1, 1});
    ASSERT_EQ(at(s.frame(), 0, 0), 0xffffffffu);
    // This is the scene's one camera, so neither of the next two frames has a view to draw.
    // Without a clear of its own, the screen would still hold the white square.
    s.engine.world().destroy(s.engine.world().findObjectOfType<CameraComponent>()->gameObject());
    s.engine.step();
    EXPECT_EQ(at(s.frame(), 0, 0), 0x000000ffu);
}

TEST(RenderSystemTest, ScreenshotsAreTakenOnTheirFrameAndABadPathIsReportedNotFatal) {
    RenderScene s;
    s.square("white", {0, 0, 0}, {1, 1, 1, 1});
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "grove-render-system-test";
    std::filesystem::create_directories(dir);
    s.render.requestScreenshot(2, dir / "two.png");
    // Frames count from 1: the first step writes nothing, the second writes two.png and the third
    // tries this path. Its folder is never created, so the write fails and has to be counted while
    // the engine keeps stepping.
    s.render.requestScreenshot(3, dir / "missing-folder" / "three.png");
    s.engine.step();
    EXPECT_FALSE(std::filesystem::exists(dir / "two.png"));
    s.engine.step();
    ASSERT_TRUE(std::filesystem::exists(dir / "two.png"));
    s.engine.step();
    EXPECT_EQ(s.render.screenshotsWritten(), 1);
    EXPECT_EQ(s.render.screenshotsFailed(), 1);
    const gfx::Image shot = gfx::Image::load(dir / "two.png");
    EXPECT_EQ(shot.width, 200);
    EXPECT_EQ(shot.pixel(100, 100), 0xffffffffu);
    EXPECT_EQ(shot.pixel(5, 5), 0x000000ffu);
    std::filesystem::remove_all(dir);
}

TEST(RenderSystemTest, DrawingOnlyForScreenshotsSkipsTheOtherFramesAndTakesTheSamePicture) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "grove-render-system-only-shots";
    std::filesystem::create_directories(dir);
    // A square crossing the view, frame by frame; the picture is of the fourth frame.
    auto play = [](RenderScene& s, const std::filesystem::path& shot, std::vector<std::uint32_t>& centre) {
        s.render.requestScreenshot(4, shot);
        SpriteRenderer& sq = s.square("white", {-1, 0, 0}, {1, 1, 1, 1});
        for (int i = 0; i < 4; ++i) {
            // x runs -1.5, -1, -0.5, 0. In the third frame the square's right edge lies exactly at
            // x = 0, where pixel column 100 begins, so the centre is still uncovered.
            sq.transform().setPosition({-1.5f + 0.5f * static_cast<float>(i), 0.0f, 0.0f});
            s.engine.step();
            centre.push_back(at(gfx::Image::capture(s.window.screen()), 0, 0));
        }
    };
    std::vector<std::uint32_t> everyCentre, onlyCentre;
    {
        // The inner block ends this scene before the next one takes over the shared window.
        RenderScene every;
        play(every, dir / "every.png", everyCentre);
        EXPECT_EQ(every.render.framesDrawn(), 4u);
    }
    RenderScene only;
    only.render.setDrawOnlyForScreenshots(true);
    // Blue differs from the camera's black: a centre that stays blue proves the frame was skipped,
    // since a drawn frame without the square there would be black.
    only.renderer.clearTarget(only.window.screen(), {0, 0, 1, 1});
    play(only, dir / "only.png", onlyCentre);
    EXPECT_EQ(only.render.framesDrawn(), 1u);
    EXPECT_EQ(only.render.screenshotsWritten(), 1);
    // The undrawn frames left the screen as it was; the square covers the centre only in the fourth.
    EXPECT_EQ(everyCentre, (std::vector<std::uint32_t>{0x000000ffu, 0x000000ffu, 0x000000ffu, 0xffffffffu}));
    EXPECT_EQ(onlyCentre, (std::vector<std::uint32_t>{0x0000ffffu, 0x0000ffffu, 0x0000ffffu, 0xffffffffu}));
    EXPECT_EQ(gfx::Image::load(dir / "only.png").rgba, gfx::Image::load(dir / "every.png").rgba);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace engine
