/*
 * Copies the UI camera's settings onto a CameraComponent every late update, then lays out and
 * submits the canvases when draws are collected. start() makes the same copy, so the camera is set
 * before its first late update. The first listed canvas supplies the screen size.
 */
#include "engine/ui/UIScreenCamera.h"

#include "engine/components/CameraComponent.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIPass.h"

namespace engine::ui {

void UIScreenCamera::lateUpdate() {
    auto* cam = gameObject().getComponent<CameraComponent>();
    std::vector<Canvas*>& canvases = canvases_;
    Canvas::all(world(), canvases);
    // With no canvas there is no screen size to read, so the camera keeps its last values.
    if (!cam || canvases.empty())
        return;
    const gfx::Camera ui = UIPass::camera(canvases.front()->screenSize());
    cam->orthographicSize = ui.orthographicSize;
    cam->aspect = ui.aspect;
    cam->clear = false;
    cam->cullingMask = ui.cullingMask;
    cam->depth = CAMERA_DEPTH;
    if (transform().position() != ui.position)
        transform().setPosition(ui.position);
}

void UIScreenCamera::submit(gfx::Renderer& renderer, const glm::mat4&) {
    // Layout right before drawing: everything the frame changed is in.
    UIPass::layout(world());
    UIPass::submit(world(), renderer);
}

GameObject& addUIScreenCamera(World& world) {
    GameObject& o = world.createObject("UI Camera");
    o.setLayer(UI_LAYER);
    o.addComponent<CameraComponent>();
    o.addComponent<UIScreenCamera>();
    return o;
}

} // namespace engine::ui
