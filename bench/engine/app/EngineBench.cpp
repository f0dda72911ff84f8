// Frame cost of the headless engine: updates, routines, tweens and event raises at game-like counts.
#include "engine/app/Engine.h"
#include "engine/core/Behaviour.h"
#include "engine/event/Event.h"

#include <benchmark/benchmark.h>

namespace {

struct Mover : engine::Behaviour {
    void update() override { transform().translate({world().clock().deltaTime(), 0.0f, 0.0f}); }
};

struct Waiter : engine::Behaviour {
    void start() override {
        // The coroutine never finishes by itself; each pass suspends it for another 0.25 s. Its
        // lambda captures nothing, so it stays valid after the closure, a temporary, is gone.
        startRoutine([]() -> engine::Routine {
            for (;;)
                co_await engine::waitSeconds(0.25);
        }());
    }
};

// One headless frame with `objects` updating behaviours and `tweens` endless tweens.
void BM_Frame(benchmark::State& state) {
    engine::Engine e;
    const auto objects = state.range(0);
    const auto tweens = state.range(1);
    for (int i = 0; i < objects; ++i)
        e.world().createObject("o").addComponent<Mover>();
    // Sized once before the tweens are made, because each setter keeps a reference to this vector
    // and writes its own element.
    std::vector<float> values(static_cast<std::size_t>(tweens));
    for (int i = 0; i < tweens; ++i)
        e.world()
            .tweens()
            .fromTo<float>([&values, i](float v) { values[static_cast<std::size_t>(i)] = v; }, 0.0f, 1.0f, 1.0f)
            .setLoops(-1, engine::LoopType::Yoyo);
    // Runs the first frame untimed, so one-off start-up work in it stays out of the figures.
    e.step();
    for (auto _ : state) {
        e.step();
        benchmark::DoNotOptimize(values.data());
    }
    // One item per step, so the items-per-second figure reads as frames per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frame)->Args({1000, 100})->Args({100, 10})->Unit(benchmark::kMicrosecond);

void BM_FrameWithRoutines(benchmark::State& state) {
    engine::Engine e;
    for (int i = 0; i < state.range(0); ++i)
        e.world().createObject("w").addComponent<Waiter>();
    e.step();
    for (auto _ : state)
        e.step();
}
BENCHMARK(BM_FrameWithRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_EventRaise(benchmark::State& state) {
    engine::Event<int> ev;
    // Holds the subscriptions for the whole loop; with Arg(10), each raise(1) calls ten handlers
    // and adds 10 to sum.
    std::vector<engine::Subscription> subs;
    int sum = 0;
    for (int i = 0; i < state.range(0); ++i)
        subs.push_back(ev.subscribe([&sum](int v) { sum += v; }));
    for (auto _ : state)
        ev.raise(1);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EventRaise)->Arg(10);

} // namespace
