// libFuzzer target for the sound inputs that may arrive in downloaded content: WAV images and sound-group
// tables. Every input must end in a result or a clear error, never a crash.
#include "engine/audio/SoundGroupTable.h"
#include "engine/audio/WavCodec.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::PcmData pcm;
    std::string error;
    if (engine::decodeWav(std::span<const uint8_t>(data, size), pcm, error) && pcm.channels > 0 &&
        pcm.samples.size() % size_t(pcm.channels) != 0)
        __builtin_trap();
    const auto table = nlohmann::json::parse(data, data + size, nullptr, false);
    if (!table.is_discarded()) {
        try {
            engine::parseSoundGroups(table, "fuzz.json");
        } catch (const engine::SoundTableError&) {
        }
    }
    return 0;
}
