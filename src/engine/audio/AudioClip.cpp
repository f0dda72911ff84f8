/*
 * Turns a sound file into 16-bit PCM held in memory. The whole file is read, its first four bytes
 * pick the Ogg Vorbis or the WAV decoder, and both paths meet at a last check that refuses a clip
 * without samples. Each failure returns null with a reason in `error`.
 */
#include "engine/audio/AudioClip.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {

std::shared_ptr<const AudioClip> loadAudioClip(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open file";
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto clip = std::make_shared<AudioClip>();
    clip->name = path.string();
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        int channels = 0, rate = 0;
        short* decoded = nullptr;
        // The result counts samples per channel and is negative on failure; `decoded` is a
        // malloc'd buffer the caller must free.
        const int frames = stb_vorbis_decode_memory(bytes.data(), int(bytes.size()), &channels, &rate, &decoded);
        if (frames < 0 || !decoded) {
            error = "not a decodable Ogg Vorbis stream";
            return nullptr;
        }
        if (channels < 1 || channels > 2) {
            std::free(decoded);
            error = "unsupported channel count " + std::to_string(channels);
            return nullptr;
        }
        clip->pcm.channels = channels;
        clip->pcm.sampleRate = rate;
        // Samples are interleaved, so 1000 stereo frames copy 2000 shorts.
        clip->pcm.samples.assign(decoded, decoded + size_t(frames) * size_t(channels));
        std::free(decoded);
    } else if (!decodeWav(bytes, clip->pcm, error)) {
        return nullptr;
    }
    if (clip->pcm.samples.empty()) {
        error = "no samples";
        return nullptr;
    }
    return clip;
}

} // namespace engine
