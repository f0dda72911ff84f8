/*
 * Walks a world's canvases to lay them out and submit them, and builds a camera that shows them at
 * one unit per pixel. layout() and submit() share one reused canvas list. draw() does no layout,
 * so layout() has to run before it, as preRender() does.
 */
#include "engine/ui/UIPass.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {
namespace {

// Calls fn for each canvas Canvas::all lists. The list is kept from frame to frame (main thread only); a walk
// nested inside another gets one of its own.
template <class F> void eachCanvas(World& world, F&& fn) {
    static std::vector<Canvas*> kept;
    static bool busy = false;
    std::vector<Canvas*> nested;
    std::vector<Canvas*>& list = busy ? nested : kept;
    // Only the outermost walk clears the flag, so the kept list stays marked in use while fn
    // starts further walks.
    struct Busy {
        bool outer;
        explicit Busy(bool& b) : outer(!b), flag(b) { b = true; }
        ~Busy() {
            if (outer)
                flag = false;
        }
        bool& flag;
    } guard(busy);
    Canvas::all(world, list);
    for (Canvas* c : list)
        fn(*c);
}

} // namespace

std::uint32_t UIPass::worldCullingMask() {
    return ~(1u << UI_LAYER);
}

void UIPass::layout(World& world) {
    eachCanvas(world, [](Canvas& c) { c.rebuildLayout(); });
}

gfx::Camera UIPass::camera(glm::ivec2 screen) {
    gfx::Camera cam;
    // A 1920 by 1080 screen gives half height 540 and centre (960, 540), which puts world (0, 0)
    // at the bottom-left corner.
    cam.orthographicSize = static_cast<float>(screen.y) * 0.5f;
    cam.aspect = static_cast<float>(screen.x) / static_cast<float>(std::max(1, screen.y));
    cam.position = {static_cast<float>(screen.x) * 0.5f, static_cast<float>(screen.y) * 0.5f, 0.0f};
    cam.clear = false;
    cam.cullingMask = 1u << UI_LAYER;
    return cam;
}

void UIPass::submit(World& world, gfx::Renderer& renderer) {
    eachCanvas(world, [&renderer](const Canvas& c) { c.submit(renderer); });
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
