// Value types of the particle facility: emitter definitions, curves, gradients, a seeded random source, quads.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace engine::particles {

struct Range {
    float min = 0, max = 0;
};

// Piecewise-linear curve over normalised life 0..1; no keys means 1 everywhere.
struct FloatCurve {
    struct Key {
        float t, value;
    };
    std::vector<Key> keys; // sorted by t
    float evaluate(float t) const;
};

// Piecewise-linear colour gradient over normalised life 0..1; no keys means opaque white.
struct ColorGradient {
    struct Key {
        float t;
        glm::vec4 color;
    };
    std::vector<Key> keys; // sorted by t
    glm::vec4 evaluate(float t) const;
};

// count particles at time, repeated cycles times every interval seconds (cycles 0 with a looping emitter: every
// interval for ever). Times are in the emitter's cycle time.
struct Burst {
    float time = 0;
    int count = 0;
    int cycles = 1;
    float interval = 0;
};

enum class SimulationSpace {
    World, // particles stay where they were emitted when the emitter moves
    Local  // particles follow the emitter
};

struct EmitterDef {
    float duration = 1; // one emission cycle
    bool looping = false;
    float rateOverTime = 0; // particles per second while emitting
    std::vector<Burst> bursts;
    Range lifetime{1, 1};
    Range startSpeed{1, 1};
    glm::vec3 direction{0, 1, 0}; // cone axis
    float coneAngle = 0;          // degrees from the axis
    float spawnRadius = 0;        // particles start inside this sphere around the emitter
    glm::vec3 gravity{0, 0, 0};   // acceleration, units per second squared
    Range startSize{1, 1};
    FloatCurve sizeOverLife;
    glm::vec4 startColor{1, 1, 1, 1};
    ColorGradient colorOverLife; // multiplies startColor
    Range startRotation{0, 0};   // degrees
    Range angularVelocity{0, 0}; // degrees per second
    int maxParticles = 1000;
    SimulationSpace space = SimulationSpace::World;
};

// SplitMix64: small, fast and the same on every platform and standard library, unlike std distributions.
class ParticleRandom {
public:
    explicit ParticleRandom(uint64_t seed = 1) : state_(seed) {}
    uint64_t next();
    float unit(); // [0, 1)
    float range(Range r) { return r.min + (r.max - r.min) * unit(); }

private:
    uint64_t state_;
};

// One particle as the renderer draws it: a camera-facing square of side size, turned by rotation degrees.
struct ParticleQuad {
    glm::vec3 position;
    float size;
    float rotation;
    glm::vec4 color;
};

} // namespace engine::particles
