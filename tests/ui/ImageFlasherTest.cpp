#include "ui/ImageFlasher.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

namespace grove {
namespace {

struct FlasherRun {
    engine::Engine engine;
    engine::GameObject& canvas = engine::ui::createCanvas(engine.world(), "HUD", {1080, 1920}, 0.0f);
    engine::GameObject& object = engine::ui::createUIObject(canvas, "Prompt");
    engine::ui::Image& image = object.addComponent<engine::ui::Image>();
    ImageFlasher& flasher = object.addComponent<ImageFlasher>();

    // Frames of 1/16 s real time: exact in binary, so cycle ends land on frames.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 16.0f + 0.5f); ++i)
            engine.step(1.0 / 16.0);
    }
};

TEST(ImageFlasherTest, FlashesLinearlyBackAndForthOnRealTimeFromInvisible) {
    FlasherRun f;
    EXPECT_EQ(f.flasher.image.get(), &f.image); // taken from its own object
    EXPECT_FLOAT_EQ(f.image.alpha(), 0.0f);
    f.engine.clock().setTimeScale(0.0f); // a paused game: it flashes all the same
    const float expected[] = {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f};
    for (float e : expected) {
        f.run(0.25f);
        EXPECT_NEAR(f.image.alpha(), e, 1e-4f);
    }
    EXPECT_TRUE(f.object.activeSelf());
}

TEST(ImageFlasherTest, DisableWhenInvisibleWaitsForTheNextNearlyInvisibleTurn) {
    FlasherRun f;
    f.run(0.25f); // rising, half visible
    f.flasher.setDisableWhenInvisible(true);
    f.run(0.25f); // the top: fully visible, it stays
    EXPECT_TRUE(f.object.activeSelf());
    f.run(0.4375f);
    EXPECT_TRUE(f.object.activeSelf());
    f.run(0.0625f); // back at 0
    EXPECT_FALSE(f.object.activeSelf());

    // Enabling again clears the flag and starts from invisible.
    f.object.setActive(true);
    EXPECT_FALSE(f.flasher.DisableWhenInvisible());
    EXPECT_FLOAT_EQ(f.image.alpha(), 0.0f);
    f.run(1.5f);
    EXPECT_TRUE(f.object.activeSelf());
}

TEST(ImageFlasherTest, DisablingStopsTheFlash) {
    FlasherRun f;
    f.run(0.25f);
    f.flasher.setEnabled(false);
    f.image.setAlpha(0.7f);
    f.run(1.0f);
    EXPECT_FLOAT_EQ(f.image.alpha(), 0.7f);
    f.flasher.setEnabled(true);
    EXPECT_FLOAT_EQ(f.image.alpha(), 0.0f);
    f.run(0.5f);
    EXPECT_NEAR(f.image.alpha(), 1.0f, 1e-4f);
}

} // namespace
} // namespace grove
