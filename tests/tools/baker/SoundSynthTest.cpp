/*
 * Renders a short layered effect and a looping piece of music from JSON recipes and checks their
 * length, peak, repeatability and loop join. The buffers from SoundSynth then go through
 * AudioWriter, whose WAV is decoded again and whose Ogg bytes are searched for the loop tag.
 * Broken recipes must end in a BakeError that names the field, and note names are checked against
 * their frequencies.
 */
#include "SoundSynth.h"
#include "AudioWriter.h"
#include "BakeError.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace grove::baker;
using Json = nlohmann::ordered_json;

namespace {

// Mixes a falling sine, filtered noise and a pluck that starts late. It states a duration and has
// no music, so the result is not a loop.
const Json CHOP = Json::parse(R"({
  "duration": 0.4, "peakDb": -1.5, "seed": 3,
  "layers": [
    {"wave": "sine", "freq": [150, 55], "decay": 0.2, "gain": 1.0, "drive": 1.5},
    {"wave": "noise", "decay": 0.07, "gain": 0.9, "filter": {"type": "bandpass", "cutoff": [2600, 900], "q": 1.1}},
    {"wave": "pluck", "freq": 210, "start": 0.01, "duration": 0.3, "decay": 0.3, "gain": 0.3}
  ]})");

// The length follows from the tempo and beat count. The E3 starts at beat 6 and lasts 4 beats, two
// beats past the end, so there is sound to carry across the loop point.
const Json LOOP = Json::parse(R"({
  "peakDb": -6, "seed": 9,
  "music": {"bpm": 120, "beats": 8, "tracks": [
    {"voice": {"wave": "pluck", "decay": 1.5, "gain": 0.5}, "repeatEvery": 2,
     "notes": [["C4", 0, 1.5], ["G4", 1, 1.5, 0.7]]},
    {"voice": {"wave": "triangle", "attack": 0.01, "decay": 0.5, "sustain": 0.4, "gain": 0.4},
     "notes": [["E3", 6, 4]]}
  ]},
  "echo": {"time": 0.25, "feedback": 0.3, "mix": 0.2}})");

} // namespace

TEST(SoundSynth, EffectHasItsLengthAndPeak) {
    const SoundBuffer s = SoundSynth::render(CHOP, "chop.json");
    // 0.4 s at 44100 samples a second is 17640 samples.
    EXPECT_EQ(s.samples.size(), static_cast<std::size_t>(0.4 * 44100));
    EXPECT_NEAR(SoundSynth::peakDb(s.samples), -1.5, 0.01);
    EXPECT_FALSE(s.loop);
    // The WAV keeps the peak under -1 dBFS after 16-bit rounding, and decodes to the same length.
    const SoundBuffer back = decodeWav(AudioWriter::encodeWav(s), "chop.wav");
    EXPECT_EQ(back.samples.size(), s.samples.size());
    EXPECT_EQ(back.sampleRate, 44100);
    EXPECT_LT(SoundSynth::peakDb(back.samples), -1.0);
}

// Comparing encoded bytes covers the encoders as well as the synthesis. Noise that was not started
// the same way each time would show up in the first pair, a varying Ogg stream number in the
// second.
TEST(SoundSynth, RenderingIsDeterministic) {
    EXPECT_EQ(AudioWriter::encodeWav(SoundSynth::render(CHOP, "a")),
              AudioWriter::encodeWav(SoundSynth::render(CHOP, "a")));
    EXPECT_EQ(AudioWriter::encodeOgg(SoundSynth::render(LOOP, "m")),
              AudioWriter::encodeOgg(SoundSynth::render(LOOP, "m")));
}

TEST(SoundSynth, MusicLoopsSeamlessly) {
    const SoundBuffer s = SoundSynth::render(LOOP, "loop.json");
    ASSERT_TRUE(s.loop);
    // A beat at 120 bpm lasts 0.5 s, so this is 4 s or 176400 samples; the E3 that runs over must
    // not lengthen it.
    EXPECT_EQ(s.samples.size(), static_cast<std::size_t>(8 * 0.5 * 44100)); // 8 beats at 120 bpm
    EXPECT_NEAR(SoundSynth::peakDb(s.samples), -6.0, 0.01);
    // Across the loop point the wave moves no more than it does between neighbouring samples elsewhere.
    float maxStep = 0;
    for (std::size_t i = 1; i < s.samples.size(); ++i)
        maxStep = std::max(maxStep, std::abs(s.samples[i] - s.samples[i - 1]));
    EXPECT_LE(std::abs(s.samples.front() - s.samples.back()), maxStep);
    EXPECT_LT(std::abs(s.samples.front()), 0.02f); // starts at a zero crossing
    const std::string ogg = AudioWriter::encodeOgg(s);
    // Each Ogg page starts with these four characters.
    EXPECT_EQ(ogg.compare(0, 4, "OggS"), 0);
    // The tag is stored as plain text, so it can be found in the raw bytes. It must give the whole
    // buffer, here LOOPLENGTH=176400.
    EXPECT_NE(ogg.find("LOOPLENGTH=" + std::to_string(s.samples.size())), std::string::npos);
}

TEST(SoundSynth, BrokenRecipesNameTheField) {
    struct Case {
        const char* name;
        const char* recipe;
        const char* expected;
    };
    // A fault inside a list is reported with its position, as in layers[0].wave, and a bad note by
    // the name that could not be read.
    const std::vector<Case> cases = {
        {"clipping peak", R"({"duration": 1, "peakDb": 0, "layers": [{"wave": "sine"}]})", "peakDb"},
        {"unknown wave", R"({"duration": 1, "layers": [{"wave": "kazoo"}]})", "layers[0].wave"},
        {"wrong type", R"({"duration": 1, "layers": [{"wave": "sine", "gain": "loud"}]})", "layers[0].gain"},
        {"no layers", R"({"duration": 1})", "layers"},
        {"unknown filter", R"({"duration": 1, "layers": [{"filter": {"type": "comb"}}]})", "filter.type"},
        {"bad note", R"({"music": {"bpm": 100, "beats": 4, "tracks": [{"voice": {}, "notes": [["H9", 0, 1]]}]}})",
         "H9"},
    };
    for (const auto& c : cases) {
        try {
            SoundSynth::render(Json::parse(c.recipe), "r.json");
            ADD_FAILURE() << c.name << ": no error";
        } catch (const BakeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST(SoundSynth, NoteNames) {
    // A4 is the reference pitch. C4 lies 9 semitones below it, 440 * 2^(-9/12) = 261.6256; F#3
    // lies 15 below and Bb2 23 below, which covers both sharps and flats.
    EXPECT_NEAR(noteFrequency("A4"), 440.0, 1e-9);
    EXPECT_NEAR(noteFrequency("C4"), 261.6256, 1e-3);
    EXPECT_NEAR(noteFrequency("F#3"), 184.9972, 1e-3);
    EXPECT_NEAR(noteFrequency("Bb2"), 116.5409, 1e-3);
    // A note needs its octave number; a bare letter is an error.
    EXPECT_THROW(noteFrequency("A"), BakeError);
}
