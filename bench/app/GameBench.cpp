// The real game, headless on Mesa, played by the automatic player at full skill from a fixed seed: the cost of a
// god-mode frame split into update and render submission, and the heap allocations of a frame in steady play.
#include "AllocationCounter.h"
#include "BenchSession.h"

#include "app/GameSession.h"
#include "scene/CombinedLog.h"
#include "scene/EventsController.h"
#include "scene/GameController.h"
#include "scene/PoolManager.h"

#include "engine/components/RenderSystem.h"
#include "engine/log/Log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr double FRAME_BUDGET_MS = 1000.0 / 60.0;
constexpr std::uint64_t SEED = 7;
// Ten minutes of play: a run at full skill reaches god mode long before.
constexpr std::uint64_t MAX_FRAMES_TO_GOD_MODE = 60 * 60 * 10;
// After the first god mode the pools are warm, and play steady, once they have not grown for this many frames
// (chopped logs stay out of their pool for a while, so the working size settles only after some play).
constexpr std::uint64_t STABLE_POOL_FRAMES = 1800;
// And at least twelve minutes of play: by then the score's text has grown to its length and every kind of log has
// been split once (a pooled log's halves make their bodies at their first split).
constexpr std::uint64_t MIN_WARM_FRAMES = 60 * 60 * 12;
constexpr std::uint64_t MAX_WARM_FRAMES = 60 * 60 * 20;

std::filesystem::path g_dataDir;
std::unique_ptr<grove::GameSession> g_session;
bool g_warm = false;

grove::GameSession& session() {
    if (!g_session) {
        const grove::Options o = grove::bench::drawnAutoplay("grove-bench", SEED);
        g_dataDir = o.dataDir;
        g_session = std::make_unique<grove::GameSession>(o);
    }
    return *g_session;
}

void endSession() {
    g_session.reset();
    if (!g_dataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(g_dataDir, ec);
    }
}

bool inRun() {
    const auto* gc = grove::GameController::Instance();
    return gc && gc->isGameSessionActive;
}

bool inGodMode() {
    return inRun() && grove::GameController::Instance()->Multiplier == 3;
}

// Logs and barrels flying towards the chopper.
int logsInFlight(grove::GameSession& s) {
    int n = 0;
    for (const auto* log : s.engine().world().findObjectsOfType<grove::CombinedLog>())
        n += log->movementStoppedFromHit ? 0 : 1;
    return n;
}

// Plays until god mode; false if it never comes.
bool playToGodMode(grove::GameSession& s) {
    for (std::uint64_t i = 0; i < MAX_FRAMES_TO_GOD_MODE && !inGodMode(); ++i)
        s.step();
    return inGodMode();
}

// Objects the pool keeps, in use or not.
int pooledObjects() {
    int n = 0;
    for (const std::string& name : QMK::PoolManager::PoolNames())
        n += QMK::PoolManager::GetPoolSize(name);
    return n;
}

bool warmUp(benchmark::State& state) {
    grove::GameSession& s = session();
    if (!g_warm) {
        if (!playToGodMode(s)) {
            state.SkipWithError("the automatic player never reached god mode");
            return false;
        }
        int pooled = pooledObjects();
        std::uint64_t stable = 0;
        for (std::uint64_t i = 0; i < MAX_WARM_FRAMES && (i < MIN_WARM_FRAMES || stable < STABLE_POOL_FRAMES); ++i) {
            s.step();
            const int now = pooledObjects();
            stable = now == pooled ? stable + 1 : 0;
            pooled = now;
        }
        g_warm = true;
    }
    return true;
}

double ms(double seconds) {
    return seconds * 1000.0;
}

// CPU time of the calling thread: what the frame itself cost, whatever else the machine runs meanwhile.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct PhaseSums {
    double update = 0.0, render = 0.0, present = 0.0, end = 0.0;
    std::uint64_t frames = 0;
    void add(const engine::FrameTimings& t) {
        update += t.update;
        render += t.render;
        present += t.present;
        end += t.end;
        ++frames;
    }
};

// Only god-mode frames count; frames between (a lost run, the next one working up to god mode) are played untimed.
// Reported per frame in milliseconds, and for the frames with the most logs in flight on their own.
void BM_GodModeFrame(benchmark::State& state) {
    if (!warmUp(state))
        return;
    grove::GameSession& s = session();
    PhaseSums all;
    std::map<int, PhaseSums> byLogs;
    double drawCalls = 0.0, mainThread = 0.0;
    for (auto _ : state) {
        if (!inGodMode() && !playToGodMode(s)) {
            state.SkipWithError("god mode did not come back");
            return;
        }
        const double cpuBefore = threadSeconds();
        s.step();
        mainThread += threadSeconds() - cpuBefore;
        const engine::FrameTimings& t = s.engine().lastFrameTimings();
        state.SetIterationTime(t.update + t.render + t.present + t.end);
        all.add(t);
        byLogs[logsInFlight(s)].add(t);
        drawCalls += s.runtime().render().lastStats().drawCalls;
    }
    const double n = static_cast<double>(std::max<std::uint64_t>(all.frames, 1));
    state.counters["update_ms"] = ms(all.update / n);
    state.counters["render_ms"] = ms(all.render / n);
    state.counters["present_ms"] = ms(all.present / n);
    state.counters["end_ms"] = ms(all.end / n);
    state.counters["draw_calls"] = drawCalls / n;
    state.counters["main_thread_cpu_ms"] = ms(mainThread / n);
    // Update and render submission are the game's own share of the frame; present waits for the rasteriser.
    state.counters["cpu_of_budget"] = ms((all.update + all.render) / n) / FRAME_BUDGET_MS;
    state.counters["frame_of_budget"] = ms((all.update + all.render + all.present + all.end) / n) / FRAME_BUDGET_MS;
    if (!byLogs.empty()) {
        const auto& [logs, peak] = *byLogs.rbegin();
        const double p = static_cast<double>(peak.frames);
        state.counters["peak_logs"] = logs;
        state.counters["peak_frames"] = p;
        state.counters["peak_update_ms"] = ms(peak.update / p);
        state.counters["peak_render_ms"] = ms(peak.render / p);
        state.counters["peak_cpu_of_budget"] = ms((peak.update + peak.render) / p) / FRAME_BUDGET_MS;
    }
}
BENCHMARK(BM_GodModeFrame)->UseManualTime()->Iterations(900)->Unit(benchmark::kMillisecond);

// Steady play: warm pools, a run going on. Frames outside a run are played uncounted. GROVE_ALLOC_TRACE=N prints
// the N most frequent allocating call stacks afterwards (resolve the offsets with addr2line -f -C -e).
void BM_SteadyPlayAllocations(benchmark::State& state) {
    if (!warmUp(state))
        return;
    grove::GameSession& s = session();
    const char* traceEnv = std::getenv("GROVE_ALLOC_TRACE");
    const int traceTop = traceEnv ? std::atoi(traceEnv) : 0;
    bench::setAllocationTracing(traceTop > 0);
    std::uint64_t frames = 0, allocations = 0, bytes = 0, worst = 0, allocatingFrames = 0;
    // Frames in which the pool did not have to create an object: steady play proper.
    std::uint64_t warmFrames = 0, warmAllocations = 0, swingFrames = 0, allocatingSwingFrames = 0;
    // What remains comes with gameplay events rather than with frames: count the swings to relate the two.
    std::uint64_t swings = 0;
    const engine::Subscription swing = grove::EventsController::OnPlayerHit.subscribe([&swings] { ++swings; });
    const int pooledBefore = pooledObjects();
    for (auto _ : state) {
        while (!inRun())
            s.step();
        const int pooledNow = pooledObjects();
        const std::uint64_t swingsNow = swings;
        bench::startCountingAllocations();
        s.step();
        const bench::Allocations a = bench::stopCountingAllocations();
        if (pooledObjects() == pooledNow) {
            ++warmFrames;
            warmAllocations += a.count;
            if (swings != swingsNow) {
                ++swingFrames;
                allocatingSwingFrames += a.count > 0 ? 1 : 0;
            }
        }
        ++frames;
        allocations += a.count;
        bytes += a.bytes;
        worst = std::max(worst, a.count);
        allocatingFrames += a.count > 0 ? 1 : 0;
    }
    bench::setAllocationTracing(false);
    const double n = static_cast<double>(std::max<std::uint64_t>(frames, 1));
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / n;
    state.counters["worst_frame_allocs"] = static_cast<double>(worst);
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames) / n;
    state.counters["swings"] = static_cast<double>(swings);
    state.counters["allocs_per_swing"] =
        swings > 0 ? static_cast<double>(allocations) / static_cast<double>(swings) : 0.0;
    // Objects the pool had to create while counting: each is allocations a warmer pool would have saved.
    state.counters["warm_allocs_per_frame"] =
        static_cast<double>(warmAllocations) / static_cast<double>(std::max<std::uint64_t>(warmFrames, 1));
    state.counters["swing_frames"] = static_cast<double>(swingFrames);
    state.counters["allocating_swing_frames"] = static_cast<double>(allocatingSwingFrames);
    state.counters["pool_growth"] = pooledObjects() - pooledBefore;
    state.counters["pool_objects"] = pooledObjects();
    if (traceTop > 0)
        bench::printAllocationTrace(stderr, traceTop);
}
BENCHMARK(BM_SteadyPlayAllocations)->Iterations(1800)->Unit(benchmark::kMillisecond);

} // namespace

// Our own main: the session must end (stores written, core and GL released) before static destruction.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    endSession();
    benchmark::Shutdown();
    return 0;
}
