// Decoding one baked atlas page (the largest, hud_0.png, 2048 px a side) from memory, as content loading does.
#include "engine/gfx/Image.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

void BM_DecodeAtlasPage(benchmark::State& state) {
    std::ifstream in(GROVE_BUILD_DIR "/content/atlases/hud_0.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        state.SkipWithError("no baked content: build the release preset first");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::gfx::Image::decode(bytes, "hud_0.png"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeAtlasPage)->Unit(benchmark::kMillisecond);

} // namespace
