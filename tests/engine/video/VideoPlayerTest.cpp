/*
 * Tests video playback and decoding with a generated clip of 90 frames at 30 per second. Each
 * picture carries its own frame number, so the frame the player reports can be compared with the
 * one its pixels show. The fixture loads the clip before each test, and its step() waits for
 * buffered pictures before moving the clock, which keeps decoding speed out of the results. Other
 * tests follow the sound into a loopback mixer, open the clip from memory, and load files that
 * must be refused with a reason.
 */
#include "engine/video/VideoPlayer.h"
#include "engine/video/VideoDecoder.h"
#include "engine/audio/AudioMixer.h"
#include "engine/log/Log.h"

#include "engine/audio/AudioTestSupport.h"
#include "testmedia/TestPattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine {
namespace {

using namespace std::chrono_literals;

// These must match the generated clip. 90 frames of DT each make three seconds.
constexpr int W = 160, H = 288, FRAMES = 90;
constexpr float DT = 1.0f / 30.0f;

// The folder is read from the environment at run time; without it the clip is looked for under the
// current directory.
std::filesystem::path clipPath() {
    const char* build = std::getenv("GROVE_BUILD_DIR");
    return std::filesystem::path(build ? build : ".") / "test-media/pattern_160x288.mp4";
}

// Pixels are packed rows of four bytes, of which the fourth is ignored: at width 160, x = 2, y = 1
// starts at byte 648. A picture must already be shown, since pixels() is empty before the first
// one.
testmedia::Rgb at(const VideoPlayer& p, int x, int y) {
    const uint8_t* px = p.pixels().data() + (size_t(y) * size_t(p.width()) + size_t(x)) * 4;
    return {px[0], px[1], px[2]};
}

void expectColour(testmedia::Rgb got, testmedia::Rgb want, int tolerance) {
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

class VideoPlayerTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a player
    // without a clip.
    void SetUp() override { ASSERT_TRUE(player.load(clipPath())) << player.error(); }
    // One game frame with the decoder given time to keep up: pictures are never late.
    void step(float dt = DT) {
        // A failed ASSERT returns from step() only: the update is skipped, but the calling test
        // goes on.
        ASSERT_TRUE(player.waitBuffered(5s));
        player.update(dt);
    }
    VideoPlayer player;
};

TEST_F(VideoPlayerTest, ReportsSizeRateAndFrameCount) {
    EXPECT_EQ(player.width(), W);
    EXPECT_EQ(player.height(), H);
    EXPECT_DOUBLE_EQ(player.fps(), 30.0);
    EXPECT_EQ(player.frameCount(), FRAMES);
    EXPECT_EQ(player.currentFrame(), -1);
    EXPECT_TRUE(player.pixels().empty());
}

TEST_F(VideoPlayerTest, PreparedShowsFirstFrameBeforePlay) {
    player.prepare();
    ASSERT_TRUE(player.waitBuffered(5s));
    EXPECT_TRUE(player.isPrepared());
    // The version is compared with its earlier value: showing one new picture must raise it by
    // exactly one.
    const uint64_t before = player.frameVersion();
    player.update(DT);
    EXPECT_EQ(player.currentFrame(), 0);
    EXPECT_EQ(player.frameVersion(), before + 1);
    ASSERT_EQ(player.pixels().size(), size_t(W * H * 4));
    player.update(DT);
    EXPECT_EQ(player.currentFrame(), 0) << "not playing: the clock stands";
}

TEST_F(VideoPlayerTest, PlaysEveryFrameInOrderThenEndsOnLastFrame) {
    int ends = 0;
    // Skipping is turned off because the loop below expects every single frame, even if an update
    // came late.
    player.setSkipOnDrop(false);
    player.setOnEnd([&] { ++ends; });
    player.play();
    // A step of zero shows frame 0 without moving the clock. Round f of the loop then checks frame
    // f and steps on to f + 1; the step after frame 89 passes the end and fires the callback.
    step(0.0f);
    for (int f = 0; f < FRAMES; ++f) {
        ASSERT_EQ(player.currentFrame(), f);
        ASSERT_EQ(testmedia::readFrameNumber(player.pixels().data(), W), f);
        EXPECT_EQ(ends, 0);
        step();
    }
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(player.ended());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.currentFrame(), FRAMES - 1) << "the last picture stays";
    // Further updates after the end must not report it again.
    for (int i = 0; i < 5; ++i)
        player.update(DT);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player.droppedFrames(), 0);
}

TEST_F(VideoPlayerTest, PictureHasThePatternColours) {
    player.holdFrame(45);
    step(0.0f);
    ASSERT_EQ(player.currentFrame(), 45);
    const int s = testmedia::squareSize(W, H);
    const int sx = testmedia::squareX(45, FRAMES, W, H), sy = testmedia::squareY(W, H);
    // sx and sy are the corner where the square starts, so half a side further is its centre. The
    // two background points lie outside it: row 268 of 288, and 20 rows before the square's first
    // row.
    expectColour(at(player, sx + s / 2, sy + s / 2), testmedia::SQUARE, 12);
    expectColour(at(player, W / 2, H - 20), testmedia::BACKGROUND, 12);
    expectColour(at(player, W / 2, sy - 20), testmedia::BACKGROUND, 12);
}

TEST_F(VideoPlayerTest, LateFramesAreSkippedAndTheClipStillEnds) {
    int ends = 0;
    player.setOnEnd([&] { ++ends; });
    player.play();
    std::vector<int64_t> shown;
    // Six frames per update cover the 90 frames in about 15 rounds, so 20 is only a bound against
    // a clip that never ends. Showing one picture in six drops about 75, well above the 60 asked
    // for below.
    for (int i = 0; i < 20 && ends == 0; ++i) {
        step(0.2f); // six frames per update
        shown.push_back(player.currentFrame());
        EXPECT_EQ(testmedia::readFrameNumber(player.pixels().data(), W), player.currentFrame());
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(shown.back(), FRAMES - 1);
    EXPECT_LE(shown.size(), 16u);
    EXPECT_GT(player.droppedFrames(), 60);
}

TEST_F(VideoPlayerTest, HoldFrameGoesForwardAndBackAndPlayResumesFromIt) {
    // The order matters: 60 is a jump forward, 10 goes back, 89 is the last frame, and 0 goes back
    // to the first.
    for (int64_t target : {60, 10, 89, 0}) {
        SCOPED_TRACE(target);
        player.holdFrame(target);
        step(0.0f);
        EXPECT_EQ(player.currentFrame(), target);
        EXPECT_EQ(testmedia::readFrameNumber(player.pixels().data(), W), target);
        // A full frame of time passes here, which would show the next picture if holding did not
        // stop the clock.
        step();
        EXPECT_EQ(player.currentFrame(), target) << "held";
    }
    player.holdFrame(10);
    step(0.0f);
    // Playing goes on from the held frame, so one step after frame 10 shows 11.
    player.play();
    step();
    EXPECT_EQ(player.currentFrame(), 11);
    player.holdFrame(5000);
    step(0.0f);
    EXPECT_EQ(player.currentFrame(), FRAMES - 1) << "clamped to the clip";
}

TEST_F(VideoPlayerTest, PlayAfterEndStartsOver) {
    int ends = 0;
    player.setOnEnd([&] { ++ends; });
    // From frame 88 the first step shows 89, the second passes the end, and the third must not
    // fire the callback again.
    player.holdFrame(88);
    step(0.0f);
    player.play();
    for (int i = 0; i < 3; ++i)
        step();
    ASSERT_EQ(ends, 1);
    player.play();
    step(0.0f);
    EXPECT_EQ(player.currentFrame(), 0);
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(VideoPlayerTest, ThrowingEndCallbackIsContained) {
    player.setOnEnd([] { throw std::runtime_error("screen gone"); });
    // Holding the last frame lets a single step reach the end, where the callback throws out of
    // update() unless the player catches it.
    player.holdFrame(89);
    step(0.0f);
    player.play();
    EXPECT_NO_THROW(step());
    EXPECT_TRUE(player.ended());
}

TEST_F(VideoPlayerTest, SoundTrackReachesTheMixer) {
    auto device = AudioDevice::openLoopback(44100);
    ASSERT_TRUE(device);
    AudioMixer mixer(std::move(device), 4);
    player.setAudioOutput(mixer.createStream());
    player.play();
    std::vector<float> heard;
    for (int i = 0; i < 30; ++i) {
        step();
        mixer.update(DT);
        // 44100 / 30 = 1470 sample frames, the sound of one picture, so 30 rounds make one second.
        // The first five rounds are left out of the measurement to pass over the start of the
        // sound.
        const auto out = mixer.device().render(44100 / 30);
        if (i >= 5)
            heard.insert(heard.end(), out.begin(), out.end());
    }
    // The stream must have taken at least 39690 of the second's 44100 sample frames. The level
    // then shows that the output is not silent, and the frequency that it plays at the right
    // speed.
    EXPECT_GT(player.audioOutput()->acceptedFrames(), 44100 * 9 / 10);
    EXPECT_GT(test::rms(heard), 0.1);
    EXPECT_NEAR(test::frequency(heard, 44100), testmedia::TONE_HZ, 5.0);
}

// Clips out of a content bundle are opened from their bytes: the same pictures as from the file; cut short, a clear
// error.
TEST(VideoDecoderMemory, OpensAClipFromItsBytesAsFromItsFile) {
    std::ifstream in(clipPath(), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto fromFile = VideoDecoder::open(clipPath(), error);
    auto fromBytes = VideoDecoder::open(bytes, "pattern.mp4", error);
    ASSERT_TRUE(fromFile && fromBytes) << error;
    EXPECT_EQ(fromBytes->info().width, fromFile->info().width);
    EXPECT_EQ(fromBytes->info().frameCount, fromFile->info().frameCount);
    const size_t size = size_t(fromFile->info().width) * size_t(fromFile->info().height) * 4;
    // The buffers are larger than the picture by the room convertPicture() is given; only the
    // first size bytes are compared below.
    std::vector<uint8_t> a(size + VideoDecoder::CONVERT_SLACK), b(a.size());
    // Other steps, such as sound, are passed over until each decoder has its first picture.
    for (auto* d : {fromFile.get(), fromBytes.get()})
        while (d->step() != VideoDecoder::Step::Picture) {
        }
    fromFile->convertPicture(a.data());
    fromBytes->convertPicture(b.data());
    EXPECT_TRUE(std::equal(a.begin(), a.begin() + std::ptrdiff_t(size), b.begin()));
    EXPECT_FALSE(VideoDecoder::open(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100), "cut.mp4", error));
    EXPECT_NE(error.find("not a readable media file"), std::string::npos) << error;
}

TEST(VideoPlayerErrors, BadFilesGiveAClearErrorAndNoCrash) {
    const auto dir = test::makeTempDir("grove-video");
    test::writeText(dir / "text.mp4", "this is not a video");
    test::writeText(dir / "empty.mp4", "");
    test::writeSineWav(dir / "tone.wav", 440.0, 0.2);
    // A playlist would make the demuxer open the files it names.
    test::writeText(dir / "list.mp4", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + clipPath().string() + "\n");
    std::filesystem::create_directories(dir / "folder.mp4");
    const std::vector<std::pair<std::string, std::string>> cases{
        {"missing.mp4", "no such file"},
        {"folder.mp4", "no such file"},
        {"text.mp4", "not a readable media file"},
        {"empty.mp4", "not a readable media file"},
        {"tone.wav", "not a readable media file"}, // only MP4 and Matroska containers are opened
        {"list.mp4", "not a readable media file"},
    };
    // Each case gets a new player, so no state carries over from the file before.
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file);
        VideoPlayer player;
        EXPECT_FALSE(player.load(dir / file));
        EXPECT_NE(player.error().find("cannot load video"), std::string::npos);
        EXPECT_NE(player.error().find(reason), std::string::npos) << player.error();
        // After a failed load these calls must do nothing: no playing, no frames and no pixels.
        player.prepare();
        player.play();
        player.update(DT);
        player.holdFrame(3);
        EXPECT_FALSE(player.isPlaying());
        EXPECT_EQ(player.frameCount(), 0);
        EXPECT_TRUE(player.pixels().empty());
    }
    std::filesystem::remove_all(dir);
}

TEST(VideoPlayerErrors, ReloadAfterAFailureWorks) {
    VideoPlayer player;
    EXPECT_FALSE(player.load("/nonexistent/clip.mp4"));
    // The same player is used again: a failed load must not block the next one, and a good load
    // must clear the error.
    ASSERT_TRUE(player.load(clipPath())) << player.error();
    EXPECT_TRUE(player.error().empty());
    EXPECT_EQ(player.frameCount(), FRAMES);
}

} // namespace
} // namespace engine
