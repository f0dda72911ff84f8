// Lays out and draws every canvas of a world over what the world cameras drew: the UI's own camera pass.
#pragma once

#include "engine/app/FrameHook.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Renderer.h"

namespace engine {
class World;
}

namespace engine::ui {

// UI world space is screen pixels (origin bottom-left, y up), far from nothing in particular: UI draws carry
// object layer UI_LAYER and sorting layer "UI", world cameras leave UI_LAYER out of their culling mask
// (worldCullingMask) and the UI camera sees only it. Drawing order: canvases by sortOrder, each in hierarchy
// order. As a FrameHook (preRender) it runs the layout pass, so layout is rebuilt once a frame before drawing.
class UIPass : public FrameHook {
public:
    explicit UIPass(World& world) : world_(&world) {}

    // Every bit but UI_LAYER: what a world camera should see.
    static std::uint32_t worldCullingMask();
    // Rebuilds the layout of every enabled canvas of the world.
    static void layout(World& world);
    // The camera showing UI space for a screen of that size; it does not clear.
    static gfx::Camera camera(glm::ivec2 screen);
    // Submits every enabled canvas, lowest sortOrder first.
    static void submit(World& world, gfx::Renderer& renderer);
    // submit, then render with the UI camera into target (the screen when target is the window's).
    static void draw(World& world, gfx::Renderer& renderer, const gfx::FramebufferRef& target);

    void preRender() override { layout(*world_); }

private:
    World* world_;
};

} // namespace engine::ui
