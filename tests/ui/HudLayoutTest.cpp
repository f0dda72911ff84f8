/*
 * Builds the HUD from the shipped hud.json at a range of screen shapes and checks by rectangle
 * overlap that its pieces stay visible and clear of the play scene. The layout drives both sides:
 * it fits the camera to the play area and places the HUD pieces. The chopper, his head and the log
 * paths are given in world units and converted to pixels through the fitted camera, so that they
 * can be compared with the bounds of the pieces. A second test feeds in broken layouts and
 * compares the error texts.
 */
#include "../engine/gfx/HeadlessGl.h"

#include "scene/CameraView.h"
#include "scene/OrthoCameraScaler.h"
#include "scene/ScreenChangeDetector.h"
#include "ui/GameModeInterface.h"
#include "ui/HitMessage.h"
#include "ui/Hud.h"
#include "ui/HudLayout.h"
#include "ui/ImageFlasher.h"
#include "ui/MultiplierTextContainer.h"
#include "ui/ScoreCounter.h"
#include "ui/ScoreTextContainer.h"
#include "ui/UIGameplayScreen.h"
#include "ui/WarningPanel.h"
#include "ui/UiResources.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/gfx/TextureAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIPass.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace grove {
namespace {

using engine::ui::Rect;

std::string hudJson() {
    return std::string(GROVE_CONTENT_DIR) + "/data/ui/hud.json";
}

// The atlas is looked up under GROVE_BUILD_DIR, or under the working directory when that is unset,
// so a run without the variable has to start in the build folder.
std::filesystem::path builtAtlas() {
    const char* build = std::getenv("GROVE_BUILD_DIR");
    return std::filesystem::path(build ? build : ".") / "content" / "atlases" / "hud.atlas.json";
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: spans 0 to 10
// and 10 to 20 fail at 10 < 10.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// For failure messages only. The casts drop fractions, so two printed rectangles may seem to touch
// when they really overlap by part of a pixel.
std::string text(const Rect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " + std::to_string(int(r.width)) +
           " x " + std::to_string(int(r.height)) + ")";
}

// The chopper's figure from its feet to the top of his raised axe, his head, and the band the logs fly in (world
// units, figure at the shipped axe offset).
constexpr Rect CHOPPER{-4.0f, -6.6f, 3.4f, 7.6f};
// Lies within CHOPPER: x runs from -3.8 to -1.0 inside -4.0 to -0.6, and both end at y = 1.0.
// Pieces checked against HEAD alone may still cover the rest of the figure.
constexpr Rect HEAD{-3.8f, -1.8f, 2.8f, 2.8f};
constexpr float PATH_BOTTOM = -6.9f, PATH_TOP = -5.3f;

struct Screen {
    const char* name;
    int width, height;
};

// Every aspect from a tall phone to a wide monitor keeps the play area in view, the chopper clear of the HUD's
// screen-bound pieces, his head clear of the banner, the rating and the "+N" texts, and the log paths clear of the
// banner.
TEST(HudLayoutTest, EveryAspectShowsThePlayAreaAndAnUnobstructedHud) {
    const Screen screens[] = {
        {"tall phone 9:21", 270, 630}, {"phone 9:16", 270, 480},     {"tablet 3:4", 360, 480},    {"square", 480, 480},
        {"landscape 16:9", 480, 270},  {"landscape 21:9", 630, 270}, {"landscape 4:3", 480, 360},
    };
    const HudLayout layout = HudLayout::readFile(hudJson());
    // playArea holds left, bottom, right and top in x, y, z and w. An area without width would
    // make the visibility checks below meaningless, so the test stops here.
    ASSERT_GT(layout.playArea.z, layout.playArea.x);
    // Comes before the atlas is loaded, for the GL context. Its size does not matter to the cases,
    // as each sets its own on the platform.
    auto& window = engine::gfx::testing::headlessWindow(270, 480);
    (void)window;
    auto atlas = engine::gfx::TextureAtlas::load(builtAtlas());
    ASSERT_NE(atlas, nullptr);
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        // A new engine for each shape keeps camera, detector and HUD state from carrying over.
        // Only the layout and the atlas are shared.
        engine::Engine engine;
        engine::ui::UIPass pass{engine.world()};
        engine.addHook(pass);
        // Set before the detector, the scaler and the HUD are created, so that they start out with
        // this case's size.
        engine.platform().setScreenSize(s.width, s.height);
        auto& world = engine.world();
        world.createObject("Detector").addComponent<ScreenAspectChangeDetector>();
        auto& cameraObject = world.createObject("Main Camera");
        auto& camera = cameraObject.addComponent<CameraDescription>();
        auto& scaler = cameraObject.addComponent<OrthoCameraScaler>();
        scaler.mCamera = engine::handleOf(static_cast<CameraView&>(camera));
        layout.fitCamera(scaler);
        UiResources resources;
        resources.atlases = [&atlas](const std::string& name) { return name == "hud" ? atlas.get() : nullptr; };
        HudOptions options;
        options.ratingDrivesRun = false;
        options.prompt = true;
        const Hud hud = buildHud(world, HudConfig::readFile(hudJson(), false), resources, options);
        applyHudLayout(hud, {}, layout);
        // There is no screen manager here, so the screen is entered by hand. With the animation
        // off the score panel does not slide in, and the bounds taken two frames later are its
        // resting ones.
        hud.gameplayScreen.get()->IsAnimated = false;
        hud.gameplayScreen.get()->OnEnter({});
        engine.step(1.0 / 60.0);
        engine.step(1.0 / 60.0);

        const float size = camera.orthographicSize();
        const glm::vec2 eye(camera.position());
        // The orthographic size is half the visible height, so a size of 10 on a 480 pixel high
        // screen gives 480 / 20 = 24 pixels per unit.
        const float perUnit = s.height / (2.0f * size);
        // Puts the camera's position at the middle of the screen, with y upwards. With the eye at
        // the origin, 24 pixels per unit and a 270 x 480 screen, HEAD starts at x = -3.8 * 24 +
        // 135 = 43.8 and y = -1.8 * 24 + 240 = 196.8, and is 67.2 pixels wide.
        const auto onScreen = [&](Rect w) {
            return Rect{(w.x - eye.x) * perUnit + s.width * 0.5f, (w.y - eye.y) * perUnit + s.height * 0.5f,
                        w.width * perUnit, w.height * perUnit};
        };
        const Rect screen{0, 0, float(s.width), float(s.height)};
        const Rect play = onScreen({layout.playArea.x, layout.playArea.y, layout.playArea.z - layout.playArea.x,
                                    layout.playArea.w - layout.playArea.y});
        EXPECT_GE(play.x, -0.5f) << text(play);
        EXPECT_GE(play.y, -0.5f) << text(play);
        EXPECT_LE(play.x + play.width, s.width + 0.5f) << text(play);
        EXPECT_LE(play.y + play.height, s.height + 0.5f) << text(play);
        // The chopper big enough to read: at least a quarter of the screen's height.
        EXPECT_GE(CHOPPER.height * perUnit, 0.25f * s.height);

        const Rect chopper = onScreen(CHOPPER);
        const Rect head = onScreen(HEAD);
        // The band is made 200 units wide so that it spans the whole screen, which leaves only the
        // height to decide whether something covers the logs.
        const Rect paths = onScreen({-100.0f, PATH_BOTTOM, 200.0f, PATH_TOP - PATH_BOTTOM});
        const auto bounds = [](const engine::Component* c) {
            return engine::ui::rectOf(c->gameObject()).worldBounds();
        };
        for (const auto& [name, rect] :
             {std::pair{"score", bounds(hud.score.get())}, std::pair{"badge", bounds(hud.multiplier.get())},
              std::pair{"prompt", bounds(hud.prompt.get())}}) {
            EXPECT_FALSE(overlaps(rect, chopper)) << name << " " << text(rect) << " over the chopper " << text(chopper);
            // One visible part is enough for these pieces at rest. The popped-up badge is held to
            // the stricter rule further down.
            EXPECT_TRUE(overlaps(rect, screen)) << name << " off the screen " << text(rect);
        }
        const Rect banner = hud.mode.get()->modeImage.get()->rectTransform().worldBounds();
        EXPECT_FALSE(overlaps(banner, head)) << "banner " << text(banner) << " over the head " << text(head);
        EXPECT_FALSE(overlaps(banner, paths)) << "banner " << text(banner) << " over the log paths";
        EXPECT_GE(banner.y + banner.height, 0.0f);
        EXPECT_LE(banner.y + banner.height, s.height + 1.0f) << "banner cut at the top " << text(banner);
        // The check below takes the head's own x and width with the rating's y and height, so the
        // horizontal test is met by construction and only the rows are compared, wherever the
        // rating is in its slide.
        const Rect rating = hud.rating.get()->image.get()->rectTransform().worldBounds();
        // The rating slides in along its row: the row must miss the head.
        EXPECT_FALSE(overlaps({head.x, rating.y, head.width, rating.height}, head))
            << "rating " << text(rating) << " over the head " << text(head);
        // "+N": the glyphs of a two-digit score, about 130 x 80 design units around the text's centre, at rest and
        // at each of its two rises.
        auto* texts = hud.scoreTexts.get();
        for (const glm::vec2 at : {texts->spawnLeftText, texts->spawnRightText})
            for (int rise = 0; rise <= 2; ++rise) {
                const glm::vec2 c = at + glm::vec2(0.0f, rise * texts->step);
                // Positions are in design units, 100 to a world unit, so 130 x 80 becomes 1.3 x
                // 0.8, and half of each is taken off to centre it. A text at (-250, 100) covers x
                // from -3.15 to -1.85 and y from 0.6 to 1.4.
                const Rect glyphs = onScreen({c.x / 100.0f - 0.65f, c.y / 100.0f - 0.4f, 1.3f, 0.8f});
                EXPECT_FALSE(overlaps(glyphs, head)) << "+N at " << c.x << ", " << c.y << " over the head";
            }

        // The badge popped up by a barrel, while it stays before settling: whole on the screen, over neither the
        // chopper with his axe, the logs, the banner, the score nor the side warnings.
        hud.multiplier.get()->OnTNTBonusHit(3);
        // One second of frames, which must end while the badge is still popped up. If its stay
        // were made shorter than that, the bounds below would be those of a settling badge.
        for (int i = 0; i < 60; ++i)
            engine.step(1.0 / 60.0);
        const Rect popped = bounds(hud.multiplier.get());
        EXPECT_GE(popped.x, 0.0f) << text(popped);
        EXPECT_GE(popped.y, 0.0f) << text(popped);
        EXPECT_LE(popped.x + popped.width, s.width + 0.5f) << text(popped);
        EXPECT_LE(popped.y + popped.height, s.height + 0.5f) << text(popped);
        auto* warnings = hud.warnings.get();
        // The chopper, log path and banner rectangles are the ones measured before the hit, while
        // the score and the warnings are measured now.
        for (const auto& [name, rect] :
             {std::pair{"chopper", chopper}, std::pair{"log paths", paths}, std::pair{"banner", banner},
              std::pair{"score", bounds(hud.score.get())},
              std::pair{"left warning", bounds(warnings->leftWarningImage.get())},
              std::pair{"right warning", bounds(warnings->rightWarningImage.get())}})
            EXPECT_FALSE(overlaps(popped, rect)) << "popped badge " << text(popped) << " over the " << name << " "
                                                 << text(rect);
        // The engine was given a reference to the pass, which is declared later and so destroyed
        // first. The loop body uses EXPECT and no ASSERT, so a failed check does not skip this
        // line.
        engine.removeHook(pass);
    }
}

// Each text is well-formed JSON with one mistake in the layout, and the message must name the
// field by its full path, such as portrait.score.scale. In the playArea case right is 0 and left
// is 1, so the area would have negative width.
TEST(HudLayoutTest, BrokenLayoutsNameTheirField) {
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"banner": [0]})", "hud.json: layout: banner: expected [x, y]"},
        {R"({"playArea": [1, 0, 0, 1]})", "hud.json: layout: playArea: right and top must lie beyond left and bottom"},
        {R"({"portrait": {"score": {"scale": "big"}}})", "hud.json: layout: portrait.score.scale: expected a number"},
        {R"({"portrait": {"score": {"anchr": [0, 1]}}})",
         "hud.json: layout: portrait.score.anchr: is not a field of a placement"},
        {R"({"sideColumn": 4})", "hud.json: layout: sideColumn: is not a field of the layout"},
    };
    for (const auto& c : cases) {
        try {
            HudLayout::fromJson(nlohmann::json::parse(c.json));
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const HudLayoutError& e) {
            // Only HudLayoutError is caught, so an error of another kind leaves the loop and fails
            // the test.
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

} // namespace
} // namespace grove
