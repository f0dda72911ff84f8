// An orthographic 2D camera: what part of the world it shows, into which target, with which layers.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::gfx {

class RenderTarget;

struct Camera {
    float orthographicSize = 9.6f;                // half the visible height in world units (1920 design px tall)
    float aspect = 0.0f;                          // width / height; 0 takes the target's
    glm::vec3 position{0.0f};                     // the view centre; the camera never rotates
    bool clear = true;                            // false keeps what earlier cameras drew
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f}; // straight alpha
    std::uint32_t cullingMask = 0xffffffffu;      // bit n shows objects on layer n
    RenderTarget* target = nullptr;               // not owned; null draws to the screen

    float aspectFor(int targetWidth, int targetHeight) const {
        return aspect > 0.0f ? aspect : static_cast<float>(targetWidth) / static_cast<float>(targetHeight);
    }
    // World to clip space for a target of the given aspect.
    glm::mat4 viewProjection(float targetAspect) const;
    bool sees(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer & 1u) != 0; }
};

} // namespace engine::gfx
