#include "engine/components/ParticleSystem.h"

#include "engine/core/World.h"

#include <cmath>

namespace engine {

void ParticleSystem::start() {
    if (playOnStart)
        play();
}

void ParticleSystem::play() {
    emitter_.setPosition(transform().position());
    emitter_.play();
}

void ParticleSystem::emit(int count) {
    emitter_.setPosition(transform().position());
    emitter_.emit(count);
}

void ParticleSystem::update() {
    const Clock& c = world().clock();
    emitter_.setPosition(transform().position());
    emitter_.update(unscaledTime ? c.unscaledDeltaTime() : c.deltaTime());
}

void ParticleSystem::submit(gfx::Renderer& renderer, const glm::mat4& /*world*/) {
    emitter_.draw(quads_);
    if (quads_.empty())
        return;
    vertices_.clear();
    indices_.clear();
    const glm::vec4 uv = sprite.texture ? sprite.uv : glm::vec4(0, 0, 1, 1);
    // Corners in the order bottom-left, bottom-right, top-right, top-left, with their texture coordinates.
    const glm::vec2 corner[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    const glm::vec2 tex[4] = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}};
    for (const particles::ParticleQuad& q : quads_) {
        const float r = glm::radians(q.rotation);
        const float cs = std::cos(r) * q.size, sn = std::sin(r) * q.size;
        const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
        const std::uint32_t rgba = gfx::packPremultiplied(q.color);
        for (int i = 0; i < 4; ++i) {
            gfx::Vertex v;
            v.x = q.position.x + corner[i].x * cs - corner[i].y * sn;
            v.y = q.position.y + corner[i].x * sn + corner[i].y * cs;
            v.z = q.position.z;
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
    d.texture = sprite.texture ? sprite.texture : &renderer.whiteTexture();
    d.material = material;
    d.order = drawOrder();
    renderer.submit(d);
}

} // namespace engine
