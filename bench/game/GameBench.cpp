// Throughput of the random source and the log group generator.
#include "game/GenChar1.h"
#include "game/LogData.h"
#include "game/MersenneTwister.h"

#include <benchmark/benchmark.h>

namespace {

using grove::Character;
using grove::GenChar1;
using grove::MersenneTwister;

void BM_NextUInt32(benchmark::State& state) {
    MersenneTwister rand(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(rand.NextUInt32());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NextUInt32);

void BM_NextRange(benchmark::State& state) {
    MersenneTwister rand(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(rand.Next(1, 100));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NextRange);

// Groups per second over whole runs of 40 groups at one multiplier (group N holds N logs).
void BM_GenerateRun(benchmark::State& state) {
    const int multiplier = static_cast<int>(state.range(0));
    GenChar1 generator{MersenneTwister(7)};
    for (auto _ : state) {
        generator.resetGen();
        for (int i = 0; i < 40; ++i) {
            auto group = generator.generateGroup(multiplier, Character::Character1);
            benchmark::DoNotOptimize(group.getLogData().data());
        }
    }
    state.SetItemsProcessed(state.iterations() * 40);
    state.SetLabel("items = groups");
}
BENCHMARK(BM_GenerateRun)->Arg(1)->Arg(2)->Arg(3);

// One group deep in a run, where groups are largest: the worst case for a frame that asks for a group.
void BM_GenerateLateGroup(benchmark::State& state) {
    const int groups = static_cast<int>(state.range(0));
    GenChar1 generator{MersenneTwister(7)};
    for (auto _ : state) {
        auto group = generator.genRandom1(groups, 3);
        benchmark::DoNotOptimize(group.getLogData().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GenerateLateGroup)->Arg(10)->Arg(100);

void BM_CenterMovement(benchmark::State& state) {
    MersenneTwister rand(3);
    grove::LogData slot(Character::Character6, rand, grove::LogType::Log_1, grove::LogDirection::Left, 100);
    for (auto _ : state)
        benchmark::DoNotOptimize(slot.getCenterMovementLeft());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CenterMovement);

} // namespace
