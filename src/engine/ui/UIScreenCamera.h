// Draws the world's canvases through the render system: a camera over UI space plus the drawable that submits them.
#pragma once

#include "engine/components/Drawable.h"

#include <vector>

namespace engine::ui {

class Canvas;

// Put it on an object of its own with a CameraComponent (addUIScreenCamera does both). Each frame it keeps
// the camera over UI space for the screen (screen pixels, not clearing, seeing only UI_LAYER, drawing after the
// world cameras by its depth), and when the render system collects draws it lays the canvases out and submits
// them. World cameras should use UIPass::worldCullingMask().
class UIScreenCamera : public Drawable {
public:
    static constexpr float CAMERA_DEPTH = 1000.0f;

    void submit(gfx::Renderer& renderer, const glm::mat4& world) override;

protected:
    void lateUpdate() override;
    void start() override { lateUpdate(); }

private:
    std::vector<Canvas*> canvases_; // kept between frames
};

// An object "UI Camera" with a CameraComponent and a UIScreenCamera.
GameObject& addUIScreenCamera(World& world);

} // namespace engine::ui
