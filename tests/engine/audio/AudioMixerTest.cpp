/*
 * Plays sound groups through a mixer on a loopback device and judges the outcome by measuring the
 * rendered samples. The fixture writes short sine clips and a group table into a temporary
 * directory, and the tests then alternate mixer calls with rendering. frame() steps the mixer and
 * renders that much output, while render() produces output without a step. Loudness comes from rms
 * and pitch from frequency, so a test can tell which clip it hears as well as whether it hears
 * one.
 */
#include "engine/audio/AudioMixer.h"
#include "engine/log/Log.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace engine {
namespace {

using test::frequency;
using test::rms;

constexpr int RATE = 44100;
constexpr float FRAME = 1.0f / 60.0f;
constexpr int FRAME_SAMPLES = RATE / 60;
// A sine of amplitude 0.5 has an RMS near 0.35 before any gain. AUDIBLE sits well below that and
// SILENT far lower still, so a half-faded sound cannot pass as silence.
constexpr double AUDIBLE = 0.05;
constexpr double SILENT = 0.002;

class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::makeTempDir("grove-mixer");
        test::writeSineWav(dir / "sfx/a440.wav", 440.0, 1.0);
        test::writeSineWav(dir / "sfx/a880.wav", 880.0, 1.0);
        test::writeSineWav(dir / "sfx/blip.wav", 440.0, 0.1);
        // "music" loops and so outlasts its one-second clip, "swing" draws a random pitch, and
        // "broken" names a file that is not written above.
        test::writeText(dir / "audio/sound_groups.json", R"({"groups": {
            "tone":  {"clips": ["sfx/a440.wav"], "volume": 1.0},
            "music": {"clips": ["sfx/a440.wav"], "volume": 1.0, "loop": true},
            "blip":  {"clips": ["sfx/blip.wav"]},
            "swing": {"clips": ["sfx/a440.wav"], "pitchRandom": [1.2, 1.3]},
            "pair":  {"clips": ["sfx/a440.wav", "sfx/a880.wav"], "variation": "sequence"},
            "broken": {"clips": ["sfx/missing.wav"]}
        }})");
        auto device = AudioDevice::openLoopback(RATE);
        // A fatal failure here skips the test body but still runs TearDown, which therefore has to
        // cope with a null mixer.
        ASSERT_TRUE(device) << "OpenAL loopback unavailable";
        mixer = std::make_unique<AudioMixer>(std::move(device), 8);
        mixer->seed(7);
        // The sink goes in before the groups are loaded, because loading already warns about the
        // missing clip and a test reads that warning back.
        Log::setSink([this](LogLevel level, std::string_view, std::string_view message) {
            if (level >= LogLevel::Warning)
                logged.emplace_back(message);
        });
        mixer->loadGroupsFile(dir / "audio/sound_groups.json", dir);
    }
    void TearDown() override {
        // The mixer goes first so that whatever it logs while closing still finds a sink. The sink
        // captures this fixture and must be gone before the fixture is.
        mixer.reset();
        Log::setSink({});
        std::filesystem::remove_all(dir);
    }
    // One frame of the game: the loop's update, then a frame's worth of output.
    std::vector<float> frame(float dt = FRAME) {
        mixer->update(dt);
        // The default step yields 735 sample frames of interleaved stereo. Updating first means
        // the output reflects this frame's mixer state.
        return mixer->device().render(int(dt * RATE));
    }
    std::vector<float> render(double seconds) { return mixer->device().render(int(seconds * RATE)); }

    std::filesystem::path dir;
    std::unique_ptr<AudioMixer> mixer;
    std::vector<std::string> logged;
};

TEST_F(AudioMixerTest, PlayedGroupIsAudibleAndSilenceBeforeIt) {
    // Rendering before play shows that the sound measured later comes from the call and was not
    // there already.
    EXPECT_LT(rms(render(0.1)), SILENT);
    mixer->play("tone");
    const auto out = render(0.1);
    EXPECT_GT(rms(out), AUDIBLE);
    EXPECT_NEAR(frequency(out, RATE), 440.0, 440.0 * 0.02);
}

TEST_F(AudioMixerTest, VoicePitchSetsFrequency) {
    for (float pitch : {0.5f, 1.0f, 1.5f}) {
        SCOPED_TRACE(pitch);
        // A looping group keeps the voice alive while it is measured. It is stopped at the end of
        // each pass so that two pitches never overlap and confuse the crossing count.
        const VoiceHandle v = mixer->playVoice("music");
        ASSERT_TRUE(mixer->isPlaying(v));
        mixer->setVoicePitch(v, pitch);
        render(0.02); // let the resampler settle on the new step
        EXPECT_NEAR(frequency(render(0.25), RATE), 440.0 * pitch, 440.0 * pitch * 0.02);
        mixer->stopVoice(v);
    }
}

TEST_F(AudioMixerTest, RandomPitchStaysInItsRange) {
    for (int i = 0; i < 4; ++i) {
        mixer->stopAll();
        mixer->play("swing");
        const double hz = frequency(render(0.2), RATE);
        // The range 1.2 to 1.3 maps to 528 to 572 Hz, and the 2% measuring margin widens that to
        // about 517 to 583 Hz.
        EXPECT_GE(hz, 440.0 * 1.2 * 0.98);
        EXPECT_LE(hz, 440.0 * 1.3 * 1.02);
    }
}

TEST_F(AudioMixerTest, SequenceVariationTakesClipsInTurn) {
    std::vector<double> heard;
    // Two clips and three plays: the third must wrap round to the first clip.
    for (int i = 0; i < 3; ++i) {
        mixer->stopAll();
        mixer->play("pair");
        heard.push_back(frequency(render(0.1), RATE));
    }
    EXPECT_NEAR(heard[0], 440.0, 10.0);
    EXPECT_NEAR(heard[1], 880.0, 20.0);
    EXPECT_NEAR(heard[2], 440.0, 10.0);
}

TEST_F(AudioMixerTest, FadeToZeroSilencesAndCallsBackOnce) {
    mixer->play("music");
    const double before = rms(frame());
    int calls = 0;
    bool reachedTarget = false;
    mixer->fadeGroup("music", 0.0f, 1.0f, [&](bool reached) {
        ++calls;
        reachedTarget = reached;
    });
    double halfway = 0.0;
    // Thirty frames of 1/60 s are half of the one-second fade, so the volume should be near 0.5.
    // The bounds are wide enough not to depend on the exact frame.
    for (int i = 0; i < 30; ++i)
        halfway = rms(frame());
    EXPECT_LT(halfway, before * 0.75);
    EXPECT_GT(halfway, before * 0.25);
    EXPECT_EQ(calls, 0);
    // Forty more frames make 70, past the 60 the fade needs. The surplus would expose a callback
    // that runs again after the end.
    for (int i = 0; i < 40; ++i)
        frame();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(reachedTarget);
    EXPECT_FLOAT_EQ(mixer->groupVolume("music"), 0.0f);
    EXPECT_LT(rms(frame()), SILENT);
    EXPECT_FALSE(mixer->isFading("music"));
}

TEST_F(AudioMixerTest, FadeInFromZeroStartsSilentAndEndsAtTarget) {
    const VoiceHandle v = mixer->playVoice("music");
    // Zero volume must not end the voice: the same handle is still playing after the fade in.
    mixer->setGroupVolume("music", 0.0f);
    EXPECT_LT(rms(frame()), SILENT);
    mixer->fadeGroup("music", 0.6f, 1.0f);
    for (int i = 0; i < 70; ++i)
        frame();
    // The volume has to land on the target itself, not merely close to it after summing many small
    // steps.
    EXPECT_FLOAT_EQ(mixer->groupVolume("music"), 0.6f);
    EXPECT_TRUE(mixer->isPlaying(v));
    EXPECT_GT(rms(frame()), AUDIBLE);
}

TEST_F(AudioMixerTest, ReplacedFadeReportsNotReachedAndEachCallbackRunsOnce) {
    std::vector<std::pair<char, bool>> calls;
    mixer->fadeGroup("music", 0.0f, 1.0f, [&](bool r) { calls.emplace_back('a', r); });
    frame();
    // The second fade cuts off the first, and setting the volume directly cuts off the second. An
    // unknown group still gets its callback, so a caller waiting for one is not left hanging.
    mixer->fadeGroup("music", 1.0f, 0.5f, [&](bool r) { calls.emplace_back('b', r); });
    mixer->setGroupVolume("music", 0.3f);
    mixer->fadeGroup("nonexistent", 0.0f, 1.0f, [&](bool r) { calls.emplace_back('c', r); });
    // One second outlasts either fade, so one that was still alive would move the volume away from
    // 0.3 or report again.
    for (int i = 0; i < 60; ++i)
        frame();
    const std::vector<std::pair<char, bool>> expected{{'a', false}, {'b', false}, {'c', false}};
    EXPECT_EQ(calls, expected);
    EXPECT_FLOAT_EQ(mixer->groupVolume("music"), 0.3f);
}

TEST_F(AudioMixerTest, ThrowingFadeCallbackIsLoggedAndOthersStillRun) {
    bool secondRan = false;
    // Fades of zero length finish within a single frame, which brings both callbacks into the same
    // update.
    mixer->fadeGroup("tone", 0.0f, 0.0f, [](bool) { throw std::runtime_error("listener broke"); });
    mixer->fadeGroup("music", 0.0f, 0.0f, [&](bool) { secondRan = true; });
    EXPECT_NO_THROW(frame());
    EXPECT_TRUE(secondRan);
    ASSERT_FALSE(logged.empty());
    // The log already holds the missing clip warning from SetUp, so the newest entry is the one to
    // check.
    EXPECT_NE(logged.back().find("listener broke"), std::string::npos);
}

TEST_F(AudioMixerTest, EverySilencingOperationSilences) {
    struct Case {
        const char* name;
        void (*silence)(AudioMixer&);
    };
    const Case cases[] = {
        {"stopGroup", [](AudioMixer& m) { m.stopGroup("music"); }},
        {"stopAll", [](AudioMixer& m) { m.stopAll(); }},
        {"mute", [](AudioMixer& m) { m.setMuted(true); }},
        {"group volume 0", [](AudioMixer& m) { m.setGroupVolume("music", 0.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left the mixer muted or the group at zero volume.
        mixer->setMuted(false);
        mixer->setGroupVolume("music", 1.0f);
        mixer->play("music");
        mixer->play("tone");
        ASSERT_GT(rms(frame()), AUDIBLE);
        // Stopping or turning down "music" leaves "tone" playing, so it is stopped here. stopAll
        // has to silence both groups by itself.
        if (std::string(c.name) != "stopAll")
            mixer->stopGroup("tone");
        c.silence(*mixer);
        // This frame is not measured, which leaves the change time to take effect before the next
        // one is.
        frame();
        EXPECT_LT(rms(frame()), SILENT);
        mixer->stopAll();
    }
    mixer->setMuted(false);
    mixer->setGroupVolume("music", 1.0f);
    mixer->play("music");
    EXPECT_GT(rms(frame()), AUDIBLE) << "unmuting brings sound back";
}

TEST_F(AudioMixerTest, GroupVolumeScalesOutput) {
    mixer->play("music");
    const double full = rms(frame());
    mixer->setGroupVolume("music", 0.5f);
    frame();
    // Comparing with the full-volume level cancels whatever constant gain the device applies.
    EXPECT_NEAR(rms(frame()) / full, 0.5, 0.05);
}

TEST_F(AudioMixerTest, DelayedPlayStartsAfterItsDelayUnlessStopped) {
    mixer->play("tone", 0.5f);
    // The delay is 30 frames. Frames 1 to 25 must be silent, and after 35 it has passed while the
    // one-second clip still has plenty left.
    for (int i = 0; i < 25; ++i)
        EXPECT_LT(rms(frame()), SILENT) << "frame " << i;
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_GT(rms(frame()), AUDIBLE);

    mixer->stopAll();
    mixer->play("tone", 0.2f);
    // The group is stopped while its play is still pending. The 30 frames below go well past the
    // 12 of the delay.
    mixer->stopGroup("tone");
    for (int i = 0; i < 30; ++i)
        EXPECT_LT(rms(frame()), SILENT);
}

TEST_F(AudioMixerTest, VoiceCapStealsOldestOneShotAndSparesLoops) {
    const VoiceHandle loop = mixer->playVoice("music");
    std::vector<VoiceHandle> shots;
    // One loop and seven one-shots fill all eight slots. The loop is the oldest voice, yet the
    // next play must take the first one-shot.
    for (int i = 0; i < 7; ++i)
        shots.push_back(mixer->playVoice("tone"));
    EXPECT_EQ(mixer->activeVoices(), 8);
    const VoiceHandle extra = mixer->playVoice("tone");
    ASSERT_TRUE(extra.valid());
    EXPECT_FALSE(mixer->isPlaying(shots[0])) << "oldest one-shot stolen";
    EXPECT_TRUE(mixer->isPlaying(shots[1]));
    EXPECT_TRUE(mixer->isPlaying(loop));

    mixer->stopAll();
    // With loops in every slot there is nothing to steal, so the new play is refused with an
    // invalid handle.
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(mixer->playVoice("music").valid());
    EXPECT_FALSE(mixer->playVoice("tone").valid()) << "looping voices are never stolen";
}

TEST_F(AudioMixerTest, StaleHandleTouchesNothing) {
    const VoiceHandle old = mixer->playVoice("tone");
    mixer->stopVoice(old);
    const VoiceHandle fresh = mixer->playVoice("tone");
    // Both handles share an index, so something else in them must tell them apart. Without reuse
    // the checks below would prove nothing.
    ASSERT_EQ(fresh.index, old.index) << "slot reused";
    mixer->stopVoice(old);
    mixer->setVoiceVolume(old, 0.0f);
    EXPECT_TRUE(mixer->isPlaying(fresh));
    EXPECT_GT(rms(render(0.05)), AUDIBLE);
    EXPECT_FALSE(mixer->isPlaying(VoiceHandle{}));
}

TEST_F(AudioMixerTest, OneShotVoiceEndsAndFreesItsSlot) {
    const VoiceHandle v = mixer->playVoice("blip");
    // The clip lasts 0.1 s, so this plays it out, and the update in the next frame lets the mixer
    // notice that it ended.
    render(0.2);
    frame();
    EXPECT_FALSE(mixer->isPlaying(v));
    EXPECT_EQ(mixer->activeVoices(), 0);
}

TEST_F(AudioMixerTest, MissingClipOrGroupIsLoggedAndSilent) {
    EXPECT_TRUE(mixer->hasGroup("broken"));
    // A group whose only clip failed to load stays known by name but counts as inaudible.
    EXPECT_FALSE(mixer->isAudible("broken"));
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.front().find("missing.wav"), std::string::npos);
    EXPECT_FALSE(mixer->playVoice("broken").valid());
    mixer->play("broken");
    mixer->play("no-such-group");
    mixer->play("no-such-group");
    EXPECT_LT(rms(frame()), SILENT);
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [](const std::string& l) { return l.find("no-such-group") != std::string::npos; }),
              1)
        << "an unknown name is reported once";
}

TEST_F(AudioMixerTest, BadTableKeepsLoadedGroups) {
    test::writeText(dir / "bad.json", R"({"groups": {"x": {"clips": ["a.wav"], "volume": 2}}})");
    // Volume 2 is out of range, and the rejected table must leave the groups loaded earlier in
    // place.
    EXPECT_THROW(mixer->loadGroupsFile(dir / "bad.json", dir), SoundTableError);
    EXPECT_TRUE(mixer->isAudible("tone"));
}

} // namespace
} // namespace engine
