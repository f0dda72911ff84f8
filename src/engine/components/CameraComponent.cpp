/*
 * Builds a gfx::Camera snapshot from the component's fields and transform, and joins or leaves the
 * current RenderSystem, if there is one, as the component is enabled or disabled.
 */
#include "engine/components/CameraComponent.h"

#include "engine/components/RenderSystem.h"
#include "engine/core/Transform.h"

namespace engine {

gfx::Camera CameraComponent::camera() const {
    // depth is not copied, since it only ranks cameras against each other.
    gfx::Camera c;
    c.orthographicSize = orthographicSize;
    c.aspect = aspect;
    c.position = transform().position();
    c.clear = clear;
    c.clearColor = clearColor;
    c.cullingMask = cullingMask;
    c.target = target;
    return c;
}

void CameraComponent::onEnable() {
    if (RenderSystem* rs = RenderSystem::current())
        rs->add(*this);
}

void CameraComponent::onDisable() {
    if (RenderSystem* rs = RenderSystem::current())
        rs->remove(*this);
}

} // namespace engine
