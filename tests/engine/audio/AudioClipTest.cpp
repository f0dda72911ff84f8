/*
 * Checks how audio files are opened, refused and played, using a one-second 440 Hz Ogg tone from
 * the build's test media. Clips are loaded directly to check their format and error texts, or
 * through an AudioMixer on a loopback device, whose output the tests pull with render() and
 * measure. The streaming test plays the same sound compressed and as a WAV and compares the two
 * outputs sample by sample.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/VorbisStream.h"

#include "AudioTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Without GROVE_BUILD_DIR the media is looked for under the working directory, so the tests then
// have to be run from the build folder.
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
    // A quarter of a second, 11025 frames, ends well inside the one-second clip, so no silence
    // after the tone lowers the RMS.
    const auto out = mixer.device().render(44100 / 4);
    EXPECT_GT(test::rms(out), 0.2);
    EXPECT_NEAR(test::frequency(out, 44100), 440.0, 5.0);
}

TEST(AudioClip, UndecodableFilesAreRefusedWithAReason) {
    const auto dir = test::makeTempDir("grove-clip");
    test::writeText(dir / "fake.ogg", "OggS but not really");
    test::writeText(dir / "text.wav", "hello");
    // Well formed but without samples, so it gets past the format check that stops text.wav and
    // reaches the check for an empty clip.
    test::writeFile(dir / "empty.wav", encodeWav({}, 1, 44100));
    const std::vector<std::pair<std::string, std::string>> cases{
        {"missing.wav", "cannot open file"},
        {"fake.ogg", "not a decodable Ogg Vorbis stream"},
        {"text.wav", "not a RIFF WAVE file"},
        {"empty.wav", "no samples"},
    };
    for (const auto& [file, reason] : cases) {
        std::string error;
        EXPECT_FALSE(loadAudioClip(dir / file, error)) << file;
        EXPECT_EQ(error, reason) << file;
    }
    // Kept compressed, only a real Vorbis stream is taken.
    for (const auto& [file, reason] : std::vector<std::pair<std::string, std::string>>{
             {"missing.ogg", "cannot open file"},
             {"fake.ogg", "not a decodable Ogg Vorbis stream"},
             {"text.wav", "not a decodable Ogg Vorbis stream"},
         }) {
        std::string error;
        EXPECT_FALSE(loadEncodedClip(dir / file, error)) << file;
        EXPECT_EQ(error, reason) << file;
    }
    std::filesystem::remove_all(dir);
}

// Music stays compressed and is decoded as it plays; what comes out must be what the whole decoded clip played from
// one buffer gives, across the loop's seam too, and a one-shot must end like one.
TEST(AudioClip, StreamedOggSoundsLikeItsDecodedClip) {
    const auto dir = test::makeTempDir("grove-stream");
    std::string error;
    const auto decoded = loadAudioClip(mediaDir() / "tone_440.ogg", error);
    ASSERT_TRUE(decoded) << error;
    // The WAV is written from the decoded Ogg, so both groups start from the same samples and a
    // difference in the output comes from the way they are played.
    test::writeFile(dir / "tone.wav", encodeWav(decoded->pcm.samples, decoded->pcm.channels, decoded->pcm.sampleRate));
    std::filesystem::copy_file(mediaDir() / "tone_440.ogg", dir / "tone.ogg");
    constexpr int RATE = 44100;
    for (const bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "looping" : "one-shot");
        AudioMixer mixer(AudioDevice::openLoopback(RATE), 4);
        SoundGroupDef streamed, whole;
        streamed.name = "streamed";
        streamed.clips = {"tone.ogg"};
        whole.name = "whole";
        whole.clips = {"tone.wav"};
        streamed.loop = whole.loop = loop;
        mixer.loadGroups({streamed, whole}, dir);
        // Frames of the game with an uneven length, 2.5 times the clip's: each update feeds, then output is made.
        auto play = [&](const char* group) {
            mixer.play(group);
            std::vector<float> out;
            for (int i = 0; i < 150; ++i) {
                mixer.update(1.0f / 60.0f);
                // Every three passes make 700 + 750 + 750 = 2200 frames, so 150 passes make
                // 110000, about 2.5 seconds. The looping clip of about 44100 frames thus crosses
                // its seam twice, and the one-shot ends long before the last pass. The sizes
                // straddle the 735 frames of a sixtieth of a second, so updates and output do not
                // run in step.
                const auto part = mixer.device().render(i % 3 == 0 ? 700 : 750);
                out.insert(out.end(), part.begin(), part.end());
            }
            // Counted before stopAll(), which would hide whether the voice had ended by itself.
            const int left = mixer.activeVoices();
            mixer.stopAll();
            mixer.update(1.0f / 60.0f);
            // Renders a tenth of a second and throws it away, so nothing left of this group can
            // leak into the next one's recording.
            mixer.device().render(RATE / 10);
            return std::pair(out, left);
        };
        const auto [fromStream, streamVoices] = play("streamed");
        const auto [fromBuffer, bufferVoices] = play("whole");
        ASSERT_EQ(fromStream.size(), fromBuffer.size());
        float worst = 0.0f;
        for (size_t i = 0; i < fromStream.size(); ++i)
            worst = std::max(worst, std::abs(fromStream[i] - fromBuffer[i]));
        // Compares every sample from the first on, so a late start, a gap at the seam or a lost
        // chunk shows up as a large difference.
        EXPECT_LT(worst, 1e-6f);
        // Looks at the last 22050 values: a loop must still be sounding there. For the one-shot
        // the bound of -1.0 holds for any RMS, and the voice counts below check that it ended.
        EXPECT_GT(test::rms(std::vector<float>(fromStream.end() - 2 * RATE / 4, fromStream.end())), loop ? 0.2 : -1.0);
        EXPECT_EQ(streamVoices, loop ? 1 : 0);
        EXPECT_EQ(bufferVoices, loop ? 1 : 0);
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace engine
