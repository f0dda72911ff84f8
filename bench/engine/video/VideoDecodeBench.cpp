// Video decoding throughput at 540x960: the decoder alone, and the player end to end.
#include "engine/log/Log.h"
#include "engine/video/VideoPlayer.h"

#include <benchmark/benchmark.h>

namespace {

// Demux, decode and convert to RGBA on the calling thread: what the player's worker does per picture.
void BM_DecodeToRgba540x960(benchmark::State& state) {
    std::string error;
    std::vector<uint8_t> rgba;
    int64_t pictures = 0;
    for (auto _ : state) {
        auto decoder = engine::VideoDecoder::open(GROVE_BENCH_CLIP, error);
        if (!decoder) {
            state.SkipWithError(error.c_str());
            return;
        }
        rgba.resize(size_t(decoder->info().width) * size_t(decoder->info().height) * 4 +
                    engine::VideoDecoder::CONVERT_SLACK);
        for (engine::VideoDecoder::Step s; (s = decoder->step()) != engine::VideoDecoder::Step::End;) {
            if (s == engine::VideoDecoder::Step::Error) {
                state.SkipWithError(decoder->error().c_str());
                return;
            }
            if (s == engine::VideoDecoder::Step::Picture) {
                decoder->convertPicture(rgba.data());
                ++pictures;
            }
        }
    }
    state.counters["fps"] = benchmark::Counter(double(pictures), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeToRgba540x960)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole player with every picture shown: worker decoding ahead, main thread taking each picture.
void BM_PlayerEveryFrame540x960(benchmark::State& state) {
    engine::Log::setLevel(engine::LogLevel::Error);
    int64_t pictures = 0;
    for (auto _ : state) {
        engine::VideoPlayer player;
        if (!player.load(GROVE_BENCH_CLIP)) {
            state.SkipWithError(player.error().c_str());
            return;
        }
        player.setSkipOnDrop(false);
        player.play();
        int64_t last = -1;
        while (!player.ended()) {
            player.waitBuffered(std::chrono::seconds(5));
            player.update(float(1.0 / player.fps()));
            if (player.currentFrame() != last) {
                last = player.currentFrame();
                ++pictures;
            }
        }
    }
    state.counters["fps"] = benchmark::Counter(double(pictures), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayerEveryFrame540x960)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
