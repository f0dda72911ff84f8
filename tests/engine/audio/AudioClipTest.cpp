/*
 * Loads a real Ogg tone, plays it through the mixer into a loopback device and measures the
 * rendered level and pitch, so decoding and playback are checked without a sound card. It also
 * checks that unusable files yield no clip and a fixed reason.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

#include "AudioTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Falls back to the working directory when the variable is unset, as getenv then returns null.
std::filesystem::path mediaDir() {
    const char* build = std::getenv("GROVE_BUILD_DIR");
    return std::filesystem::path(build ? build : ".") / "test-media";
}

TEST(AudioClip, DecodesOggVorbis) {
    std::string error;
    const auto clip = loadAudioClip(mediaDir() / "tone_440.ogg", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->pcm.channels, 2);
    EXPECT_EQ(clip->pcm.sampleRate, 44100);
    EXPECT_NEAR(clip->seconds(), 1.0, 0.01);
}

TEST(AudioClip, OggGroupPlaysItsTone) {
    AudioMixer mixer(AudioDevice::openLoopback(44100), 4);
    SoundGroupDef music;
    music.name = "music";
    music.clips = {"tone_440.ogg"};
    mixer.loadGroups({music}, mediaDir());
    mixer.play("music");
    const auto out = mixer.device().render(44100 / 4);
    EXPECT_GT(test::rms(out), 0.2);
    EXPECT_NEAR(test::frequency(out, 44100), 440.0, 5.0);
}

TEST(AudioClip, UndecodableFilesAreRefusedWithAReason) {
    const auto dir = test::makeTempDir("grove-clip");
    // The text begins with the Ogg page marker, so the decoder itself has to refuse it.
    test::writeText(dir / "fake.ogg", "OggS but not really");
    test::writeText(dir / "text.wav", "hello");
    test::writeFile(dir / "empty.wav", encodeWav({}, 1, 44100));
    const std::vector<std::pair<std::string, std::string>> cases{
        {"missing.wav", "cannot open file"},
        {"fake.ogg", "not a decodable Ogg Vorbis stream"},
        {"text.wav", "not a RIFF WAVE file"},
        {"empty.wav", "no samples"},
    };
    for (const auto& [file, reason] : cases) {
        // A fresh string for each case keeps one file's reason from passing for the next.
        std::string error;
        EXPECT_FALSE(loadAudioClip(dir / file, error)) << file;
        EXPECT_EQ(error, reason) << file;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace engine
