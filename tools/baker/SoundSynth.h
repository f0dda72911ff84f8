// Synthesises a sound from a JSON recipe: layered oscillators, noise and plucked strings with envelopes,
// pitch sweeps and filters, plus a small note sequencer for music loops.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace grove::baker {

struct SoundBuffer {
    int sampleRate = 44100;
    std::vector<float> samples; // mono, -1..1
    bool loop = false;          // music: the last sample runs straight into the first
};

class SoundSynth {
public:
    // Throws BakeError naming the recipe's field when the recipe is malformed; `where` prefixes messages.
    static SoundBuffer render(const nlohmann::ordered_json& recipe, const std::string& where);

    // Largest absolute sample, in dBFS (negative infinity for silence).
    static double peakDb(const std::vector<float>& samples);
};

// Note names "C4", "F#3", "Bb2" to Hz (A4 = 440); throws BakeError on anything else.
double noteFrequency(const std::string& name);

} // namespace grove::baker
