#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

using namespace engine::physics;

// A play-scene load: 60 bodies (log halves and barrels) tumbling onto a floor, one trigger zone, one strike query.
static void BM_PhysicsStep60Bodies(benchmark::State& state) {
    PhysicsWorld w;
    BodyDef ground;
    ground.mass = 0;
    ground.position = {0, -7, 0};
    w.addCollider(w.createBody(ground), ColliderDef{ShapeKind::Box, {20, 0.5f, 20}});
    TriggerDef zone;
    zone.position = {0, -6, -10};
    zone.halfExtents = {0.5f, 2, 2};
    w.createTrigger(zone);
    for (int i = 0; i < 60; ++i) {
        BodyDef d;
        d.layer = 1;
        d.position = {static_cast<float>(i % 10) - 5.0f, static_cast<float>(i / 10) * 1.2f, -10};
        BodyId b = w.createBody(d);
        ColliderDef c;
        c.halfExtents = {0.6f, 0.25f, 0.25f};
        w.addCollider(b, c);
        w.applyImpulse(b, {0.3f * static_cast<float>(i % 3), 2, -1});
    }
    int n = 0;
    for (auto _ : state) {
        w.step();
        benchmark::DoNotOptimize(w.overlapSphere({0, -6, -10}, 0.1f, layerBit(1)));
        if (++n % 600 == 0) // keep things moving instead of measuring a sleeping pile
            w.forEachBody([&](BodyId b) { w.applyImpulse(b, {0, 4, 0}); });
    }
}
BENCHMARK(BM_PhysicsStep60Bodies);
