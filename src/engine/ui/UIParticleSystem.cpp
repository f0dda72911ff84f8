#include "engine/ui/UIParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/gfx/Renderer.h"

#include <cmath>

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
    const glm::vec4 uv = sprite && sprite->texture ? sprite->uv : glm::vec4(0, 0, 1, 1);
    // Corners bottom-left, bottom-right, top-right, top-left; uv holds u0, v at the top edge, u1, v at the bottom.
    const glm::vec2 corner[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    const glm::vec2 tex[4] = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}};
    for (const particles::ParticleQuad& q : quads_) {
        const float r = glm::radians(q.rotation);
        const float cs = std::cos(r) * q.size, sn = std::sin(r) * q.size;
        const auto base = static_cast<std::uint32_t>(vertices_.size());
        const std::uint32_t rgba = gfx::packPremultiplied(q.color * tintColor);
        for (int i = 0; i < 4; ++i) {
            gfx::Vertex v;
            v.x = q.position.x + corner[i].x * cs - corner[i].y * sn;
            v.y = q.position.y + corner[i].x * sn + corner[i].y * cs;
            v.u = tex[i].x;
            v.v = tex[i].y;
            v.rgba = rgba;
            vertices_.push_back(v);
        }
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            indices_.push_back(base + k);
    }
    gfx::GeometryDraw d;
    d.vertices = vertices_;
    d.indices = indices_;
    d.texture = sprite && sprite->texture ? sprite->texture : nullptr;
    d.world = transform().localToWorldMatrix();
    d.order = order;
    renderer.submit(d);
}

} // namespace engine::ui
