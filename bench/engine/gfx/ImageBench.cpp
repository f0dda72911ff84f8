// One baked atlas page (the largest, hud_0.png, 2048 px a side) as content loading treats it: decoded from memory,
// then premultiplied.
#include "engine/gfx/Image.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The page's file, or empty with the benchmark marked skipped.
std::vector<std::uint8_t> hudPage(benchmark::State& state) {
    std::ifstream in(GROVE_BUILD_DIR "/content/atlases/hud_0.png", std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        state.SkipWithError("no baked content: build the release preset first");
    return bytes;
}

void BM_DecodeAtlasPage(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = hudPage(state);
    if (bytes.empty())
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::gfx::Image::decode(bytes, "hud_0.png"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeAtlasPage)->Unit(benchmark::kMillisecond);

// What premultiplying at load costs beside the decode above (the part a premultiplied bake would save).
void BM_PremultiplyAtlasPage(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = hudPage(state);
    if (bytes.empty())
        return;
    const engine::gfx::Image decoded = engine::gfx::Image::decode(bytes, "hud_0.png");
    for (auto _ : state) {
        state.PauseTiming();
        engine::gfx::Image page = decoded;
        state.ResumeTiming();
        page.premultiply();
        benchmark::DoNotOptimize(page.rgba.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * decoded.rgba.size()));
}
BENCHMARK(BM_PremultiplyAtlasPage)->Unit(benchmark::kMillisecond);

} // namespace
