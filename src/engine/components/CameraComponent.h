// An orthographic camera placed by its object's transform; the RenderSystem renders every live one in depth order.
#pragma once

#include "engine/core/Component.h"
#include "engine/gfx/Camera.h"

namespace engine {

class CameraComponent : public Component {
public:
    float orthographicSize = 9.6f; // half the visible height in world units
    float aspect = 0.0f;           // width / height; 0 takes the target's
    bool clear = true;
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::uint32_t cullingMask = 0xffffffffu;
    // Not owned; null renders to the screen. The target must outlive the camera's use of it.
    gfx::RenderTarget* target = nullptr;
    // Lower depths render first; equal depths in the order the cameras were enabled.
    float depth = 0.0f;

    // The camera as the renderer takes it, positioned at the object's world position.
    gfx::Camera camera() const;

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
