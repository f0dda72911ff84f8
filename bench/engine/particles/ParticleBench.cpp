/*
 * Times one update and draw of a looping particle emitter after it has been run in to a steady
 * population.
 */
#include "engine/particles/ParticleEmitter.h"

#include <benchmark/benchmark.h>

using namespace engine::particles;

// Steady state of 2,000 particles: emitted at 1,000 a second, each living 2 s, updated and drawn every frame.
static void BM_ParticleUpdate2000(benchmark::State& state) {
    EmitterDef d;
    d.looping = true;
    d.rateOverTime = 1000;
    d.lifetime = {2, 2};
    d.maxParticles = 2000;
    d.startSpeed = {1, 4};
    d.coneAngle = 40;
    d.gravity = {0, -9.8f, 0};
    d.sizeOverLife.keys = {{0, 1}, {1, 0}};
    d.colorOverLife.keys = {{0, glm::vec4(1)}, {1, glm::vec4(1, 1, 1, 0)}};
    d.angularVelocity = {-180, 180};
    ParticleEmitter e(d, 3);
    e.play();
    // 150 steps of 1/60 s make 2.5 s, longer than the 2 s lifetime, so deaths balance births
    // before timing starts, at about 1,000 * 2 = 2,000 particles.
    for (int i = 0; i < 150; ++i)
        e.update(1.0f / 60.0f);
    std::vector<ParticleQuad> quads;
    for (auto _ : state) {
        e.update(1.0f / 60.0f);
        e.draw(quads);
        benchmark::DoNotOptimize(quads.data());
    }
    state.counters["particles"] = static_cast<double>(e.particleCount());
}
BENCHMARK(BM_ParticleUpdate2000);
