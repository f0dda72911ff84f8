// The cost of a spawn and despawn through the pool, against plain activation and reparenting by hand.
#include "scene/PoolManager.h"

#include "engine/app/Engine.h"
#include "engine/core/Behaviour.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class Payload : public engine::Behaviour {};

// Payload adds no members or overrides of its own, so both benchmarks handle the same nearly bare
// object.
const engine::Prefab kLog{"Log_1", [](engine::GameObject& o) { o.addComponent<Payload>(); }};

// Every object is spawned before the first is despawned, so n objects are out at once. The pool is
// asked to expand to n before timing starts, and one item is a spawn and despawn pair.
void BM_SpawnDespawn(benchmark::State& state) {
    engine::Engine engine;
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<engine::GameObject*> out(n);
    QMK::PoolManager::ExpandPoolToSize(kLog, static_cast<int>(n));
    for (auto _ : state) {
        for (auto*& o : out)
            o = &QMK::PoolManager::Spawn(kLog, {1, 2, 3}, glm::quat(1, 0, 0, 0));
        for (auto* o : out)
            QMK::PoolManager::Despawn(*o);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
BENCHMARK(BM_SpawnDespawn)->Arg(10)->Arg(70)->Arg(700);

// The objects are instantiated before the timed loop, so only activation and reparenting are
// measured. Each object goes through its full cycle before the next begins, so at most one of them
// is detached from the parent at a time.
void BM_ActivateByHand(benchmark::State& state) {
    engine::Engine engine;
    auto& parent = engine.world().createObject("parent");
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<engine::GameObject*> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(&engine.world().instantiate(kLog));
    for (auto _ : state)
        for (auto* o : out) {
            o->setActive(true);
            o->transform().setParent(nullptr);
            o->setActive(false);
            o->transform().setParent(&parent.transform());
        }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
BENCHMARK(BM_ActivateByHand)->Arg(10)->Arg(70)->Arg(700);

} // namespace
