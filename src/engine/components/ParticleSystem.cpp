/*
 * Drives a particle emitter from the object's transform and clock, and turns its particles into
 * textured quads. update moves and advances the emitter; submit asks it for quads, expands them
 * into vertices and indices and hands the renderer a single GeometryDraw.
 */
#include "engine/components/ParticleSystem.h"

#include "engine/core/World.h"

#include <cmath>

namespace engine {

void appendParticleQuads(const std::vector<particles::ParticleQuad>& quads, glm::vec4 uv, glm::vec4 tint,
                         bool withDepth, std::vector<gfx::Vertex>& vertices, std::vector<std::uint32_t>& indices) {
    // Corners in the order bottom-left, bottom-right, top-right, top-left, with their texture coordinates.
    const glm::vec2 corner[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    // uv is read as two corners: (x, y) is the top-left and (z, w) the bottom-right.
    const glm::vec2 tex[4] = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}};
    for (const particles::ParticleQuad& q : quads) {
        const float r = glm::radians(q.rotation);
        // Folding the size into sine and cosine scales and rotates in one step: with size 2 and no
        // rotation, corner (0.5, 0.5) lands 1 unit right of and above the position.
        const float cs = std::cos(r) * q.size, sn = std::sin(r) * q.size;
        // Offsetting by the vertices already present lets calls append to the same buffers: the
        // second quad gets indices 4, 5, 6, 4, 6, 7.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        const std::uint32_t rgba = gfx::packPremultiplied(q.color * tint);
        for (int i = 0; i < 4; ++i) {
            gfx::Vertex v;
            v.x = q.position.x + corner[i].x * cs - corner[i].y * sn;
            v.y = q.position.y + corner[i].x * sn + corner[i].y * cs;
            if (withDepth)
                v.z = q.position.z;
            v.u = tex[i].x;
            v.v = tex[i].y;
            v.rgba = rgba;
            vertices.push_back(v);
        }
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(base + k);
    }
}

void ParticleSystem::start() {
    if (playOnStart)
        play();
}

void ParticleSystem::play() {
    // The object may have moved since the last update, so the emitter's position is refreshed
    // first.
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
    // The world matrix is not applied; the object's position reaches the emitter through
    // setPosition instead.
    appendParticleQuads(quads_, sprite.texture ? sprite.uv : glm::vec4(0, 0, 1, 1), glm::vec4(1.0f), true, vertices_,
                        indices_);
    gfx::GeometryDraw d;
    d.vertices = vertices_;
    d.indices = indices_;
    d.texture = sprite.texture ? sprite.texture : &renderer.whiteTexture();
    d.material = material;
    d.order = drawOrder();
    renderer.submit(d);
}

} // namespace engine
