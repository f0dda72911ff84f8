/*
 * Steps an emitter by the world's clock and turns its particles into one draw. update() advances
 * the simulation, while submit() is const and so rebuilds its geometry in mutable scratch lists.
 * The vertices stay in local space and the object's matrix places them.
 */
#include "engine/ui/UIParticleSystem.h"

#include "engine/components/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/gfx/Renderer.h"


namespace engine::ui {

UIParticleSystem::UIParticleSystem(particles::EmitterDef def, std::uint64_t seed) : emitter_(std::move(def), seed) {
    setRaycastTarget(false);
}

void UIParticleSystem::awake() {
    setRaycastTarget(false);
}

void UIParticleSystem::update() {
    const Clock& c = world().clock();
    emitter_.update(unscaledTime ? c.unscaledDeltaTime() : c.deltaTime());
}

void UIParticleSystem::submit(gfx::Renderer& renderer, const gfx::DrawOrder& order, float groupAlpha) const {
    emitter_.draw(quads_);
    const glm::vec4 tintColor = drawColor(groupAlpha);
    if (quads_.empty() || tintColor.a <= 0.0f)
        return;
    vertices_.clear();
    indices_.clear();
    // Without a texture the uv covers the full 0 to 1 range and the draw's texture stays null.
    appendParticleQuads(quads_, sprite && sprite->texture ? sprite->uv : glm::vec4(0, 0, 1, 1), tintColor, false,
                        vertices_, indices_);
    gfx::GeometryDraw d;
    d.vertices = vertices_;
    d.indices = indices_;
    d.texture = sprite && sprite->texture ? sprite->texture : nullptr;
    d.world = transform().localToWorldMatrix();
    d.order = order;
    renderer.submit(d);
}

} // namespace engine::ui
