/*
 * Simulates particles and turns them into quads. play, update and emit all create particles
 * through spawn, which stops at maxParticles; emitBursts picks the bursts that fall within a
 * stretch of cycle time, and update adds the steady rate. draw changes no state and derives size
 * and colour from each particle's age as a share of its lifetime. Random numbers are taken in a
 * fixed order, so adding or moving a draw in spawn changes what a given seed produces.
 */
#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

namespace engine::particles {

namespace {

// Expects keys in ascending time. Times outside them hold the nearest end value; between two keys
// the value is linear: keys (0, 1) and (0.5, 3) at t = 0.25 give k = 0.5 and the result 2.
template <class Key, class V> V sampleKeys(const std::vector<Key>& keys, float t, V fallback, V Key::*value) {
    if (keys.empty())
        return fallback;
    if (t <= keys.front().t)
        return keys.front().*value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].t) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            const float span = b.t - a.t;
            const float k = span > 0 ? (t - a.t) / span : 1.0f;
            return a.*value + (b.*value - a.*value) * k;
        }
    }
    return keys.back().*value;
}

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

} // namespace

float FloatCurve::evaluate(float t) const {
    return sampleKeys(keys, t, 1.0f, &Key::value);
}

glm::vec4 ColorGradient::evaluate(float t) const {
    return sampleKeys(keys, t, glm::vec4(1.0f), &Key::color);
}

uint64_t ParticleRandom::next() {
    // The step is odd, so the state passes through all 64-bit values before repeating. The mixing
    // below works on the copy z and leaves the state alone.
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

float ParticleRandom::unit() {
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and cannot round up to 1.
    return static_cast<float>(next() >> 40) / 16777216.0f;
}

ParticleEmitter::ParticleEmitter(EmitterDef def, uint64_t seed) : def_(std::move(def)), random_(seed) {}

void ParticleEmitter::play() {
    if (playing_)
        return;
    playing_ = true;
    time_ = 0;
    rateCarry_ = 0;
    // Bursts at time 0 go out on play rather than waiting for the next update.
    emitBursts(0, 0, true);
}

void ParticleEmitter::stop() {
    playing_ = false;
}

void ParticleEmitter::clear() {
    particles_.clear();
}

void ParticleEmitter::emit(int count) {
    spawn(count);
}

void ParticleEmitter::spawn(int count) {
    const glm::vec3 axis = glm::length(def_.direction) > 0 ? glm::normalize(def_.direction) : glm::vec3(0, 1, 0);
    // Any two axes perpendicular to the cone's axis.
    const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    // Normalised because the helper is not perpendicular to the axis, which makes the cross
    // product shorter than 1; v needs no such step.
    const glm::vec3 u = glm::normalize(glm::cross(axis, helper));
    const glm::vec3 v = glm::cross(axis, u);
    const float cosMax = std::cos(std::clamp(def_.coneAngle, 0.0f, 180.0f) * kDegToRad);
    // Particles beyond the cap are dropped, not owed for later. A count of 0 or less spawns
    // nothing.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < def_.maxParticles; ++i) {
        Particle p;
        // A uniform cosine spreads directions evenly over the cone's cap instead of crowding them
        // at the axis. coneAngle is measured from the axis: 60 gives cosMax 0.5, and a draw of 0.5
        // gives cosT 0.75.
        const float cosT = 1.0f - (1.0f - cosMax) * random_.unit();
        const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        const float phi = 2.0f * std::numbers::pi_v<float> * random_.unit();
        const glm::vec3 dir = axis * cosT + (u * std::cos(phi) + v * std::sin(phi)) * sinT;
        glm::vec3 offset(0.0f);
        if (def_.spawnRadius > 0) {
            // Uniform in the ball: a direction and a cube-root distributed distance.
            const float z = 2.0f * random_.unit() - 1.0f;
            const float a = 2.0f * std::numbers::pi_v<float> * random_.unit();
            const float r = def_.spawnRadius * std::cbrt(random_.unit());
            const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
            offset = glm::vec3(s * std::cos(a), s * std::sin(a), z) * r;
        }
        p.position = (def_.space == SimulationSpace::World ? position_ : glm::vec3(0.0f)) + offset;
        p.velocity = dir * random_.range(def_.startSpeed);
        p.age = 0;
        // The floor keeps draw from dividing by zero, as def() lets callers set any lifetime.
        p.lifetime = std::max(1e-4f, random_.range(def_.lifetime));
        p.size = random_.range(def_.startSize);
        p.rotation = random_.range(def_.startRotation);
        p.angularVelocity = random_.range(def_.angularVelocity);
        particles_.push_back(p);
    }
}

void ParticleEmitter::emitBursts(float from, float to, bool atStart) {
    for (const Burst& b : def_.bursts) {
        const int cycles = b.cycles > 0 ? b.cycles : (def_.looping && b.interval > 0 ? 1 << 20 : 1);
        for (int c = 0; c < cycles; ++c) {
            const float t = b.time + static_cast<float>(c) * std::max(0.0f, b.interval);
            // Times do not decrease with c, so the first one out of reach ends the burst. With
            // time 0.5, interval 0.25 and duration 1, the repeats at 0.5 and 0.75 can fire and the
            // one at 1.0 cannot.
            if (t >= def_.duration || (atStart ? t > 0 : t > to))
                break;
            // The open lower end keeps a burst from firing twice when one step ends exactly on its
            // time and the next begins there.
            if (atStart ? t <= 0 : t > from)
                spawn(b.count);
            if (b.interval <= 0)
                break;
        }
    }
}

void ParticleEmitter::update(float dt) {
    // Written this way round so that NaN is refused too.
    if (!(dt > 0))
        return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += def_.gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    // Survivors keep their order, which draw relies on for oldest first.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!playing_)
        return;
    // With a duration of 0 each stretch would be 0 and a looping emitter would never leave the
    // loop below.
    const float duration = std::max(1e-4f, def_.duration);
    float remaining = dt;
    // Walk the elapsed time cycle by cycle so that a long step on a looping emitter still fires every burst.
    while (remaining > 0 && playing_) {
        // With duration 1, time_ 0.75 and dt 0.5, the first pass covers 0.25 to the cycle's end
        // and the second covers 0.25 of the next.
        const float stretch = std::min(remaining, duration - time_);
        const float from = time_;
        const float to = time_ + stretch;
        emitBursts(from, to, false);
        rateCarry_ += def_.rateOverTime * stretch;
        // At rate 10 a stretch of 0.25 owes 2.5: two spawn now, and the 0.5 left makes the next
        // such stretch spawn three.
        const int n = static_cast<int>(std::floor(rateCarry_));
        rateCarry_ -= static_cast<float>(n);
        spawn(n);
        time_ = to;
        remaining -= stretch;
        if (time_ >= duration) {
            if (def_.looping) {
                time_ = 0;
                emitBursts(0, 0, true); // the next cycle's bursts at time 0
            } else {
                playing_ = false;
            }
        }
    }
}

void ParticleEmitter::draw(std::vector<ParticleQuad>& out) const {
    out.clear();
    out.reserve(particles_.size());
    // Local particles are stored relative to the emitter, so adding its present position makes
    // them follow it; World ones took the position in at spawn.
    const glm::vec3 origin = def_.space == SimulationSpace::Local ? position_ : glm::vec3(0.0f);
    for (const Particle& p : particles_) {
        const float life = p.age / p.lifetime;
        out.push_back({p.position + origin, p.size * def_.sizeOverLife.evaluate(life), p.rotation,
                       def_.startColor * def_.colorOverLife.evaluate(life)});
    }
}

} // namespace engine::particles
