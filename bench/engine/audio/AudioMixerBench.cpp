// Cost of the mixer's per-frame update with a full pool of voices, and of mixing them.
#include "engine/audio/AudioMixer.h"
#include "engine/log/Log.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using engine::AudioDevice;
using engine::AudioMixer;

struct Fixture {
    grove::test::TempDir dir{"grove-mixer-bench"};
    std::unique_ptr<AudioMixer> mixer;

    explicit Fixture(int voices, bool looping) {
        engine::Log::setLevel(engine::LogLevel::Error);
        std::vector<int16_t> tone(44100 * 2);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = int16_t(8000.0 * std::sin(2.0 * M_PI * 440.0 * double(i) / 44100.0));
        const auto bytes = engine::encodeWav(tone, 1, 44100);
        std::ofstream(dir / "tone.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::vector<engine::SoundGroupDef> groups;
        for (int g = 0; g < 8; ++g) {
            engine::SoundGroupDef def;
            def.name = "g" + std::to_string(g);
            def.clips = {"tone.wav"};
            def.loop = looping;
            def.pitchMin = 0.9f;
            def.pitchMax = 1.1f;
            groups.push_back(def);
        }
        mixer = std::make_unique<AudioMixer>(AudioDevice::openLoopback(44100), voices);
        mixer->loadGroups(groups, dir.path());
        for (int v = 0; v < voices; ++v)
            mixer->playVoice("g" + std::to_string(v % 8));
    }
};

// The loop's call each frame: voice states polled, fades stepped, gains applied.
void BM_MixerUpdate32Voices(benchmark::State& state) {
    Fixture f(32, true);
    int frame = 0;
    for (auto _ : state) {
        // Keep every group fading so the gain path is measured too.
        if (frame++ % 60 == 0)
            for (int g = 0; g < 8; ++g)
                f.mixer->fadeGroup("g" + std::to_string(g), (frame / 60) % 2 ? 0.2f : 1.0f, 1.0f);
        f.mixer->update(1.0f / 60.0f);
    }
    state.counters["voices"] = f.mixer->activeVoices();
}
BENCHMARK(BM_MixerUpdate32Voices);

// What OpenAL spends mixing one 60 Hz frame of 32 voices (on a real device it runs on its own thread).
void BM_MixRender32Voices(benchmark::State& state) {
    Fixture f(32, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.mixer->device().render(735));
    state.SetItemsProcessed(state.iterations() * 735);
}
BENCHMARK(BM_MixRender32Voices);

// Voice stealing under a burst of one-shots beyond the cap.
void BM_PlayWithStealing(benchmark::State& state) {
    Fixture f(32, false);
    for (auto _ : state)
        f.mixer->play("g1");
}
BENCHMARK(BM_PlayWithStealing);

} // namespace
