#include "engine/ui/UIPass.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

std::uint32_t UIPass::worldCullingMask() {
    return ~(1u << UI_LAYER);
}

void UIPass::layout(World& world) {
    for (Canvas* c : Canvas::all(world))
        c->rebuildLayout();
}

gfx::Camera UIPass::camera(glm::ivec2 screen) {
    gfx::Camera cam;
    cam.orthographicSize = static_cast<float>(screen.y) * 0.5f;
    cam.aspect = static_cast<float>(screen.x) / static_cast<float>(std::max(1, screen.y));
    cam.position = {static_cast<float>(screen.x) * 0.5f, static_cast<float>(screen.y) * 0.5f, 0.0f};
    cam.clear = false;
    cam.cullingMask = 1u << UI_LAYER;
    return cam;
}

void UIPass::submit(World& world, gfx::Renderer& renderer) {
    for (const Canvas* c : Canvas::all(world))
        c->submit(renderer);
}

void UIPass::draw(World& world, gfx::Renderer& renderer, const gfx::FramebufferRef& target) {
    const auto canvases = Canvas::all(world);
    if (canvases.empty())
        return;
    for (const Canvas* c : canvases)
        c->submit(renderer);
    renderer.render(camera(canvases.front()->screenSize()), target);
}

} // namespace engine::ui
