#include "UiGl.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIParticleSystem.h"
#include "engine/ui/UIPass.h"

#include <gtest/gtest.h>

namespace engine::ui {
namespace {

using gfx::testing::channel;

// A still burst of large squares: where they land on screen is where the emitter is.
particles::EmitterDef stillBurst() {
    particles::EmitterDef d;
    d.duration = 5;
    d.bursts = {{0.0f, 20, 1, 0.0f}};
    d.lifetime = {2, 2};
    d.startSpeed = {0, 0};
    d.spawnRadius = 20;
    d.startSize = {60, 60};
    return d;
}

// A 270 x 480 screen over a 1080 x 1920 canvas: four canvas units a pixel.
struct ParticleScreen {
    testing::Gl& g = testing::gl();
    Engine engine;
    GameObject& canvas = createCanvas(engine.world(), "Canvas");
    GameObject& holder = createUIObject(canvas, "Holder");
    UIParticleSystem* system = nullptr;

    ParticleScreen() {
        canvas.getComponent<Canvas>()->setScreenSize(glm::ivec2{270, 480});
        engine.platform().setScreenSize(270, 480);
        auto& o = createUIObject(holder, "Sparks");
        system = &o.addComponent<UIParticleSystem>(stillBurst(), 5);
        system->setColor({1, 0.2f, 0.2f, 1});
        engine.step();
    }
    gfx::Image render() {
        UIPass::layout(engine.world());
        gfx::Renderer renderer;
        gfx::Camera clearOnly;
        clearOnly.clearColor = {0, 0, 0, 1};
        clearOnly.cullingMask = UIPass::worldCullingMask();
        renderer.render(clearOnly, g.window.screen());
        UIPass::draw(engine.world(), renderer, g.window.screen());
        return gfx::Image::capture(g.window.screen());
    }
    // Red pixels in the box (pixel coordinates, top-left origin).
    static int red(const gfx::Image& img, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const auto p = img.pixel(x, y);
                n += channel(p, 0) > 200 && channel(p, 1) < 90 ? 1 : 0;
            }
        return n;
    }
};

// The particles are drawn in canvas units at the emitter, tinted by the graphic's colour, and travel with their
// widget when it moves.
TEST(UIParticleSystemTest, DrawsAtTheWidgetInCanvasUnitsAndMovesWithIt) {
    ParticleScreen s;
    EXPECT_EQ(ParticleScreen::red(s.render(), 0, 0, 270, 480), 0);
    s.system->play();
    EXPECT_EQ(s.system->emitter().particleCount(), 20u);
    const auto centred = s.render();
    // Centre of the screen; squares of 60 units are 15 pixels, spread over a radius of 20 units (5 pixels).
    EXPECT_GT(ParticleScreen::red(centred, 120, 225, 150, 255), 300);
    EXPECT_EQ(ParticleScreen::red(centred, 0, 0, 100, 480), 0);
    rectOf(s.holder).setAnchoredPosition({-400, 600});
    const auto moved = s.render();
    EXPECT_EQ(ParticleScreen::red(moved, 120, 225, 150, 255), 0);
    // 100 pixels left, 150 up.
    EXPECT_GT(ParticleScreen::red(moved, 20, 75, 50, 105), 300);
}

// Game time drives it unless it is asked for unscaled time, so a paused game still plays a screen's bursts.
TEST(UIParticleSystemTest, AgesOnGameTimeOrUnscaledTime) {
    for (const bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled);
        ParticleScreen s;
        s.system->unscaledTime = unscaled;
        s.engine.clock().setTimeScale(0.0f);
        s.system->play();
        for (int i = 0; i < 150; ++i)
            s.engine.step();
        EXPECT_EQ(s.system->emitter().particleCount(), unscaled ? 0u : 20u);
    }
}

} // namespace
} // namespace engine::ui
