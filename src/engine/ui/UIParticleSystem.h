// A particle emitter drawn on a UI canvas: bursts of chips and sparks over widgets, in the object's own units.
#pragma once

#include "engine/gfx/Sprite.h"
#include "engine/gfx/Vertex.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine::ui {

// The emitter sits at the object's origin (its pivot) and simulates in the object's local space, so canvas
// units are particle units (a speed of 300 is 300 design pixels a second) and a widget that slides or scales
// carries its particles with it. update() advances it by the frame's game time, or unscaled time for screens
// that animate while the game is paused. Particles are drawn as squares with the sprite (white without one)
// in hierarchy order like any graphic, tinted by color and faded by the canvas groups above. Never a raycast
// target.
class UIParticleSystem : public Graphic {
public:
    explicit UIParticleSystem(particles::EmitterDef def = {}, std::uint64_t seed = 1);

    particles::ParticleEmitter& emitter() { return emitter_; }
    const particles::ParticleEmitter& emitter() const { return emitter_; }

    std::optional<gfx::Sprite> sprite; // its texture is not owned
    bool unscaledTime = false;

    void play() { emitter_.play(); }
    void stop() { emitter_.stop(); }
    void clear() { emitter_.clear(); }
    void emit(int count) { emitter_.emit(count); }

    void submit(gfx::Renderer& renderer, const gfx::DrawOrder& order, float groupAlpha) const override;

protected:
    void awake() override;
    void update() override;

private:
    particles::ParticleEmitter emitter_;
    // Reused every frame so a steady burst allocates nothing.
    mutable std::vector<particles::ParticleQuad> quads_;
    mutable std::vector<gfx::Vertex> vertices_;
    mutable std::vector<std::uint32_t> indices_;
};

} // namespace engine::ui
