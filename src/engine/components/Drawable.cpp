/*
 * Joins or leaves the current RenderSystem as the component is enabled or disabled, then calls the
 * subclass hook, which runs even when there is no render system.
 */
#include "engine/components/Drawable.h"

#include "engine/components/RenderSystem.h"
#include "engine/core/GameObject.h"

namespace engine {

gfx::DrawOrder Drawable::drawOrder() const {
    return {sortingLayer, orderInLayer, gameObject().layer(), clip};
}

void Drawable::onEnable() {
    if (RenderSystem* rs = RenderSystem::current())
        rs->add(*this);
    drawableEnabled();
}

void Drawable::onDisable() {
    if (RenderSystem* rs = RenderSystem::current())
        rs->remove(*this);
    drawableDisabled();
}

} // namespace engine
