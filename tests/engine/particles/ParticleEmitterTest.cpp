/*
 * Runs emitters with fixed time steps and compares particle counts, positions and looks with
 * values worked out by hand. play starts a cycle and emits bursts due at time 0 at once; update
 * then advances emission, motion and ageing; draw writes one quad per living particle. isPlaying
 * turns false when a cycle that does not loop is over, while isAlive stays true as long as
 * particles remain.
 */
#include "engine/particles/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

using namespace engine::particles;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Rounds to whole frames: 0.5 s is 30 updates, 0.49 s is 29 and 0 s is none. Times in the tests
// are therefore accurate to half a frame.
void run(ParticleEmitter& e, float seconds) {
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i)
        e.update(kFrame);
}

// With a life of 100 s nothing dies during a test, so the particle count equals the number
// emitted. No speed means particles stay where they were born.
EmitterDef longLived() {
    EmitterDef d;
    d.lifetime = {100, 100};
    d.startSpeed = {0, 0};
    return d;
}

} // namespace

TEST(ParticleEmitter, BurstsEmitTheirCountOnEachCycle) {
    struct Case {
        const char* what;
        Burst burst;
        bool looping;
        float seconds;
        size_t expected;
    };
    // A burst is time, count, cycles, interval, and the emitter's own cycle lasts the default 1 s.
    // Cut by the duration: shots at 0, 0.3, 0.6 and 0.9 s give 4 * 5 = 20 of the possible 50.
    // Looping for 2.5 s starts at 0, 1 and 2 s, giving 3 * 2 = 6. Endless at 0.25 s gives 4 shots
    // in the first second and one at 1.0 s, so 5.
    const Case cases[] = {
        {"single burst at play", {0, 12, 1, 0}, false, 0, 12},
        {"later burst not yet", {0.5f, 4, 1, 0}, false, 0.4f, 0},
        {"later burst", {0.5f, 4, 1, 0}, false, 0.6f, 4},
        {"three cycles", {0, 5, 3, 0.2f}, false, 0.5f, 15},
        {"cycles cut by the duration", {0, 5, 10, 0.3f}, false, 2.0f, 20},
        {"looping repeats per loop", {0, 2, 1, 0}, true, 2.5f, 6},
        {"endless cycles while looping", {0, 1, 0, 0.25f}, true, 1.01f, 5},
    };
    for (const Case& c : cases) {
        EmitterDef d = longLived();
        d.bursts = {c.burst};
        d.looping = c.looping;
        ParticleEmitter e(d);
        e.play();
        run(e, c.seconds);
        EXPECT_EQ(e.particleCount(), c.expected) << c.what;
    }
}

TEST(ParticleEmitter, RateOverTimeEmitsPerSecondAndStopsWithTheCycle) {
    EmitterDef d = longLived();
    d.rateOverTime = 50;
    ParticleEmitter once(d);
    once.play();
    run(once, 1.5f);
    EXPECT_EQ(once.particleCount(), 50u);
    EXPECT_FALSE(once.isPlaying());
    EXPECT_TRUE(once.isAlive());

    d.looping = true;
    ParticleEmitter looping(d);
    looping.play();
    run(looping, 2.0f);
    EXPECT_NEAR(static_cast<double>(looping.particleCount()), 100.0, 1.0);
    // stop ends emission but leaves the living particles alone; clear is what removes them.
    looping.stop();
    run(looping, 1.0f);
    EXPECT_NEAR(static_cast<double>(looping.particleCount()), 100.0, 1.0);
    looping.clear();
    EXPECT_EQ(looping.particleCount(), 0u);
    EXPECT_FALSE(looping.isAlive());
}

TEST(ParticleEmitter, ParticlesFlyFallAndDieOnTime) {
    EmitterDef d;
    d.bursts = {{0, 1, 1, 0}};
    d.startSpeed = {2, 2};
    d.direction = {1, 0, 0};
    d.gravity = {0, -10, 0};
    d.lifetime = {1, 1};
    d.angularVelocity = {90, 90};
    ParticleEmitter e(d);
    e.setPosition({3, 4, 0});
    e.play();
    run(e, 0.5f);
    std::vector<ParticleQuad> quads;
    e.draw(quads);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].position.x, 4.0f, 1e-4f);
    // Velocity first, then position: 30 steps fall g * dt^2 * 30 * 31 / 2.
    EXPECT_NEAR(quads[0].position.y, 4.0f - 10.0f * kFrame * kFrame * 465.0f, 1e-4f);
    EXPECT_NEAR(quads[0].rotation, 45.0f, 1e-3f);
    // 29 more updates bring the age to 59/60 s, just under the life of 1 s; the 3 after that pass
    // it.
    run(e, 0.49f);
    EXPECT_EQ(e.particleCount(), 1u);
    run(e, 0.05f);
    EXPECT_EQ(e.particleCount(), 0u);
}

TEST(ParticleEmitter, DirectionsStayInsideTheCone) {
    EmitterDef d;
    d.bursts = {{0, 400, 1, 0}};
    d.maxParticles = 400;
    d.direction = {0, 0, -1};
    d.coneAngle = 30;
    ParticleEmitter e(d, 7);
    e.play();
    // A particle still at the origin could not be normalised into a direction, so one step is
    // needed first.
    e.update(0.1f);
    std::vector<ParticleQuad> quads;
    e.draw(quads);
    ASSERT_EQ(quads.size(), 400u);
    float widest = 0;
    for (const ParticleQuad& q : quads) {
        const float angle = glm::degrees(std::acos(glm::dot(glm::normalize(q.position), glm::vec3(0, 0, -1))));
        EXPECT_LE(angle, 30.01f);
        widest = std::max(widest, angle);
    }
    // Guards against a cone that is far too narrow, which the upper limit alone would accept.
    EXPECT_GT(widest, 25.0f);
}

TEST(ParticleEmitter, SameSeedSameParticles) {
    EmitterDef d;
    d.rateOverTime = 30;
    d.looping = true;
    d.startSpeed = {1, 3};
    d.coneAngle = 45;
    d.startSize = {0.1f, 0.3f};
    d.lifetime = {0.5f, 1.5f};
    auto snapshot = [&](uint64_t seed) {
        ParticleEmitter e(d, seed);
        e.play();
        run(e, 2.0f);
        std::vector<ParticleQuad> q;
        e.draw(q);
        return q;
    };
    auto a = snapshot(42), b = snapshot(42), c = snapshot(43);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].size, b[i].size);
    }
    ASSERT_FALSE(c.empty());
    EXPECT_NE(a[0].position, c[0].position);
}

TEST(ParticleEmitter, MovingBetweenPlaysEmitsAtTheNewPlace) {
    for (SimulationSpace space : {SimulationSpace::World, SimulationSpace::Local}) {
        EmitterDef d = longLived();
        d.bursts = {{0, 3, 1, 0}};
        d.duration = 0.1f;
        d.space = space;
        ParticleEmitter e(d);
        e.play();
        run(e, 0.2f);
        EXPECT_FALSE(e.isPlaying());
        e.setPosition({5, 0, 0});
        e.play();
        std::vector<ParticleQuad> q;
        e.draw(q);
        // Replaying keeps the 3 old particles and adds 3, with the oldest first in the draw order.
        ASSERT_EQ(q.size(), 6u);
        const float firstX = space == SimulationSpace::World ? 0.0f : 5.0f; // local particles follow the emitter
        EXPECT_EQ(q[0].position.x, firstX);
        EXPECT_EQ(q[5].position.x, 5.0f);
    }
}

TEST(ParticleEmitter, SizeAndColourFollowLife) {
    EmitterDef d;
    d.bursts = {{0, 1, 1, 0}};
    d.lifetime = {2, 2};
    d.startSize = {0.4f, 0.4f};
    d.sizeOverLife.keys = {{0, 1}, {1, 0}};
    d.startColor = {1, 0.5f, 0, 1};
    d.colorOverLife.keys = {{0, glm::vec4(1)}, {0.5f, glm::vec4(1, 1, 1, 0.5f)}, {1, glm::vec4(1, 1, 1, 0)}};
    ParticleEmitter e(d);
    e.play();
    std::vector<ParticleQuad> q;
    e.draw(q);
    EXPECT_FLOAT_EQ(q[0].size, 0.4f);
    run(e, 1.5f);
    e.draw(q);
    // At 1.5 s of 2 s the life fraction is 0.75: size is 0.4 * (1 - 0.75) = 0.1, and alpha is
    // halfway between 0.5 and 0. draw has replaced the earlier quad in q, or q[0] would still show
    // 0.4.
    EXPECT_NEAR(q[0].size, 0.1f, 1e-4f);
    EXPECT_NEAR(q[0].color.a, 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(q[0].color.g, 0.5f);
}

TEST(ParticleEmitter, NeverExceedsMaxParticles) {
    EmitterDef d = longLived();
    d.maxParticles = 10;
    d.bursts = {{0, 25, 1, 0}};
    ParticleEmitter e(d);
    e.play();
    e.emit(5);
    // The burst of 25 is cut to 10, and emit on a full emitter adds nothing.
    EXPECT_EQ(e.particleCount(), 10u);
}
