// A decoded sound: 16-bit PCM loaded once from a WAV or OGG Vorbis file and shared read-only.
#pragma once

#include "engine/audio/WavCodec.h"

#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace engine {

struct AudioClip {
    std::string name; // the path it was loaded from, for messages
    PcmData pcm;

    double seconds() const {
        return pcm.channels > 0 && pcm.sampleRate > 0 ? double(pcm.samples.size()) / pcm.channels / pcm.sampleRate
                                                      : 0.0;
    }
};

// Decodes the file by its content (RIFF or Ogg signature); returns null with a reason in `error`.
std::shared_ptr<const AudioClip> loadAudioClip(const std::filesystem::path& path, std::string& error);
// The same from the bytes of a file; name is kept for messages.
std::shared_ptr<const AudioClip> decodeAudioClip(std::span<const uint8_t> bytes, const std::string& name,
                                                 std::string& error);

} // namespace engine
