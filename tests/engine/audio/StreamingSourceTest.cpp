/*
 * Checks streams that are fed sound in chunks while they play: order, running dry, pause, mute,
 * stop, and a stream that outlives its mixer. Each test gets a fresh mixer on a loopback device,
 * queues sine tones, and pulls output with render(), so the number of frames asked for decides how
 * far playback has come. Counters are read after mixer->update() where a test needs them to
 * reflect what was rendered.
 */
#include "engine/audio/AudioMixer.h"

#include "AudioTestSupport.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr int RATE = 44100;

class StreamingSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto device = AudioDevice::openLoopback(RATE);
        // A fatal failure in SetUp keeps the test body from running, so no test uses a missing
        // mixer.
        ASSERT_TRUE(device);
        mixer = std::make_unique<AudioMixer>(std::move(device), 4);
    }
    std::unique_ptr<AudioMixer> mixer;
};

TEST_F(StreamingSourceTest, QueuedChunksPlayInOrderAndAreRecycled) {
    auto stream = mixer->createStream();
    const auto low = test::sine(300.0, 0.1);
    const auto high = test::sine(600.0, 0.1);
    stream->queue(low, 1, RATE);
    stream->queue(high, 1, RATE);
    EXPECT_EQ(stream->queuedFrames(), int64_t(low.size() + high.size()));
    // These 1000 frames must not use up the queue, or the two renders below would no longer line
    // up with the chunks.
    EXPECT_LT(test::rms(mixer->device().render(1000)), 0.001) << "nothing before play";
    stream->play();
    // Each render is as long as one chunk, 4410 frames, so a swapped order would show as the wrong
    // frequency in both halves.
    const auto first = mixer->device().render(int(low.size()));
    const auto second = mixer->device().render(int(high.size()));
    EXPECT_NEAR(test::frequency(first, RATE), 300.0, 6.0);
    EXPECT_NEAR(test::frequency(second, RATE), 600.0, 12.0);
    mixer->update(0.1f);
    EXPECT_EQ(stream->playedFrames(), int64_t(low.size() + high.size()));
    EXPECT_EQ(stream->queuedFrames(), 0);
}

TEST_F(StreamingSourceTest, RestartsAfterRunningDry) {
    auto stream = mixer->createStream();
    stream->play();
    stream->queue(test::sine(440.0, 0.05), 1, RATE);
    // Only 2205 frames are queued and 4410 are rendered, so the second half finds nothing left to
    // play.
    mixer->device().render(RATE / 10); // runs dry
    mixer->update(0.1f);
    stream->queue(test::sine(440.0, 0.1), 1, RATE);
    // play() is not called again: the new chunk and an update must be enough to restart the sound,
    // even with no time passed.
    mixer->update(0.0f);
    EXPECT_GT(test::rms(mixer->device().render(RATE / 20)), 0.05);
}

TEST_F(StreamingSourceTest, PauseMuteAndStopSilenceIt) {
    auto stream = mixer->createStream();
    stream->queue(test::sine(440.0, 1.0), 1, RATE);
    stream->play();
    EXPECT_GT(test::rms(mixer->device().render(2000)), 0.05);
    stream->pause();
    EXPECT_LT(test::rms(mixer->device().render(2000)), 0.001);
    stream->play();
    mixer->setMuted(true);
    // This output is thrown away so that the measurement starts after the mute has taken hold.
    mixer->device().render(500);
    EXPECT_LT(test::rms(mixer->device().render(2000)), 0.001);
    // Unmuted first, so the silence measured below can only come from stopAll(). At most 6500 of
    // the 44100 queued frames have been rendered by then, so the stream has not simply run out.
    mixer->setMuted(false);
    mixer->stopAll();
    EXPECT_EQ(stream->queuedFrames(), 0);
    EXPECT_LT(test::rms(mixer->device().render(2000)), 0.001);
}

// An ad's own sound goes on while the game is muted for it: only that stream is heard, at its own volume.
TEST_F(StreamingSourceTest, AStreamHeardWhenMutedSoundsThroughTheMuteAndOnlyIt) {
    auto plain = mixer->createStream();
    auto ad = mixer->createStream(true);
    EXPECT_FALSE(plain->heardWhenMuted());
    EXPECT_TRUE(ad->heardWhenMuted());
    mixer->setMuted(true);
    plain->queue(test::sine(300.0, 1.0), 1, RATE);
    plain->play();
    mixer->device().render(500);
    EXPECT_LT(test::rms(mixer->device().render(2000)), 0.001) << "the plain stream is muted";
    ad->queue(test::sine(600.0, 1.0), 1, RATE);
    ad->play();
    mixer->device().render(500);
    // Both streams are playing here, so a plain stream leaking through would disturb the 600 Hz
    // reading.
    const auto heard = mixer->device().render(4000);
    EXPECT_GT(test::rms(heard), 0.05);
    EXPECT_NEAR(test::frequency(heard, RATE), 600.0, 12.0) << "and only the ad's is heard";
    ad->setVolume(0.0f);
    mixer->device().render(500);
    EXPECT_LT(test::rms(mixer->device().render(2000)), 0.001) << "its own volume still counts";
    ad->setVolume(1.0f);
    mixer->setMuted(false);
    mixer->device().render(500);
    EXPECT_GT(test::rms(mixer->device().render(2000)), 0.1) << "both when unmuted";
}

TEST_F(StreamingSourceTest, ChunkInAnotherFormatIsDroppedAndStreamMayOutliveMixer) {
    auto stream = mixer->createStream();
    stream->queue(test::sine(440.0, 0.1), 1, RATE);
    stream->queue(test::sine(440.0, 0.1, 22050), 1, 22050);
    // Only the first chunk counts, 44100 / 10 = 4410 frames; the 2205 frames at 22050 Hz are left
    // out.
    EXPECT_EQ(stream->acceptedFrames(), RATE / 10);
    // The stream is still held here, so its calls must work without a mixer: the new chunk is not
    // kept, and the 4410 frames accepted earlier no longer count as queued.
    mixer.reset();
    stream->queue(test::sine(440.0, 0.1), 1, RATE);
    stream->play();
    EXPECT_EQ(stream->queuedFrames(), 0);
}

} // namespace
} // namespace engine
