// Start to interactive: from making a game session until the play scene takes input and shows its character, from
// the content folder, from the baked bundles in a folder, and from bundles served over HTTP on 127.0.0.1 (with a
// cold and a warm download cache). Wall time per start; the ratios to the content folder are in docs/benchmarks.md.
#include "app/GameSession.h"
#include "scene/CharacterManager.h"
#include "scene/InputController.h"

#include "engine/log/Log.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

enum class Source { ContentFolder, BundleFolder, BundleHttpCold, BundleHttpWarm };

std::filesystem::path freshDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "grove-startup-XXXXXX").string();
    return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

void BM_StartToInteractive(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    engine::Log::setLevel(engine::LogLevel::Warning);
    const auto source = static_cast<Source>(state.range(0));
    const std::filesystem::path bundles = std::filesystem::path(GROVE_BUILD_DIR) / "bundles";
    httplib::Server server;
    server.set_mount_point("/", bundles.string());
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });
    const std::filesystem::path warmData = freshDir();
    for (auto _ : state) {
        const std::filesystem::path data = source == Source::BundleHttpWarm ? warmData : freshDir();
        grove::Options o;
        o.headless = true;
        o.dataDir = data.string();
        if (source == Source::BundleFolder)
            o.bundlesDir = bundles.string();
        if (source == Source::BundleHttpCold || source == Source::BundleHttpWarm)
            o.bundlesUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
        const auto start = std::chrono::steady_clock::now();
        {
            grove::GameSession session(o);
            // Headless frames outrun the downloads: bounded by wall time, not by frames.
            const auto interactive = [] {
                const auto* characters = grove::CharacterManager::Instance();
                return grove::InputController::Instance() && characters && characters->CurrentCharacterData();
            };
            while (!interactive() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
                session.step();
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
            if (!interactive())
                state.SkipWithError("the play scene never took input with its character");
            session.finish();
        }
        if (source != Source::BundleHttpWarm)
            std::filesystem::remove_all(data);
    }
    std::filesystem::remove_all(warmData);
    server.stop();
    serving.join();
}

BENCHMARK(BM_StartToInteractive)
    ->ArgName("source")
    ->Arg(static_cast<int>(Source::ContentFolder))
    ->Arg(static_cast<int>(Source::BundleFolder))
    ->Arg(static_cast<int>(Source::BundleHttpCold))
    ->Arg(static_cast<int>(Source::BundleHttpWarm))
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

} // namespace

