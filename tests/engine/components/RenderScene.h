// A headless engine drawing through a RenderSystem into one 200x200 offscreen screen shared by the test program.
#pragma once

#include "engine/app/Engine.h"
#include "engine/components/CameraComponent.h"
#include "engine/components/RenderSystem.h"
#include "engine/components/SpriteRenderer.h"
#include "engine/gfx/Image.h"

#include <memory>

namespace engine::testing {

inline gfx::Window& headlessWindow() {
    static std::unique_ptr<gfx::Window> window = [] {
        gfx::WindowDesc d;
        d.headless = true;
        d.width = 200;
        d.height = 200;
        return std::make_unique<gfx::Window>(d);
    }();
    return *window;
}

// 200x200 pixels showing 4x4 world units around the origin: one unit is 50 pixels.
struct RenderScene {
    gfx::Window& window = headlessWindow();
    Engine engine;
    gfx::Renderer renderer;
    RenderSystem render{engine.world(), renderer, &window};
    RenderScene() {
        engine.addHook(render);
        engine.setWindow(&render);
        auto& cam = engine.world().createObject("camera").addComponent<CameraComponent>();
        cam.orthographicSize = 2.0f;
        cam.clearColor = {0, 0, 0, 1};
    }
    ~RenderScene() {
        engine.shutdown();
        engine.setWindow(nullptr);
        engine.removeHook(render);
    }
    SpriteRenderer& square(const char* name, glm::vec3 at, glm::vec4 colour, int layer = 0) {
        GameObject& o = engine.world().createObject(name);
        o.transform().setPosition(at);
        auto& s = o.addComponent<SpriteRenderer>();
        s.color = colour;
        s.sortingLayer = layer;
        return s;
    }
    gfx::Image frame() {
        engine.step();
        return gfx::Image::capture(window.screen());
    }
};

// Pixel (x, y) of a 200x200 view at world point (wx, wy).
inline std::uint32_t at(const gfx::Image& img, float wx, float wy) {
    return img.pixel(static_cast<int>(100 + wx * 50), static_cast<int>(100 - wy * 50));
}

} // namespace engine::testing
