// The 540x960 god-mode frame against the cheapest frame that blends every pixel once, drawn in the same GL context
// one after the other: how many full-screen blended layers a game frame costs, and the game's own share of 16.7 ms.
// Run it on a few cores (`taskset -c 2,3`): llvmpipe starts one rasteriser thread per core it may use.
#include "BenchSession.h"

#include "app/GameSession.h"
#include "scene/GameController.h"

#include "engine/gfx/Camera.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/Window.h"
#include "engine/log/Log.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double FRAME_BUDGET_MS = 1000.0 / 60.0;
constexpr std::uint64_t SEED = 7;
constexpr std::uint64_t MAX_FRAMES_TO_GOD_MODE = 60 * 60 * 10;
// The reference passes draw this many full-screen layers; one layer's own cost is the slope between them.
constexpr int MANY_LAYERS = 5;

bool inGodMode() {
    const auto* gc = grove::GameController::Instance();
    return gc && gc->isGameSessionActive && gc->Multiplier == 3;
}

bool playToGodMode(grove::GameSession& s) {
    for (std::uint64_t i = 0; i < MAX_FRAMES_TO_GOD_MODE && !inGodMode(); ++i)
        s.step();
    return inGodMode();
}

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t mid = v.size() / 2;
    return v.size() % 2 == 1 ? v[mid] : (v[mid - 1] + v[mid]) / 2.0;
}

// Full-screen quads with premultiplied blending over a cleared screen, the way a translucent background layer
// would be drawn: sampled from a small translucent texture, one draw call.
class BlendedPass {
public:
    BlendedPass() {
        // Half-transparent warm colour, premultiplied.
        std::array<std::uint8_t, 16> texels{};
        for (std::size_t i = 0; i < texels.size(); i += 4) {
            texels[i] = 100;
            texels[i + 1] = 70;
            texels[i + 2] = 30;
            texels[i + 3] = 128;
        }
        texture_ = std::make_unique<engine::gfx::Texture>(2, 2, texels.data());
        // A page the size of the game's atlas pages, with varied translucent texels, sampled across the screen about
        // one texel per pixel as the half-size atlases are at 540x960.
        std::vector<std::uint8_t> page(std::size_t(PAGE) * PAGE * 4);
        for (std::size_t i = 0; i < page.size(); i += 4) {
            const auto a = static_cast<std::uint8_t>(96 + (i / 4 * 2654435761u >> 27));
            page[i] = static_cast<std::uint8_t>(a * 3 / 4);
            page[i + 1] = static_cast<std::uint8_t>(a / 2);
            page[i + 2] = static_cast<std::uint8_t>(a / 4);
            page[i + 3] = a;
        }
        page_ = std::make_unique<engine::gfx::Texture>(PAGE, PAGE, page.data());
        camera_.clearColor = {0.2f, 0.3f, 0.4f, 1.0f};
    }

    // Draws and waits until every pixel is written; milliseconds. `fromPage` samples the atlas-sized page.
    double draw(const engine::gfx::FramebufferRef& screen, int layers, bool fromPage = false) {
        const double start = nowMs();
        const float height = camera_.orthographicSize * 2.0f;
        const float width = height * camera_.aspectFor(screen.width, screen.height);
        for (int i = 0; i < layers; ++i) {
            engine::gfx::SpriteDraw d;
            d.sprite.texture = fromPage ? page_.get() : texture_.get();
            if (fromPage)
                d.sprite.uv = {0.0f, 0.0f, float(screen.width) / PAGE, std::min(1.0f, float(screen.height) / PAGE)};
            d.sprite.size = {width, height};
            d.order.orderInLayer = i;
            renderer_.submit(d);
        }
        renderer_.render(camera_, screen);
        renderer_.clear();
        glFinish();
        return nowMs() - start;
    }

private:
    static constexpr int PAGE = 1024;
    engine::gfx::Renderer renderer_;
    engine::gfx::Camera camera_;
    std::unique_ptr<engine::gfx::Texture> texture_;
    std::unique_ptr<engine::gfx::Texture> page_;
};

// Each iteration: one god-mode frame of the game (its step, then waiting for the rasteriser), one reference pass of a
// single blended layer and one of several. Interleaved, so a change in the machine's load hits all three alike;
// medians, so a preempted frame does not.
void BM_GodFrameAgainstBlendedPass(benchmark::State& state) {
    const grove::Options o = grove::bench::drawnAutoplay("grove-fill", SEED);
    const std::filesystem::path dataDir = o.dataDir;
    {
        grove::GameSession s(o);
        if (!playToGodMode(s)) {
            state.SkipWithError("the automatic player never reached god mode");
            return;
        }
        BlendedPass pass;
        engine::gfx::Window& window = s.runtime().window();
        std::vector<double> frame, cpu, one, many, pageOne, pageMany, ratio;
        for (auto _ : state) {
            if (!inGodMode() && !playToGodMode(s)) {
                state.SkipWithError("god mode did not come back");
                return;
            }
            glFinish();
            const double start = nowMs();
            s.step();
            glFinish();
            const double f = nowMs() - start;
            const engine::FrameTimings& t = s.engine().lastFrameTimings();
            const double p1 = pass.draw(window.screen(), 1);
            const double pn = pass.draw(window.screen(), MANY_LAYERS);
            pageOne.push_back(pass.draw(window.screen(), 1, true));
            pageMany.push_back(pass.draw(window.screen(), MANY_LAYERS, true));
            state.SetIterationTime(f / 1000.0);
            frame.push_back(f);
            cpu.push_back((t.update + t.render) * 1000.0);
            one.push_back(p1);
            many.push_back(pn);
            ratio.push_back(f / p1);
        }
        const double layer = (median(many) - median(one)) / (MANY_LAYERS - 1);
        state.counters["frame_ms"] = median(frame);
        state.counters["quad_pass_ms"] = median(one);
        state.counters["layer_ms"] = layer;
        // The goal's measure: a god-mode frame over one full-screen blended pass in the same context.
        state.counters["fill_ratio"] = median(ratio);
        // The frame in full-screen blended layers (the pass's fixed cost counted once).
        state.counters["blended_layers"] = layer > 0.0 ? 1.0 + (median(frame) - median(one)) / layer : 0.0;
        // The same with layers sampled from an atlas-sized page, as the game's sprites are.
        const double pageLayer = (median(pageMany) - median(pageOne)) / (MANY_LAYERS - 1);
        state.counters["page_layer_ms"] = pageLayer;
        state.counters["page_layers"] = pageLayer > 0.0 ? 1.0 + (median(frame) - median(pageOne)) / pageLayer : 0.0;
        state.counters["update_render_ms"] = median(cpu);
        state.counters["cpu_of_budget"] = median(cpu) / FRAME_BUDGET_MS;
        state.counters["frame_of_budget"] = median(frame) / FRAME_BUDGET_MS;
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}
BENCHMARK(BM_GodFrameAgainstBlendedPass)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
