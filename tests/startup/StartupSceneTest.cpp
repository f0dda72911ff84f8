/*
 * Tests the preloader screen, its turning indicator, the scene transitioner and the start-up
 * component on headless engines, and draws the preloader's states to pictures. Time moves when a
 * test runs frames, sixty to the second, so fades are checked by counting frames between a call
 * and the expected alpha. PreloaderScene and TransitionScenes build the worlds that tests start
 * from, and both shut their engine down in the destructor body, before the members it uses are
 * released. The picture test counts dark pixels inside a part's rectangle as a sign that it was
 * drawn.
 */
#include "../engine/ui/UiEngine.h"
#include "../ui/UiPictures.h"

#include "startup/Init.h"
#include "startup/InitialScene.h"
#include "startup/Preloader.h"
#include "startup/SceneTransitioner.h"
#include "startup/UIPreloaderScreen.h"

#include "scene/ContentResult.h"
#include "ui/UIScreenManagerBase.h"

#include "engine/gfx/TextureAtlas.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/Font.h"
#include "engine/text/FontChain.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace grove {
namespace {

// The variable is read at run time, so one binary can serve several build directories; without it
// the path starts at the current directory.
std::filesystem::path builtAtlas(const std::string& name) {
    const char* build = std::getenv("GROVE_BUILD_DIR");
    return std::filesystem::path(build ? build : ".") / "content" / "atlases" / (name + ".atlas.json");
}

// The start-up scene's preloader on a headless engine with the baked atlases and real fonts.
struct PreloaderScene {
    // Members are built from top to bottom and destroyed in reverse, so the order matters: the
    // fonts need library, and resources is loaded from the fonts, glyphs and atlases above it.
    engine::ui::testing::UiEngine ui;
    engine::text::FontLibrary library;
    engine::text::FontChain fonts{std::vector<std::shared_ptr<const engine::text::Font>>{
        std::make_shared<engine::text::Font>(library, "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"),
        std::make_shared<engine::text::Font>(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")}};
    engine::text::GlyphAtlas glyphs{1024};
    std::map<std::string, std::shared_ptr<const engine::gfx::TextureAtlas>> atlases;
    UiResources resources;
    UIPreloaderScreen* screen = nullptr;
    engine::ObjectHandle retry;
    int retries = 0;

    explicit PreloaderScene(glm::ivec2 size = {1080, 1920}) {
        ui.engine.platform().setScreenSize(size.x, size.y);
        for (const char* name : {"preloader", "hud"})
            atlases[name] = engine::gfx::TextureAtlas::load(builtAtlas(name));
        UiSources sources;
        sources.contentDir = GROVE_CONTENT_DIR;
        sources.atlases = [this](const std::string& name) {
            auto it = atlases.find(name);
            return it == atlases.end() ? nullptr : it->second.get();
        };
        sources.fonts = &fonts;
        sources.glyphs = &glyphs;
        sources.lang = "en";
        LoadReport report;
        resources = UiResources::load(sources, report);
        ui.world().createObject("UIScreenManager").addComponent<UIScreenManagerBase>();
        screen = &buildPreloaderScreen(createPreloaderCanvas(ui.world()), resources, &retry, [this] { ++retries; });
        ui.frame();
    }
    ~PreloaderScene() { ui.engine.shutdown(); }

    float alpha(const engine::ComponentHandle<engine::ui::CanvasGroup>& g) const { return g.get()->alpha(); }
    bool active(const engine::ComponentHandle<engine::ui::CanvasGroup>& g) const {
        return g.get()->gameObject().activeSelf();
    }
    float fill() const { return screen->progressBarFill.get()->fillAmount(); }
    // Adding a half rounds to the nearest frame, where a plain cast would drop one from a product
    // just under a whole number: 0.25 s gives 15 frames, 1.1 s gives 66.
    void seconds(float s) { ui.frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST(UIPreloaderScreenTest, CreationHidesEveryPartAndShowFadesTheIndicatorInAfterItsDelay) {
    PreloaderScene s;
    EXPECT_FALSE(s.screen->gameObject().activeSelf()) << "closed until shown";
    s.screen->Show();
    EXPECT_TRUE(UIScreenManagerBase::Instance()->IsScreenOpen(s.screen));
    EXPECT_EQ(s.screen->state, PreloadState::Infinite);
    EXPECT_FALSE(s.active(s.screen->progressBar));
    EXPECT_FALSE(s.active(s.screen->errorGroup));
    EXPECT_EQ(s.fill(), 0.0f);
    EXPECT_EQ(s.screen->errorText.get()->text(), "");
    // Six frames use up the delay, thirty more reach the middle of the fade, and the last 36 make
    // 1.2 s, past its end at 1.1 s, where alpha must be exactly 1.
    s.seconds(0.1f);
    EXPECT_NEAR(s.alpha(s.screen->infinite), 0.0f, 0.02f) << "0.1 s of delay";
    s.seconds(0.5f);
    EXPECT_NEAR(s.alpha(s.screen->infinite), 0.5f, 0.03f) << "linear over one second";
    s.seconds(0.6f);
    EXPECT_EQ(s.alpha(s.screen->infinite), 1.0f);
}

// 40 then 40 animates the bar to 0.4 and then again to the same value; 0 and below change nothing.
TEST(UIPreloaderScreenTest, ProgressShowsTheBarAndAnimatesItsFill) {
    PreloaderScene s;
    s.screen->Show();
    s.seconds(1.2f);
    s.screen->OnNewProgress(0.0f);
    s.screen->OnNewProgress(-5.0f);
    EXPECT_EQ(s.screen->state, PreloadState::Infinite);
    EXPECT_FALSE(s.active(s.screen->progressBar));

    s.screen->OnNewProgress(40.0f);
    EXPECT_EQ(s.screen->state, PreloadState::Progress);
    EXPECT_TRUE(s.active(s.screen->progressBar));
    // Fifteen frames end inside the fill's animation, hence the loose range, but after the
    // indicator's fade-out. The 0.3 s further down brings the fill to 40 / 100 = 0.4.
    s.seconds(0.25f);
    EXPECT_GT(s.fill(), 0.05f);
    EXPECT_LT(s.fill(), 0.4f);
    EXPECT_EQ(s.alpha(s.screen->infinite), 0.0f) << "the indicator fades out in 0.2 s";
    EXPECT_TRUE(s.active(s.screen->infinite)) << "faded-out parts stay active";
    s.seconds(0.3f);
    EXPECT_FLOAT_EQ(s.fill(), 0.4f);
    // The copy still names the first tween after the screen has replaced its own, so the test can
    // tell a new animation from the old one although both end at 0.4.
    const engine::TweenRef first = s.screen->fillTween;
    s.screen->OnNewProgress(40.0f);
    EXPECT_TRUE(s.screen->fillTween.alive()) << "the second report animates again";
    EXPECT_FALSE(first.alive());
    s.seconds(0.6f);
    EXPECT_FLOAT_EQ(s.fill(), 0.4f);
    EXPECT_NEAR(s.alpha(s.screen->progressBar), 1.0f, 0.01f);
}

TEST(UIPreloaderScreenTest, RetryOnlyAnswersAnErrorAndReturnsToTheBarOrTheIndicator) {
    const struct {
        const char* name;
        bool progressFirst;
        PreloadState after;
    } cases[] = {{"an error during the indicator", false, PreloadState::Infinite},
                 {"an error during the bar", true, PreloadState::Progress}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreloaderScene s;
        s.screen->Show();
        EXPECT_FALSE(s.screen->OnRetry()) << "no error shows";
        EXPECT_EQ(s.screen->state, PreloadState::Infinite);
        if (c.progressFirst)
            s.screen->OnNewProgress(30.0f);
        // In the indicator case half a second leaves its alpha near (0.5 - 0.1) / 1 = 0.4, so the
        // error has to take over from a fade that is still running.
        s.seconds(0.5f);
        s.screen->OnErrorMessage("Could not load AssetBundle 'mainbundle'. Error: timed out");
        EXPECT_EQ(s.screen->state, PreloadState::Error);
        EXPECT_EQ(s.screen->errorText.get()->text(), "Could not load AssetBundle 'mainbundle'. Error: timed out");
        s.seconds(1.1f);
        EXPECT_EQ(s.alpha(s.screen->errorGroup), 1.0f);
        EXPECT_EQ(s.alpha(s.screen->infinite), 0.0f);
        EXPECT_EQ(s.alpha(s.screen->progressBar), 0.0f);
        // A successful retry goes back to the state the error interrupted, which the screen must
        // have remembered; the call after it finds no error and must leave that state alone.
        EXPECT_TRUE(s.screen->OnRetry());
        EXPECT_EQ(s.screen->state, c.after);
        EXPECT_FALSE(s.screen->OnRetry()) << "a second retry while no error shows does nothing";
        s.seconds(1.1f);
        EXPECT_EQ(s.alpha(s.screen->errorGroup), 0.0f);
        EXPECT_EQ(s.alpha(c.after == PreloadState::Progress ? s.screen->progressBar : s.screen->infinite), 1.0f);
    }
}

TEST(PreloaderTest, TheIndicatorTurnsClockwiseOnceASecond) {
    engine::ui::testing::UiEngine ui;
    auto& o = engine::ui::createUIObject(*ui.canvas, "Spinner");
    o.addComponent<Preloader>();
    // A quarter of a second is 90 degrees, which takes (0, 1, 0) to (1, 0, 0); turning the other
    // way would give x = -1. With 45 more frames the turn is complete.
    ui.frames(15);
    const glm::vec3 up = o.transform().localRotation() * glm::vec3(0, 1, 0);
    EXPECT_NEAR(up.x, 1.0f, 0.02f) << "a quarter turn clockwise: up points right";
    ui.frames(45);
    const glm::vec3 back = o.transform().localRotation() * glm::vec3(0, 1, 0);
    EXPECT_NEAR(back.y, 1.0f, 0.02f);
}

// The transitioner on a bare engine: two scenes by name, the second confirming (or not) when the test says.
struct TransitionScenes {
    engine::ui::testing::UiEngine ui;
    SceneTransitioner* transitioner = nullptr;
    TransitionScenes() {
        // The pointer is null until this builder runs during the load, so the constructor runs a
        // frame before a test may use it.
        ui.engine.scenes().registerScene("Start", [this](engine::World& w) { transitioner = addSceneTransitioner(w); });
        ui.engine.scenes().registerScene("Vell", [](engine::World& w) { w.createObject("Play"); });
        ui.engine.scenes().loadSceneAsync("Start");
        ui.frame();
    }
    ~TransitionScenes() { ui.engine.shutdown(); }
};

TEST(SceneTransitionerTest, FadesOutLoadsWaitsForConfirmationThenFadesIn) {
    TransitionScenes t;
    ASSERT_NE(t.transitioner, nullptr);
    EXPECT_EQ(t.transitioner->maskAlpha(), 0.0f);
    EXPECT_FALSE(t.transitioner->transitionCamera.get()->activeSelf());
    // The wait is asked for before the load, so that the mask stays closed once the new scene is
    // active instead of fading in by itself.
    t.transitioner->WaitForSceneReadyConfirmation();
    t.transitioner->LoadScene("Vell", SceneTransitioner::FADEOUT_FAST);
    EXPECT_TRUE(t.transitioner->transitionCamera.get()->activeSelf());
    // Six frames are half of the 0.2 s fade. Ten more make 16, past its end at 12, which leaves
    // time for the scene change behind the opaque mask.
    t.ui.frames(6);
    EXPECT_NEAR(t.transitioner->maskAlpha(), 0.5f, 0.1f) << "linear over 0.2 s";
    t.ui.frames(10);
    EXPECT_EQ(t.ui.engine.scenes().activeSceneName(), "Vell");
    EXPECT_EQ(SceneTransitioner::Instance(), t.transitioner) << "it survives the scene change";
    // Never confirmed: the mask stays opaque.
    t.ui.frames(120);
    EXPECT_EQ(t.transitioner->maskAlpha(), 1.0f);
    EXPECT_TRUE(t.transitioner->isTransitioning());

    t.transitioner->ConfirmSceneReady();
    // Counted from the confirmation, 30 frames are the pause, at 47 the mask is about half clear,
    // and by 63 it is gone and the camera is off again.
    t.ui.frames(30);
    EXPECT_EQ(t.transitioner->maskAlpha(), 1.0f) << "0.5 s pause first";
    t.ui.frames(17);
    EXPECT_NEAR(t.transitioner->maskAlpha(), 0.5f, 0.08f);
    t.ui.frames(16);
    EXPECT_EQ(t.transitioner->maskAlpha(), 0.0f);
    EXPECT_FALSE(t.transitioner->isTransitioning());
    EXPECT_FALSE(t.transitioner->transitionCamera.get()->activeSelf());
}

TEST(SceneTransitionerTest, ASecondTransitionerDestroysItselfAndTheFirstStaysInstance) {
    TransitionScenes t;
    // The null return comes at once, while destruction may wait for the end of the frame, so a
    // frame runs before the world is checked.
    EXPECT_EQ(addSceneTransitioner(t.ui.world()), nullptr);
    t.ui.frame();
    EXPECT_EQ(SceneTransitioner::Instance(), t.transitioner);
    std::size_t masks = 0;
    // An idle transitioner's mask is not listed, so a canvas found at this order would have come
    // from the duplicate.
    for (auto* c : engine::ui::Canvas::all(t.ui.world()))
        masks += c->sortOrder() == SceneTransitioner::MASK_SORT_ORDER ? 1 : 0;
    EXPECT_EQ(masks, 0u) << "the live one's mask is inactive and the duplicate made none";
}

// Init without a core shows the preloader and waits; the bundle variant follows the platform.
TEST(InitTest, AWaitingStartShowsTheIndicatorAndTheRetryButtonOnlyActsOnAnError) {
    PreloaderScene s;
    auto& init = s.ui.world().createObject("Init").addComponent<Init>();
    init.preloadUI = engine::handleOf(*s.screen);
    init.Start();
    EXPECT_EQ(s.screen->state, PreloadState::Infinite);
    EXPECT_EQ(init.getDefaultBundleVariant(), std::nullopt) << "no core, no variant";
    init.OnRetryButtonPressed();
    EXPECT_EQ(s.screen->state, PreloadState::Infinite);
    EXPECT_FALSE(init.hasInitializedTransition);
    init.OpenGameplaySceneAsync();
    EXPECT_TRUE(init.hasInitializedTransition) << "only once, even with no transitioner";
}

// [SECTION] Pictures: portrait and landscape, each state.

int brightInk(const engine::gfx::Image& img, engine::ui::Rect box) {
    int n = 0;
    for (int y = int(box.y); y < int(box.y + box.height); ++y)
        for (int x = int(box.x); x < int(box.x + box.width); ++x) {
            if (x < 0 || y < 0 || x >= img.width || y >= img.height)
                continue;
            // Picture rows run from the top while the box counts from the bottom: in a picture 960
            // high, y = 0 reads row 959.
            const std::uint32_t p = img.pixel(x, img.height - 1 - y);
            using engine::gfx::testing::channel;
            n += channel(p, 0) < 110 && channel(p, 1) < 90 && channel(p, 2) < 70 ? 1 : 0; // the dark ink outlines
        }
    return n;
}

TEST(PreloaderPictureTest, EachStatePortraitAndLandscape) {
    const struct {
        const char* name;
        glm::ivec2 size;
    } layouts[] = {{"portrait", {540, 960}}, {"landscape", {960, 540}}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.name);
        // Window and scene share one size, because the rectangles measured in the scene serve as
        // pixel boxes in the shot.
        auto& window = engine::gfx::testing::headlessWindow(l.size.x, l.size.y);
        PreloaderScene s(l.size);
        s.screen->Show();
        s.seconds(1.25f);
        const auto part = [&](const engine::ComponentHandle<engine::ui::CanvasGroup>& g) {
            return engine::ui::rectOf(g.get()->gameObject()).worldBounds();
        };
        const auto shot = [&](const char* state) {
            return test::renderCanvases(s.ui.world(), window, {0, 0, 0, 1},
                                        std::string("preloader_") + state + "_" + l.name + ".png");
        };
        const auto indicator = shot("indicator");
        EXPECT_GT(brightInk(indicator, part(s.screen->infinite)), 300) << "the spinner's outlines";

        s.screen->OnNewProgress(65.0f);
        s.seconds(1.1f);
        const auto progress = shot("progress");
        EXPECT_GT(brightInk(progress, part(s.screen->progressBar)), 300) << "the bar";

        s.screen->OnErrorMessage("Could not load AssetBundle 'mainbundle'. Error: the server did not answer");
        s.seconds(1.1f);
        const auto error = shot("error");
        EXPECT_GT(brightInk(error, part(s.screen->errorGroup)), 2000) << "the panel, its text and the button";
        // Everything fits on the screen.
        const auto panel = part(s.screen->errorGroup);
        // World y starts at the bottom edge, so the panel may not begin below 0 nor end above the
        // height, 960 or 540.
        EXPECT_GE(panel.y, 0.0f);
        EXPECT_LE(panel.y + panel.height, float(l.size.y));
    }
}

} // namespace
} // namespace grove
