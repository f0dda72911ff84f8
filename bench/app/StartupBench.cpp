// Process start to the first interactive frame, headless with rendering on Mesa: a fresh session each time, stepped
// until the landing screen takes a press (or, while the landing slot is empty, the gameplay screen does with the
// start-up fade gone). Reported as a ratio to 400 ms, with the share of each phase.
#include "app/GameSession.h"

#include "startup/SceneTransitioner.h"
#include "ui/UIScreenManager.h"

#include "engine/app/Engine.h"
#include "engine/log/Log.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr double GOAL_MS = 400.0;
constexpr int MAX_FRAMES = 2000;

bool interactive() {
    auto* screens = grove::UIScreenManager::Instance();
    if (!screens)
        return false;
    if (auto* t = grove::SceneTransitioner::Instance(); t && t->isTransitioning())
        return false;
    auto* landing = screens->Screens().LandingScreen();
    auto* target = landing ? static_cast<grove::UIScreenBase*>(landing) : screens->Screens().GameplayScreen();
    return target && screens->IsScreenOnTop(target) && target->IsInteractable();
}

void BM_StartToFirstInteractiveFrame(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    engine::Log::setLevel(engine::LogLevel::Warning);
    using Clock = std::chrono::steady_clock;
    double construct = 0, update = 0, render = 0, present = 0, end = 0, total = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        std::string pattern = (std::filesystem::temp_directory_path() / "grove-startup-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            state.SkipWithError("no temporary folder");
            return;
        }
        const auto t0 = Clock::now();
        grove::Options o;
        o.headless = true;
        o.dataDir = pattern;
        auto session = std::make_unique<grove::GameSession>(o);
        const auto t1 = Clock::now();
        int n = 0;
        while (!interactive() && n < MAX_FRAMES) {
            session->step();
            const auto& t = session->engine().lastFrameTimings();
            update += t.update;
            render += t.render;
            present += t.present;
            end += t.end;
            ++n;
        }
        const auto t2 = Clock::now();
        const double seconds = std::chrono::duration<double>(t2 - t0).count();
        construct += std::chrono::duration<double>(t1 - t0).count();
        total += seconds;
        frames += n;
        state.SetIterationTime(seconds);
        if (n >= MAX_FRAMES)
            state.SkipWithError("never interactive");
        session.reset();
        std::filesystem::remove_all(pattern);
    }
    const double it = static_cast<double>(state.iterations());
    state.counters["ratio_to_400ms"] = total / it * 1000.0 / GOAL_MS;
    state.counters["frames"] = static_cast<double>(frames) / it;
    state.counters["construct_ms"] = construct / it * 1000.0;
    state.counters["update_ms"] = update / it * 1000.0;
    state.counters["render_ms"] = render / it * 1000.0;
    state.counters["present_ms"] = present / it * 1000.0;
    state.counters["end_ms"] = end / it * 1000.0;
}
BENCHMARK(BM_StartToFirstInteractiveFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
