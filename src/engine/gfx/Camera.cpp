#include "engine/gfx/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine::gfx {

glm::mat4 Camera::viewProjection(float targetAspect) const {
    const float h = orthographicSize;
    const float w = h * targetAspect;
    // Depth only orders nothing (sorting does); a wide range keeps 3D meshes from being clipped.
    const glm::mat4 proj = glm::ortho(-w, w, -h, h, -1000.0f, 1000.0f);
    return glm::translate(proj, -position);
}

} // namespace engine::gfx
