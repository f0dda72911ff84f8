/*
 * Opens a real window, renders a clear colour into its back buffer, reads it back, and then
 * switches fullscreen on and off.
 */
#include "engine/gfx/Window.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/Renderer.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace engine::gfx {
namespace {

// A real window needs a display (xvfb-run in CI); without one this program has nothing to check.
TEST(WindowTest, RealWindowDrawsIntoItsBackBufferAndSwitchesFullscreen) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        GTEST_SKIP() << "no display";
    WindowDesc desc;
    desc.width = 270;
    desc.height = 480;
    Window window(desc);
    EXPECT_FALSE(window.headless());
    EXPECT_EQ(window.screen().fbo, 0u);
    EXPECT_GT(window.drawableWidth(), 0);
    {
        Renderer renderer;
        Camera cam;
        cam.clearColor = {0.0f, 0.5f, 1.0f, 1.0f};
        renderer.render(cam, window.screen());
        // Captured before present(), because the back buffer's content is undefined after a swap.
        const Image shot = Image::capture(window.screen());
        // The position comes from the captured size, as the drawable may differ from the 270x480
        // asked for. 0.5 * 255 rounds to 0x80.
        EXPECT_EQ(shot.pixel(shot.width / 2, shot.height / 2), 0x0080ffffu);
        window.present();
    }
    window.setFullscreen(true);
    window.setFullscreen(false);
    EXPECT_FALSE(window.fullscreen());
}

} // namespace
} // namespace engine::gfx
