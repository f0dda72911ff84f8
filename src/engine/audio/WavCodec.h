// Reads and writes RIFF WAV files of 16-bit PCM, the format of sound effects and captured mixes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct PcmData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples; // interleaved, channels per frame
};

// Decodes a WAV image; returns false with a reason in `error` for anything but 16-bit PCM (or 8-bit,
// widened) with 1 or 2 channels.
bool decodeWav(std::span<const uint8_t> bytes, PcmData& out, std::string& error);

// Encodes interleaved 16-bit samples as a canonical 44-byte-header WAV image.
std::vector<uint8_t> encodeWav(std::span<const int16_t> samples, int channels, int sampleRate);

} // namespace engine
