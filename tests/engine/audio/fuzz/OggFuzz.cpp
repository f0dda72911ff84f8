// libFuzzer target: any bytes behind an Ogg signature as a sound file (sounds and music out of content bundles) are
// decoded or refused with a reason, never a crash, a hang or an allocation the file's size does not justify.
#include "engine/audio/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The signature picks the decoder; WAV has a target of its own.
    std::vector<std::uint8_t> bytes(size + 4);
    std::memcpy(bytes.data(), "OggS", 4);
    if (size != 0)
        std::memcpy(bytes.data() + 4, data, size);
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0)
        bytes.erase(bytes.begin(), bytes.begin() + 4);
    std::string error;
    const auto clip = engine::decodeAudioClip(bytes, "fuzz.ogg", error);
    if (clip && (clip->pcm.channels < 1 || clip->pcm.channels > 2 || clip->pcm.samples.size() % clip->pcm.channels != 0))
        __builtin_trap();
    return 0;
}
