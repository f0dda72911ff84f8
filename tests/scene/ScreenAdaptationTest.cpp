/*
 * Checks how scene components respond to the screen and to how they are set up: the reference a
 * canvas scaler takes, the lift a safe area gives a button, the order handed to listed renderers
 * and the single attempt of an image updater. Each test builds its objects in the fixture's
 * headless world and sets screen size or safe area on the engine's platform. Frames pass where a
 * test steps, so a check made without a step in between proves that the effect came at once.
 */
#include "SceneTestSupport.h"

#include "scene/CanvasScalerUpdater.h"
#include "scene/PhoneXFix.h"
#include "scene/RenderTextureUpdater.h"
#include "scene/RendererSorter.h"
#include "scene/ScreenChangeDetector.h"

#include "engine/components/CameraComponent.h"
#include "engine/components/SpriteRenderer.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace grove::test {
namespace {

using engine::ui::CanvasScaler;

class ScreenAdaptationTest : public SceneTest {};

TEST_F(ScreenAdaptationTest, CanvasTakesTheReferenceOfTheOrientationAtOnceAndOnEveryRotation) {
    engine().platform().setScreenSize(1280, 720);
    world().createObject("Detector").addComponent<ScreenAspectChangeDetector>();
    auto& canvas = engine::ui::createCanvas(world(), "Canvas", {1080, 1920}, 0.0f);
    auto& updater = canvas.addComponent<CanvasScalerUpdater>();
    auto& scaler = *canvas.getComponent<CanvasScaler>();
    // Applied when enabled, before any frame: a canvas made in landscape never shows the portrait layout.
    EXPECT_EQ(scaler.referenceResolution(), glm::vec2(3840, 2160));
    EXPECT_FLOAT_EQ(scaler.matchWidthOrHeight(), 1.0f);

    const struct {
        int width, height;
        glm::vec2 reference;
        float match;
    } screens[] = {
        {720, 1280, {2160, 3840}, 0.0f},
        {1000, 1000, {2160, 3840}, 0.0f}, // square is portrait: landscape only when wider than high
        {2520, 1080, {3840, 2160}, 1.0f},
    };
    // The three screens run in one world on the same canvas, so each pass is a real change from
    // the one before. The platform takes the new size first, and the scaler is read after one
    // frame.
    for (const auto& s : screens) {
        engine().platform().setScreenSize(s.width, s.height);
        step();
        EXPECT_EQ(scaler.referenceResolution(), s.reference) << s.width << "x" << s.height;
        EXPECT_FLOAT_EQ(scaler.matchWidthOrHeight(), s.match) << s.width << "x" << s.height;
    }

    // Disabled, it stops following; enabled again, it catches up with the screen.
    updater.setEnabled(false);
    engine().platform().setScreenSize(720, 1280);
    step();
    EXPECT_EQ(scaler.referenceResolution(), glm::vec2(3840, 2160));
    updater.setEnabled(true);
    // No step lies between enabling and this check, so the catching up has to happen inside the
    // enabling itself.
    EXPECT_EQ(scaler.referenceResolution(), glm::vec2(2160, 3840));
}

TEST_F(ScreenAdaptationTest, SafeAreaLiftsTheRectangleOnceByHalfItsLowerEdge) {
    const struct {
        bool notch;
        glm::vec4 safe;
        float y;
    } cases[] = {
        {false, {}, 100.0f},                 // the whole screen is safe
        {true, {0, 0, 1080, 1920}, 100.0f},  // a safe area equal to the screen changes nothing
        {true, {0, 90, 1080, 1740}, 145.0f}, // a 90 px band at the bottom: lifted by 45
    };
    // Each case gets a fresh engine, because a safe area set for one case would otherwise still be
    // on the platform for the next. References into the old world end with it, so canvas, button
    // and fix are built again.
    for (const auto& c : cases) {
        engine_ = std::make_unique<engine::Engine>();
        engine().platform().setScreenSize(1080, 1920);
        if (c.notch)
            engine().platform().setSafeArea(c.safe);
        auto& canvas = engine::ui::createCanvas(world(), "Canvas");
        auto& button = engine::ui::createUIObject(canvas, "Button");
        auto& rt = engine::ui::rectOf(button);
        rt.setAnchoredPosition({20, 100});
        auto& fix = button.addComponent<PhoneXFix>();
        fix.buttonRT = engine::handleOf(rt);
        // Three frames make a repeated lift visible: once gives 100 + 90 / 2 = 145, while a lift
        // on each frame would give 100 + 3 × 45 = 235.
        step(3);
        EXPECT_FLOAT_EQ(rt.anchoredPosition().y, c.y) << c.safe.y;
        EXPECT_FLOAT_EQ(rt.anchoredPosition().x, 20.0f);
    }
}

TEST_F(ScreenAdaptationTest, SorterGivesEveryListedRendererItsOrderWhenCreated) {
    auto& a = world().createObject("A").addComponent<engine::SpriteRenderer>();
    auto& b = world().createObject("B").addComponent<engine::SpriteRenderer>();
    auto& other = world().createObject("C").addComponent<engine::SpriteRenderer>();
    other.orderInLayer = 3;
    auto& holder = world().createObject("Sorter");
    // The holder stays inactive while the sorter is filled in, so the order and the list are there
    // when activation makes it sort. No step follows the activation.
    holder.setActive(false);
    auto& sorter = holder.addComponent<RendererSorter>();
    sorter.orderInLayer = 42;
    // The list holds handles to the drawable base, hence the casts. The empty third handle checks
    // that a missing renderer is passed over.
    sorter.renderersToSort = {engine::handleOf(static_cast<engine::Drawable&>(a)),
                              engine::handleOf(static_cast<engine::Drawable&>(b)), {}};
    holder.setActive(true);
    EXPECT_EQ(a.orderInLayer, 42);
    EXPECT_EQ(b.orderInLayer, 42);
    EXPECT_EQ(other.orderInLayer, 3);
}

TEST_F(ScreenAdaptationTest, ImageUpdaterTriesOnceAndLeavesAnImageWithoutTargetAlone) {
    auto& camera = world().createObject("Camera").addComponent<engine::CameraComponent>();
    auto& canvas = engine::ui::createCanvas(world(), "Canvas");
    auto& picture = engine::ui::createUIObject(canvas, "Picture");
    auto& image = picture.addComponent<engine::ui::RawImage>();
    engine::ui::rectOf(picture).setSize({123, 45});
    auto& updater = picture.addComponent<RenderTextureUpdater>();
    updater.rawImage = engine::handleOf(image);
    updater.drawCamera = engine::handleOf(camera);
    step(2);
    // The attempt counts as done although there is no texture, and the size of 123 by 45 set above
    // must survive it.
    EXPECT_TRUE(updater.isUpdated);
    EXPECT_EQ(image.texture(), nullptr);
    EXPECT_EQ(engine::ui::rectOf(picture).size(), glm::vec2(123, 45));
}

} // namespace
} // namespace grove::test
