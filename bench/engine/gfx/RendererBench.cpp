// Sprite submission and drawing cost on a headless 540x960 target (llvmpipe in CI).
#include "engine/gfx/Image.h"
#include "engine/gfx/Renderer.h"
#include "engine/gfx/Window.h"
#include "engine/text/TextLayout.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <random>

namespace {

using namespace engine::gfx;

// Creates the window on the first call and keeps it until the program exits, so the benchmarks
// share one GL context and their local renderers and textures are destroyed while it exists.
Window& window() {
    static std::unique_ptr<Window> w = [] {
        WindowDesc desc;
        desc.headless = true;
        desc.width = 540;
        desc.height = 960;
        return std::make_unique<Window>(desc);
    }();
    return *w;
}

// Each SpriteDraw holds a raw pointer to a Texture owned here, so the scene must outlive any use
// of its sprites. Holding the textures by unique_ptr keeps those addresses valid when the vector
// grows or the Scene moves.
struct Scene {
    std::vector<SpriteDraw> sprites;
    std::vector<std::unique_ptr<Texture>> textures;
};

// 1,000 sprites of 128x64 design px (64x32 on this half-size target) spread over the view, across four sorting
// layers; with several pages the texture changes every few sprites inside a layer, which breaks batches.
Scene makeScene(Renderer& renderer, int pages) {
    Scene s;
    const std::uint32_t white = 0xffffffffu;
    for (int i = 0; i < pages; ++i)
        s.textures.push_back(std::make_unique<Texture>(1, 1, &white));
    int layers[4] = {0, renderer.sortingLayers().add("Background"), renderer.sortingLayers().add("Logs"),
                     renderer.sortingLayers().add("Foreground")};
    // A fixed seed gives the same layout from run to run, so timings compare like with like.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-5.4f, 5.4f), y(-9.6f, 9.6f), angle(0.0f, 6.28f);
    for (int i = 0; i < 1000; ++i) {
        SpriteDraw d;
        // With 4 pages, sprites 0 to 2 take page 0, 3 to 5 page 1, and 12 to 14 page 0 again.
        // pages must be at least 1, or the modulo divides by zero.
        d.sprite.texture = s.textures[(i / 3) % pages].get();
        d.sprite.size = {1.28f, 0.64f};
        d.world = glm::rotate(glm::translate(glm::mat4(1.0f), {x(rng), y(rng), 0.0f}), angle(rng), {0, 0, 1});
        d.color = {1.0f, 0.8f, 0.6f, 0.9f};
        d.order.sortingLayer = layers[i % 4];
        d.order.orderInLayer = i % 7;
        s.sprites.push_back(d);
    }
    return s;
}

void BM_Submit1000Sprites(benchmark::State& state) {
    // Called only for its GL context, which the Renderer and textures need; nothing is drawn in
    // this benchmark.
    window();
    Renderer renderer;
    Scene scene = makeScene(renderer, 1);
    for (auto _ : state) {
        for (const auto& d : scene.sprites)
            renderer.submit(d);
        benchmark::DoNotOptimize(renderer.itemCount());
        // Without this the queue would grow by 1,000 items per pass, and later passes would
        // measure a different load.
        renderer.clear();
    }
}
BENCHMARK(BM_Submit1000Sprites)->Unit(benchmark::kMicrosecond);

void BM_SubmitAndDraw1000Sprites(benchmark::State& state) {
    Window& w = window();
    Renderer renderer;
    Scene scene = makeScene(renderer, static_cast<int>(state.range(0)));
    Camera cam;
    cam.clearColor = {0.3f, 0.5f, 0.3f, 1.0f};
    for (auto _ : state) {
        for (const auto& d : scene.sprites)
            renderer.submit(d);
        renderer.render(cam, w.screen());
        glFinish(); // count the rasterisation, not just the queueing
        renderer.clear();
    }
    state.counters["drawCalls"] = renderer.lastStats().drawCalls;
}
BENCHMARK(BM_SubmitAndDraw1000Sprites)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Baseline for the drawing benchmark: the same render and glFinish with nothing submitted.
void BM_EmptyFrame(benchmark::State& state) {
    Window& w = window();
    Renderer renderer;
    Camera cam;
    for (auto _ : state) {
        renderer.render(cam, w.screen());
        glFinish();
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

void BM_LayoutCachedText(benchmark::State& state) {
    window();
    // The fonts and the atlas live outside the loop, so after the first pass the layout can find
    // its glyphs already there.
    engine::text::FontLibrary library;
    engine::text::FontChain chain(
        {std::make_shared<engine::text::Font>(library, "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf"),
         std::make_shared<engine::text::Font>(library, "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2)});
    engine::text::GlyphAtlas atlas;
    engine::text::TextStyle style;
    style.size = 64;
    style.outline = 4;
    style.wrapWidth = 900;
    // Latin and Chinese characters in one string bring the second font into play, since the first
    // has no Chinese glyphs.
    const char* text = "Best run 12,345 points: chop every log as it reaches the axe 开始游戏";
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::text::layoutText(chain, atlas, text, style));
}
BENCHMARK(BM_LayoutCachedText)->Unit(benchmark::kMicrosecond);

} // namespace
