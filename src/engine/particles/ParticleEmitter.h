// A particle emitter: bursts and steady emission of simple moving, fading quads, reproducible from a seed.
#pragma once

#include "engine/particles/ParticleTypes.h"

namespace engine::particles {

// Lifetime of emission: play() starts a cycle at time 0; a non-looping emitter stops emitting at its duration, a
// looping one starts the next cycle; stop() ends emission at once. Particles already emitted live out their
// lifetime whatever the emitter does, until clear().
//
// update(dt) first moves and ages the living particles (gravity, then position, then rotation), drops those past
// their lifetime, then emits what the elapsed stretch of cycle time asks for: bursts whose time lies in
// (previous, now] and rateOverTime x dt (fractions carry over); bursts at time 0 go out at play() and at the start of
// each later loop. New particles start at age 0 at the emitter's
// current position. Two emitters with the same definition and seed, given the same calls, produce the same
// particles.
class ParticleEmitter {
public:
    explicit ParticleEmitter(EmitterDef def, uint64_t seed = 1);

    // May be changed between updates; a new burst count applies from the next emission.
    EmitterDef& def() { return def_; }
    const EmitterDef& def() const { return def_; }

    void setPosition(glm::vec3 p) { position_ = p; }
    glm::vec3 position() const { return position_; }

    void play();  // restarts the cycle when not playing; does nothing while playing
    void stop();  // stops emitting, keeps the particles
    void clear(); // removes every particle
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }
    void reseed(uint64_t seed) { random_ = ParticleRandom(seed); }

    // Emits count particles now, playing or not.
    void emit(int count);
    void update(float dt);

    size_t particleCount() const { return particles_.size(); }
    float cycleTime() const { return time_; }

    // Fills out (cleared first) with one quad per living particle, oldest first.
    void draw(std::vector<ParticleQuad>& out) const;

private:
    struct Particle {
        glm::vec3 position; // world, or relative to the emitter for SimulationSpace::Local
        glm::vec3 velocity;
        float age, lifetime, size, rotation, angularVelocity;
    };

    void spawn(int count);
    // Bursts with from < time <= to, or with time 0 when atStart.
    void emitBursts(float from, float to, bool atStart);

    EmitterDef def_;
    ParticleRandom random_;
    glm::vec3 position_{0.0f};
    bool playing_ = false;
    float time_ = 0;      // time in the current cycle
    float rateCarry_ = 0; // fraction of a particle owed by rateOverTime
    std::vector<Particle> particles_;
};

} // namespace engine::particles
