/*
 * Tests the screen that plays a promotional clip, first driven directly and then as the
 * simulator's ad. A test opens the screen with a watcher, steps the game clock and checks what is
 * shown; closing sends the watcher one report, recorded as whether the clip had played to its end.
 * The game clock is simulated while decoding takes real time, so play waits for the decoder
 * between frames. AdVideoTest adds the native bridge and a presenter, through which the same
 * closing arrives as an ad callback.
 */
#include "../scene/SceneTestSupport.h"
#include "../native/NativeTestSupport.h"
#include "../engine/audio/AudioTestSupport.h"

#include "native/Ads.h"
#include "native/Other.h"
#include "scene/ContentResult.h"
#include "scene/GameplayLinks.h"
#include "startup/AdVideoPresenter.h"
#include "startup/UIVideoScreen.h"
#include "startup/VideoManager.h"
#include "ui/Hud.h"
#include "ui/ScreenTable.h"
#include "ui/TweenButton.h"
#include "ui/UIScreenManager.h"
#include "ui/UiResources.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RichText.h"
#include "engine/video/VideoPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace grove::test {
namespace {

constexpr double FRAME = 1.0 / 60.0;
// The test clip: 3 s at 30 frames a second.
constexpr double CLIP_SECONDS = 3.0;

// A content folder holding the test clip as the promotional clip (or nothing, for a clip that is missing).
struct ClipFolder {
    std::filesystem::path dir;
    explicit ClipFolder(bool withClip) {
        // The test's name keeps the folders of different tests apart. A folder left by an earlier
        // run is removed first, since copy_file fails on an existing target.
        dir = std::filesystem::temp_directory_path() /
              ("grove-video-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "video");
        if (withClip)
            std::filesystem::copy_file(std::filesystem::path(GROVE_BUILD_DIR) / "test-media/pattern_160x288.mp4",
                                       dir / VideoManager::CLIP_RESOURCE);
    }
    ~ClipFolder() { std::filesystem::remove_all(dir); }
};

class VideoScreenTest : public SceneTest {
public:
    explicit VideoScreenTest(bool withClip = true) : clip(withClip) {
        auto& core = world().services().get<CoreLink>();
        core.coreInited = [] { return true; };
        core.isBackActionEnabled = [] { return true; };
        world().createObject("EventSystem").addComponent<engine::ui::EventSystem>();
        canvas = &createHudCanvas(world());
        manager = &world().createObject("UIScreenManager").addComponent<UIScreenManager>();
        // The folder is set before the screen is built, so the clip is looked up in this test's
        // own folder, with or without a file in it.
        resources.contentDir = clip.dir;
        ScreenContext context{world(), resources, canvas, hud, report};
        video = buildVideoScreen(context);
        step(4);
    }

    VideoManager& player() { return *video->videoManager.get(); }
    // The callback records videoPlayed as it stands at the moment of the report, so
    // finishedWatched tells both how many reports came and whether the clip had ended. A
    // resumeAfter of 0 allows closing at once; 5 starts a countdown.
    VideoWatcher watcher(float resumeAfter = 0.0f) {
        VideoWatcher w;
        w.resumeAfter = resumeAfter;
        w.onFinished = [this] { finishedWatched.push_back(player().videoPlayed); };
        w.onOpenStore = [this] { ++storeOpened; };
        return w;
    }
    void open(float resumeAfter = 0.0f) {
        manager->OpenScreen(video, std::any(watcher(resumeAfter)));
        step();
    }
    bool isOpen() { return manager->IsScreenOpen(video); }
    // Steps frames, giving the decoder real time to keep up with the game's clock.
    void play(double seconds) {
        // The small margin absorbs rounding in the summed frame times; without it a clock a hair
        // short of the target would cost one more frame. play(0.35) is meant to be 21 frames.
        const double until = world().clock().time() + seconds - 1e-9;
        while (world().clock().time() < until) {
            // Before playback begins there is no player to wait for. The wait is bounded, so a
            // stalled decoder slows a test but does not hang it.
            if (player().videoPlayer && player().isPlaying())
                player().videoPlayer->waitBuffered(std::chrono::milliseconds(200));
            step();
        }
    }
    float alpha(const engine::ComponentHandle<engine::ui::Image>& i) { return i.get()->alpha(); }
    float pictureAlpha() { return player().rawImage.get()->alpha(); }
    float playButtonAlpha() { return player().playButtonCanvasGroup.get()->alpha(); }
    // The ASSERT macros return from press itself and not from the calling test, which goes on
    // after a failure here.
    void press(engine::GameObject* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(engine::ui::EventSystem::current()->sendSubmit(*button));
    }

    ClipFolder clip;
    UiResources resources;
    const Hud hud;
    LoadReport report;
    engine::GameObject* canvas = nullptr;
    UIScreenManager* manager = nullptr;
    UIVideoScreen* video = nullptr;
    std::vector<bool> finishedWatched;
    int storeOpened = 0;
};

// The timed sequence: black until the clip runs, playback 0.5 s after the focus, the overlay fading 0.3 s after the
// start over 0.5 s, the last picture held at the end and the play button fading in over 0.3 s.
TEST_F(VideoScreenTest, TheClipPlaysAfterTheFocusHoldsItsLastPictureAndShowsThePlayButton) {
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->IsPopup()) << "nothing opens over a playing clip";
    open();
    EXPECT_FLOAT_EQ(alpha(player().blackOverlay), 1.0f);
    EXPECT_FLOAT_EQ(pictureAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(playButtonAlpha(), 0.0f);
    // open has already run one frame, so this stops at frame 29 of the 30 in the delay, and the
    // two after it carry the clip past its start.
    stepSeconds(UIVideoScreen::PLAY_DELAY - 2 * FRAME);
    EXPECT_FALSE(player().isPlaying()) << "0.5 s after the focus";
    stepSeconds(2 * FRAME);
    ASSERT_TRUE(player().isPlaying());
    step(2);
    EXPECT_FLOAT_EQ(pictureAlpha(), 1.0f);
    ASSERT_TRUE(player().videoPlayer);
    EXPECT_TRUE(player().videoPlayer->loaded()) << player().videoPlayer->error();
    // The manager counts as playing before the decoder has started. The loop gives it at most 200
    // waits of 50 ms, about ten seconds of real time.
    for (int i = 0; i < 200 && !player().videoPlayer->isPlaying(); ++i) {
        player().videoPlayer->waitBuffered(std::chrono::milliseconds(50));
        step();
    }
    ASSERT_TRUE(player().videoPlayer->isPlaying());
    EXPECT_FLOAT_EQ(alpha(player().blackOverlay), 1.0f) << "held 0.3 s";
    // 0.3 s of hold and half of the 0.5 s fade put the overlay near 0.5, with a wide range around
    // it. Another 0.3 s makes 0.85, past the fade's end at 0.8.
    play(0.3 + 0.25);
    EXPECT_GT(alpha(player().blackOverlay), 0.1f);
    EXPECT_LT(alpha(player().blackOverlay), 0.9f);
    play(0.3);
    EXPECT_FLOAT_EQ(alpha(player().blackOverlay), 0.0f);
    EXPECT_FALSE(player().videoPlayed);
    EXPECT_FLOAT_EQ(playButtonAlpha(), 0.0f);
    EXPECT_GE(player().videoPlayer->currentFrame(), 0) << "pictures arrive";

    play(CLIP_SECONDS);
    ASSERT_TRUE(player().videoPlayed);
    const auto last = player().videoPlayer->frameCount() - 1;
    EXPECT_EQ(player().videoPlayer->currentFrame(), last);
    play(0.35);
    EXPECT_FLOAT_EQ(playButtonAlpha(), 1.0f);
    play(1.0);
    EXPECT_EQ(player().videoPlayer->currentFrame(), last) << "the last picture stays";
    EXPECT_TRUE(isOpen()) << "the screen waits for the player";

    // The play button opens the store and leaves the screen up; the report comes when the resume
    // button closes it, and is true because the clip had ended.
    press(&player().playButton.get()->gameObject());
    EXPECT_EQ(storeOpened, 1);
    EXPECT_TRUE(isOpen());
    press(video->resumeButton.SameOrientationObject());
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(finishedWatched, std::vector<bool>{true});
}

// Every way the screen goes reports the offer once, and a clip cut short is not watched.
TEST_F(VideoScreenTest, EveryWayOutReportsTheOfferOnceNotWatched) {
    struct Case {
        const char* name;
        std::function<void(VideoScreenTest&)> leave;
    };
    const Case table[] = {
        {"resume button", [](VideoScreenTest& t) { t.press(t.video->resumeButton.SameOrientationObject()); }},
        {"back action", [](VideoScreenTest& t) { t.video->PerformBack(); }},
        {"closed from outside", [](VideoScreenTest& t) { t.manager->CloseScreen(t.video, false); }},
        {"opened again", [](VideoScreenTest& t) {
             // The first closing's report is cleared away, so the single entry checked below
             // belongs to the second opening.
             t.manager->CloseScreen(t.video, false);
             t.finishedWatched.clear();
             t.open();
             t.manager->CloseScreen(t.video, false);
         }},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        finishedWatched.clear();
        open();
        play(1.0);
        ASSERT_TRUE(player().isPlaying());
        ASSERT_TRUE(video->resumeButtonShown()) << "a rewarded video may be closed at once";
        c.leave(*this);
        step(30);
        EXPECT_FALSE(isOpen());
        EXPECT_EQ(finishedWatched, std::vector<bool>{false});
        EXPECT_FALSE(player().isPlaying()) << "playback and its sound stop with the screen";
    }
    open();
    finishedWatched.clear();
    // Destroying the engine takes the world, the manager and the player with it, so this comes
    // last, and what is checked afterwards is held by the fixture.
    engine_.reset(); // the scene goes with the clip still running
    EXPECT_EQ(finishedWatched, std::vector<bool>{false});
}

TEST_F(VideoScreenTest, AnInterstitialMayBeClosedOnlyAfterItsCountdown) {
    video->skipFormat = "Skip in {0}";
    open(5.0f);
    EXPECT_FALSE(video->resumeButtonShown());
    auto* skip = video->skipText.get();
    ASSERT_NE(skip, nullptr);
    step();
    EXPECT_TRUE(skip->gameObject().activeInHierarchy());
    // The number is rounded up: two frames in, about 4.97 s are left and read 5; after 4 s more,
    // about 0.97 s are left and read 1.
    EXPECT_EQ(skip->text(), "Skip in 5");
    video->PerformBack();
    video->OnResumeButtonPressed();
    EXPECT_TRUE(isOpen()) << "neither the back action nor the button closes it yet";
    play(4.0);
    EXPECT_EQ(skip->text(), "Skip in 1");
    EXPECT_FALSE(video->resumeButtonShown());
    play(1.0);
    EXPECT_TRUE(video->resumeButtonShown());
    EXPECT_FALSE(skip->gameObject().activeInHierarchy());
    video->PerformBack();
    step(30);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(finishedWatched.size(), 1u);
}

// The clip's sound track is heard through the mute the core puts on the game while an ad shows, unless the player
// has the sound off.
TEST_F(VideoScreenTest, TheClipIsHeardThroughTheAdsMuteButNotWithTheSoundOff) {
    auto mixer = std::make_unique<engine::AudioMixer>(engine::AudioDevice::openLoopback(44100), 4);
    // The player gets a plain pointer to a mixer that this test owns, and the player outlives the
    // test body, so the pointer is cleared at the end before the mixer goes.
    player().audioPlayer = mixer.get();
    mixer->setMuted(true);
    for (const bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn);
        player().soundWanted = [soundOn] { return soundOn; };
        open();
        play(UIVideoScreen::PLAY_DELAY + 1.0);
        ASSERT_TRUE(player().isPlaying());
        mixer->update(0.0f);
        // 4410 samples are a tenth of a second, about 44 periods of a 440 Hz tone, enough to
        // measure its pitch within the 12 Hz allowed.
        const auto heard = mixer->device().render(4410);
        if (soundOn) {
            EXPECT_GT(engine::test::rms(heard), 0.05);
            EXPECT_NEAR(engine::test::frequency(heard, 44100), 440.0, 12.0) << "the test clip's tone";
        } else {
            EXPECT_LT(engine::test::rms(heard), 0.001);
        }
        manager->CloseScreen(video, false);
        step();
    }
    player().audioPlayer = nullptr;
}

class MissingClipTest : public VideoScreenTest {
protected:
    // TEST_F builds its fixture without arguments, so a folder with no clip needs a class of its
    // own.
    MissingClipTest() : VideoScreenTest(false) {}
};

TEST_F(MissingClipTest, AClipThatCannotPlayClosesTheScreenNotWatched) {
    open();
    stepSeconds(1.0);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(finishedWatched, std::vector<bool>{false});
    EXPECT_FALSE(player().isPlaying());
}

// [SECTION] The simulator's ads on the screen

class AdVideoTest : public VideoScreenTest {
protected:
    AdVideoTest() {
        CoreNativeBehaviour::destroyInstance();
        bridge = NComm::initInstance(nullptr, Platform::Other, false);
        // The cast holds because Platform::Other was asked for above; bridge keeps ownership, and
        // sim must not be used after it is reset.
        sim = static_cast<Other*>(bridge.get());
        presenter = &world().createObject("AdVideos").addComponent<AdVideoPresenter>();
        presenter->videoScreen = engine::handleOf(*video);
        presenter->attachTo(sim);
        // The pairs read shown, completed: {true, false} when the ad appears, then {false, true}
        // if it was watched to the end or {false, false} if not.
        sim->getAds().setRewardAdShowCB([this](bool v, bool done) { rewarded.push_back({v, done}); });
        sim->getAds().setIntAdShowCB([this](bool v) { interstitial.push_back(v); });
    }
    ~AdVideoTest() override {
        // The engine goes first, while the bridge is still there, because a destroyed presenter
        // hands the bridge back. The callbacks also write to members of this class, which are
        // still whole in the destructor body.
        engine_.reset();
        bridge.reset();
        CoreNativeBehaviour::destroyInstance();
    }
    void showReward() {
        sim->getAds().loadReward();
        ASSERT_TRUE(sim->getAds().showReward());
    }

    std::unique_ptr<NComm> bridge;
    Other* sim = nullptr;
    AdVideoPresenter* presenter = nullptr;
    std::vector<std::pair<bool, bool>> rewarded;
    std::vector<bool> interstitial;
};

using Shown = std::vector<std::pair<bool, bool>>;

TEST_F(AdVideoTest, ARewardedVideoWatchedToItsEndIsCompleted) {
    showReward();
    EXPECT_EQ(rewarded, (Shown{{true, false}}));
    step();
    ASSERT_TRUE(isOpen()) << "the clip is seen";
    EXPECT_TRUE(video->resumeButtonShown());
    play(UIVideoScreen::PLAY_DELAY + CLIP_SECONDS + 1.0);
    ASSERT_TRUE(player().videoPlayed);
    EXPECT_EQ(rewarded.size(), 1u) << "nothing until the player closes it";
    press(video->resumeButton.SameOrientationObject());
    EXPECT_EQ(rewarded, (Shown{{true, false}, {false, true}}));
    step(30);
    EXPECT_FALSE(isOpen());
}

TEST_F(AdVideoTest, ARewardedVideoClosedEarlyOrFailingIsNotCompletedAndLeavesNoScreen) {
    showReward();
    play(1.5);
    video->PerformBack();
    EXPECT_EQ(rewarded, (Shown{{true, false}, {false, false}}));
    step(30);
    EXPECT_FALSE(isOpen());

    // The clip gone: the screen opens, cannot play and closes itself.
    rewarded.clear();
    std::filesystem::remove(clip.dir / VideoManager::CLIP_RESOURCE);
    showReward();
    stepSeconds(1.0);
    EXPECT_EQ(rewarded, (Shown{{true, false}, {false, false}}));
    EXPECT_FALSE(isOpen());

    // While one shows, another is refused at once.
    std::filesystem::copy_file(std::filesystem::path(GROVE_BUILD_DIR) / "test-media/pattern_160x288.mp4",
                               clip.dir / VideoManager::CLIP_RESOURCE);
    rewarded.clear();
    showReward();
    step();
    // The simulator accepts this call too; the refusal arrives as the callback pair true then
    // false, while the first ad keeps its screen and has not reported its end.
    showReward();
    EXPECT_EQ(rewarded, (Shown{{true, false}, {true, false}, {false, false}}));
    EXPECT_TRUE(isOpen());
}

TEST_F(AdVideoTest, AnInterstitialShowsTheClipAndMayBeSkippedAfterFiveSeconds) {
    sim->getAds().loadInterstitial();
    ASSERT_TRUE(sim->getAds().hasIntAd()) << "the simulator answers the load";
    ASSERT_TRUE(sim->getAds().showInterstitial());
    EXPECT_EQ(interstitial, std::vector<bool>{true});
    step();
    ASSERT_TRUE(isOpen());
    // With the step above, 4.9 s leave the countdown about 0.08 s short; 0.2 s more carry it past
    // five seconds.
    play(4.9);
    EXPECT_FALSE(video->resumeButtonShown());
    play(0.2);
    ASSERT_TRUE(video->resumeButtonShown());
    press(video->resumeButton.SameOrientationObject());
    EXPECT_EQ(interstitial, (std::vector<bool>{true, false}));
}

TEST_F(AdVideoTest, ADestroyedPresenterHandsTheBridgeBack) {
    EXPECT_TRUE(sim->hasAdPresenter());
    world().destroy(presenter->gameObject());
    step();
    EXPECT_FALSE(sim->hasAdPresenter());
}

} // namespace
} // namespace grove::test
