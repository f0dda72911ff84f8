/*
 * Opens a windowed Runtime and sends it made-up key presses through the engine's event queue, with
 * one engine step after each so the full-screen state can be read back.
 */
#include "app/Runtime.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace grove {
namespace {

SDL_Event key(SDL_Scancode code, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.keysym.mod = mod;
    return e;
}

// A real window needs a display (xvfb-run); without one there is nothing to check here.
TEST(WindowedRuntimeTest, F11AndAltEnterToggleFullScreenThroughTheRenderSystem) {
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display";
    // Set before the Runtime exists, so OpenAL Soft finds it when audio opens; the final 0 keeps a
    // value the caller already exported.
    setenv("ALSOFT_DRIVERS", "null", 0);
    Options o;
    o.windowWidth = 270;
    o.windowHeight = 480;
    Runtime runtime(o);
    engine::Engine& engine = runtime.engine();
    EXPECT_FALSE(engine.headless());
    EXPECT_EQ(engine.window(), &runtime.render());
    engine.step(1.0 / 60);
    EXPECT_EQ(runtime.render().size(), glm::ivec2(270, 480));
    engine.pushEvent(key(SDL_SCANCODE_F11));
    engine.step(1.0 / 60);
    EXPECT_TRUE(runtime.window().fullscreen());
    // The window is full screen by now, so this press has to take it back.
    engine.pushEvent(key(SDL_SCANCODE_RETURN, KMOD_LALT));
    engine.step(1.0 / 60);
    EXPECT_FALSE(runtime.window().fullscreen());
}

} // namespace
} // namespace grove
