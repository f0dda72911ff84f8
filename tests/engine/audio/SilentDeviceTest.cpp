#include "engine/audio/AudioMixer.h"

#include "AudioTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace engine {
namespace {

// With no output backend the mixer still keeps time: voices end and fades complete as frames pass.
TEST(SilentDevice, MixerKeepsWorkingWithoutOutput) {
    ::setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
    const auto dir = test::makeTempDir("grove-silent");
    test::writeSineWav(dir / "blip.wav", 440.0, 0.2);
    AudioMixer mixer(AudioDevice::openDefault(), 4);
    EXPECT_NE(mixer.device().kind(), AudioDevice::Kind::Output);
    SoundGroupDef blip;
    blip.name = "blip";
    blip.clips = {"blip.wav"};
    mixer.loadGroups({blip}, dir);
    const VoiceHandle v = mixer.playVoice("blip");
    bool faded = false;
    mixer.fadeGroup("blip", 0.0f, 0.3f, [&](bool reached) { faded = reached; });
    for (int i = 0; i < 30; ++i)
        mixer.update(1.0f / 60.0f);
    EXPECT_TRUE(faded);
    EXPECT_FALSE(mixer.isPlaying(v));
    EXPECT_EQ(mixer.activeVoices(), 0);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace engine
