// A particle emitter on a scene object: it emits from the object's position and draws its particles as quads.
#pragma once

#include "engine/components/Drawable.h"
#include "engine/particles/ParticleEmitter.h"

namespace engine {

// One rotated square per particle, two triangles each, appended to the buffers: uv is the sprite's (u0, v top, u1,
// v bottom); each particle's colour is multiplied by tint; withDepth keeps the particles' z (world space), without it
// they lie in one plane (a canvas).
void appendParticleQuads(const std::vector<particles::ParticleQuad>& quads, glm::vec4 uv, glm::vec4 tint,
                         bool withDepth, std::vector<gfx::Vertex>& vertices, std::vector<std::uint32_t>& indices);

// update(): the emitter moves to the object's world position, then advances by the frame's game time (unscaled
// when asked). Particles are drawn as camera-facing squares with the sprite's texture (white when none) and the
// material's blending (Additive for glows), in world space: the object's rotation and scale do not apply.
class ParticleSystem : public Drawable {
public:
    explicit ParticleSystem(particles::EmitterDef def, std::uint64_t seed = 1) : emitter_(std::move(def), seed) {}

    particles::ParticleEmitter& emitter() { return emitter_; }
    gfx::Sprite sprite;                      // its texture is not owned; none draws white squares
    const gfx::Material* material = nullptr; // not owned
    bool unscaledTime = false;
    bool playOnStart = false;

    // Moves the emitter to the object first, so a burst made now starts where the object is.
    void play();
    void emit(int count);

    void submit(gfx::Renderer& renderer, const glm::mat4& world) override;

protected:
    void start() override;
    void update() override;

private:
    particles::ParticleEmitter emitter_;
    std::vector<particles::ParticleQuad> quads_;
    std::vector<gfx::Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

} // namespace engine
