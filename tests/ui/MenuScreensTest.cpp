#include "../engine/audio/AudioTestSupport.h"
#include "../scene/SceneTestSupport.h"

#include "scene/ContentResult.h"
#include "scene/EventsController.h"
#include "scene/GameController.h"
#include "scene/GameplayLinks.h"
#include "startup/AudioManager.h"
#include "ui/Hud.h"
#include "ui/ScreenTable.h"
#include "ui/TempPlayButtonContainer.h"
#include "ui/UILandingScreen.h"
#include "ui/UIPauseScreen.h"
#include "ui/UIReviewScreen.h"
#include "ui/UIScreenManager.h"
#include "ui/UiResources.h"

#include "support/TempDir.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace grove::test {
namespace {

// The play scene's title, pause and review screens from its screen table (no pictures: the set has no atlases), a
// run controller, the event system, and the audio manager on a loopback mixer whose groups tell the sounds apart.
class MenuScreensTest : public SceneTest {
protected:
    MenuScreensTest() {
        auto& core = world().services().get<CoreLink>();
        core.coreInited = [] { return true; };
        core.showBanner = [this](bool shown) { banner.push_back(shown); };
        core.isBackActionEnabled = [] { return true; };
        core.useChineseCharacterData = [this] { return chineseEdition; };
        engine::test::writeSineWav(dir / "tone.wav", 880, 0.4);
        mixer = std::make_unique<engine::AudioMixer>(engine::AudioDevice::openLoopback(44100));
        mixer->loadGroups({{"logo", {"tone.wav"}}, {"enter", {"tone.wav"}}}, dir.path());
        auto& audio = world().createObject("AudioManager").addComponent<AudioManager>();
        audio.setMixer(mixer.get());
        audio.names.logoSound = "logo";
        audio.names.gameOverScreenSound = "enter";
        audio.soundStateSource = [] { return true; };
        world().createObject("EventSystem").addComponent<engine::ui::EventSystem>();
        world().createObject("GameController").addComponent<GameController>();
        resources.screenAnimations["panels"] =
            ScreenTweenAnimationInfo::readFile(GROVE_CONTENT_DIR "/data/ui/screen_animations/panels.json");
        auto& canvas = createHudCanvas(world());
        manager = &world().createObject("UIScreenManager").addComponent<UIScreenManager>();
        ScreenContext context{world(), resources, &canvas, hud, report};
        buildScreens(screenTable(), context, *manager);
        // As the scene transitioner opens it when its fade has ended.
        manager->defaultScreen = manager->screens.landingScreen;
        starts = EventsController::OnGameStart.subscribe([this] { ++started; });
    }
    ~MenuScreensTest() override { engine_.reset(); }

    UILandingScreen* landing() const { return manager->Screens().LandingScreen(); }
    UIPauseScreen* pause() const { return manager->Screens().PauseScreen(); }
    UIReviewScreen* review() const { return manager->Screens().ReviewScreen(); }
    float timeScale() { return world().clock().timeScale(); }
    bool ready(UIScreenTweened* s) const { return manager->IsScreenOnTop(s) && s->IsInteractable(); }
    void stepUntilReady(UIScreenTweened* s) {
        for (int i = 0; i < 240 && !ready(s); ++i)
            step();
        ASSERT_TRUE(ready(s));
    }
    // Sounds of each group started since the last call.
    std::pair<int, int> logoAndEnterSounds() {
        const int all = mixer->activeVoices();
        mixer->stopGroup("logo");
        const int logos = all - mixer->activeVoices();
        mixer->stopAll();
        return {logos, all - logos};
    }

    TempDir dir{"grove-menus"};
    std::unique_ptr<engine::AudioMixer> mixer;
    UiResources resources;
    const Hud hud;
    LoadReport report;
    UIScreenManager* manager = nullptr;
    std::vector<bool> banner;
    bool chineseEdition = false;
    int started = 0;
    engine::Subscription starts;
};

// The scene's start opens the title screen: the logo sound, but neither the banner nor the screen-enter sound;
// every later entering brings both.
TEST_F(MenuScreensTest, TheFirstLandingPlaysOnlyTheLogoSoundAndLaterOnesAlsoShowTheBannerAndTheEnterSound) {
    ASSERT_NE(landing(), nullptr);
    step(3);
    ASSERT_TRUE(manager->IsScreenOpen(landing()));
    EXPECT_EQ(logoAndEnterSounds(), (std::pair{1, 0}));
    EXPECT_TRUE(banner.empty());
    EXPECT_FALSE(landing()->isInitLoad);
    for (int again = 0; again < 2; ++again) {
        manager->CloseScreen(landing(), false);
        manager->OpenScreen(landing(), {}, false);
        EXPECT_EQ(logoAndEnterSounds(), (std::pair{1, 1})) << again;
        EXPECT_EQ(banner, std::vector<bool>(static_cast<std::size_t>(again + 1), true));
    }
}

TEST_F(MenuScreensTest, TheChineseLogoShowsForAChineseSceneOrTheChineseEdition) {
    step(3);
    const struct {
        bool locale, edition, chinese;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const auto& c : cases) {
        landing()->localeChinese = c.locale;
        chineseEdition = c.edition;
        manager->CloseScreen(landing(), false);
        manager->OpenScreen(landing(), {}, false);
        for (const auto* pair : {&landing()->normalLogo, &landing()->chinaLogo}) {
            const bool shown = pair == &landing()->chinaLogo ? c.chinese : !c.chinese;
            EXPECT_EQ(pair->PortraitObject()->activeSelf(), shown) << c.locale << c.edition;
            EXPECT_EQ(pair->LandscapeObject()->activeSelf(), shown) << c.locale << c.edition;
        }
    }
}

// Play starts a run at once while the screens change; with no gameplay screen (a scene without its HUD) the title
// screen still goes. Its back action quits.
TEST_F(MenuScreensTest, PlayStartsOneRunAtOnceAndTheBackActionQuits) {
    step(3);
    stepUntilReady(landing());
    landing()->OnPlayButtonPressed();
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(GameController::Instance()->isGameSessionActive);
    step(60);
    EXPECT_FALSE(manager->IsScreenOpen(landing()));
    manager->OpenScreen(landing(), {}, false);
    EXPECT_FALSE(engine().quitRequested());
    landing()->PerformBack();
    EXPECT_TRUE(engine().quitRequested());
}

// From the moment the pause screen gains focus the game stands still, and nothing (a rating's end resetting the
// scale) lets it run on under the screen; whichever way the screen goes, the scale is 1 once it has gone.
TEST_F(MenuScreensTest, PauseHoldsTheGameStillUntilItHasGoneWhicheverWayItGoes) {
    step(3);
    const struct {
        const char* way;
        std::function<void(UIPauseScreen&)> leave;
        bool animated;
    } ways[] = {
        {"resume button", [](UIPauseScreen& p) { p.OnResumeButtonPressed(); }, true},
        {"back action", [](UIPauseScreen& p) { p.PerformBack(); }, true},
        {"home", [](UIPauseScreen& p) { p.OnHomeButtonPressed(); }, true},
        {"closed at once", [this](UIPauseScreen& p) { manager->CloseScreen(&p, false); }, false},
        {"object gone", [this](UIPauseScreen& p) { world().destroy(p.gameObject()); }, false},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        if (manager->IsScreenOpen(landing()))
            manager->CloseScreen(landing(), false);
        manager->OpenScreen(pause(), {}, true);
        EXPECT_EQ(timeScale(), 0.0f) << "from gaining focus, before the animation ends";
        stepUntilReady(pause());
        world().clock().setTimeScale(1.0f);
        step();
        EXPECT_EQ(timeScale(), 0.0f);
        auto* p = pause();
        w.leave(*p);
        if (w.animated) {
            step();
            EXPECT_EQ(timeScale(), 0.0f) << "while the exit animation runs";
        }
        step(90);
        EXPECT_EQ(timeScale(), 1.0f);
        EXPECT_FALSE(manager->IsScreenOpen(pause()));
        EXPECT_EQ(manager->IsScreenOpen(landing()), std::string(w.way) == "home") << "only home goes to the title";
    }
}

// The rating prompt is reported finished exactly once per opening of the review screen, whichever way it closes;
// the review button also opens the store page. Data that is not a Rater leaves the screen without one.
TEST_F(MenuScreensTest, TheReviewScreenReportsThePromptFinishedOncePerOpening) {
    step(3);
    const struct {
        const char* way;
        std::function<void(UIReviewScreen&)> close;
        int stores;
    } ways[] = {
        {"later button", [](UIReviewScreen& r) { r.OnBackButtonPressed(); }, 0},
        {"back action", [](UIReviewScreen& r) { r.PerformBack(); }, 0},
        {"review button", [](UIReviewScreen& r) { r.OnReviewButtonPressed(); }, 1},
        {"later pressed twice",
         [](UIReviewScreen& r) {
             r.OnBackButtonPressed();
             r.OnBackButtonPressed();
         },
         0},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        int finished = 0, stores = 0;
        Rater rater;
        rater.onFinished = [&] { ++finished; };
        rater.onOpenStore = [&] { ++stores; };
        manager->OpenScreen(review(), std::any(rater));
        stepUntilReady(review());
        w.close(*review());
        step(90);
        EXPECT_FALSE(manager->IsScreenOpen(review()));
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(stores, w.stores);
    }
    manager->OpenScreen(review(), std::any(7));
    stepUntilReady(review());
    EXPECT_FALSE(review()->rater.has_value());
    review()->PerformBack();
    step(90);
    EXPECT_FALSE(manager->IsScreenOpen(review()));
}

// Half a second of game time after each game over the stand-alone play button comes back; pressing it hides it
// and starts a run.
TEST_F(MenuScreensTest, TheTemporaryPlayButtonComesBackHalfASecondAfterEachGameOver) {
    auto& button = world().createObject("TempPlay");
    button.setActive(false);
    auto& container = world().createObject("TempPlayButtonContainer").addComponent<TempPlayButtonContainer>();
    container.playButton = button.handle();
    step();
    for (int round = 0; round < 2; ++round) {
        EventsController::TriggerOnGameOver();
        stepSeconds(TempPlayButtonContainer::SHOW_DELAY - 0.05);
        EXPECT_FALSE(button.activeSelf()) << round;
        stepSeconds(0.1);
        EXPECT_TRUE(button.activeSelf()) << round;
        container.OnPlayButtonClick();
        EXPECT_FALSE(button.activeSelf());
        EXPECT_EQ(started, round + 1);
    }
}

} // namespace
} // namespace grove::test
