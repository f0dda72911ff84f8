// Helpers for audio tests: synthetic clips written as real files, and measurements of rendered output.
#pragma once

#include "engine/audio/WavCodec.h"
#include "support/TempDir.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine::test {

// The wave starts at phase zero and the length is cut to whole samples: 0.1 s at 44100 Hz gives
// 4410. With the default amplitude the peaks reach about half of the 16-bit range.
inline std::vector<int16_t> sine(double hz, double seconds, int rate = 44100, double amplitude = 0.5) {
    std::vector<int16_t> out(size_t(seconds * rate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = int16_t(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * double(i) / rate)));
    return out;
}

inline void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

inline void writeSineWav(const std::filesystem::path& path, double hz, double seconds) {
    // The rate must match the default of sine, or the clip would play at another pitch.
    writeFile(path, encodeWav(sine(hz, seconds), 1, 44100));
}

// RMS of the left channel of interleaved stereo.
inline double rms(const std::vector<float>& stereo) {
    if (stereo.empty())
        return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < stereo.size(); i += 2)
        sum += double(stereo[i]) * stereo[i];
    return std::sqrt(sum / double(stereo.size() / 2));
}

// Frequency of a tone in the left channel, from rising zero crossings.
inline double frequency(const std::vector<float>& stereo, int rate) {
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = 2; i < stereo.size(); i += 2) {
        // A sample of exactly zero counts as risen, so one crossing is not counted twice.
        if (stereo[i - 2] < 0.0f && stereo[i] >= 0.0f) {
            if (crossings == 0)
                first = i / 2;
            last = i / 2;
            ++crossings;
        }
    }
    // Crossings at frames 100, 200 and 300 give 2 * 44100 / 200 = 441 Hz. Fewer than two span no
    // period and return 0, which also avoids dividing by zero.
    return crossings < 2 ? 0.0 : double(crossings - 1) * rate / double(last - first);
}

using grove::test::makeTempDir;

} // namespace engine::test
