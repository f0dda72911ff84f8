/*
 * Plays a number label's count animation frame by frame and compares the shown texts with values
 * worked out by hand. NumberScene builds one label with its animator in an engine with a fixed
 * frame time. The tests change the amount, step the engine and read the label, telling apart the
 * target, which GetAmount reports at once, and the text, which catches up over later frames.
 */
#include "ui/UINumberAnimator.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace grove::test {
namespace {

// Frames of an eighth of a second: the half-second animation moves by a quarter, a half, three quarters of what
// is left, then lands.
struct NumberScene {
    engine::Engine engine{[] {
        engine::EngineConfig c;
        c.frameTime = 0.125;
        return c;
    }()};
    engine::GameObject* object = nullptr;
    UINumberAnimator* numbers = nullptr;
    engine::ui::RichText* text = nullptr;

    explicit NumberScene(int defaultAmount = 0, std::string format = "{0}") {
        auto& canvas = engine::ui::createCanvas(engine.world(), "UI");
        object = &engine::ui::createUIObject(canvas, "Score");
        // The object stays inactive until the amount, format and label are set, so the animator
        // first becomes active with all three in place. The default-amount test reads the
        // formatted text straight after this, with no step between.
        object->setActive(false);
        text = &object->addComponent<engine::ui::RichText>();
        numbers = &object->addComponent<UINumberAnimator>();
        numbers->defaultAmount = defaultAmount;
        numbers->textFormat = std::move(format);
        numbers->text = engine::handleOf(*text);
        object->setActive(true);
    }
    // The shown text of the call's frame, then after each of `frames` steps.
    std::vector<std::string> shownOver(int frames) {
        std::vector<std::string> out{text->text()};
        for (int i = 0; i < frames; ++i) {
            engine.step();
            out.push_back(text->text());
        }
        return out;
    }
};

using Texts = std::vector<std::string>;

TEST(UINumberAnimator, CountsTowardTheTargetRoundingHalvesToEven) {
    struct Case {
        int from, add;
        Texts shown;
    };
    // The first text is read before a step, so it is still the starting number; the fourth step
    // reaches 0.5 s and must land exactly on the target.
    const Case cases[] = {
        // 0 + 2 * 0.25 = 0.5 -> 0; 0 + 2 * 0.5 = 1; 1 + 1 * 0.75 = 1.75 -> 2.
        {0, 2, {"0", "0", "1", "2", "2"}},
        // 0 + 6 * 0.25 = 1.5 -> 2; 2 + 4 * 0.5 = 4; 4 + 2 * 0.75 = 5.5 -> 6.
        {0, 6, {"0", "2", "4", "6", "6"}},
        // 10 - 100 * 0.25 = -15; -15 - 75 * 0.5 = -52.5 -> -52; -52 - 38 * 0.75 = -80.5 -> -80; -90.
        {10, -100, {"10", "-15", "-52", "-80", "-90"}},
        {5, 0, {"5", "5", "5", "5", "5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " + " + std::to_string(c.add));
        NumberScene s;
        s.numbers->Init(c.from);
        s.numbers->AddAmount(c.add);
        EXPECT_EQ(s.numbers->GetAmount(), c.from + c.add);
        EXPECT_EQ(s.shownOver(4), c.shown);
        EXPECT_FALSE(s.numbers->isAnimating());
    }
}

TEST(UINumberAnimator, AnotherAddRestartsTheHalfSecondFromWhereTheTextIs) {
    NumberScene s;
    s.numbers->AddAmount(100);
    s.engine.step(); // 25
    // The second add builds on the target of 100, not on the 25 shown, so the new target is 200
    // and 175 remain to be counted.
    s.numbers->AddAmount(100);
    EXPECT_EQ(s.numbers->GetAmount(), 200);
    // 25 + 175 * 0.25 = 68.75 -> 69; 69 + 131 * 0.5 = 134.5 -> 134; 134 + 66 * 0.75 = 183.5 -> 184; 200.
    EXPECT_EQ(s.shownOver(4), (Texts{"25", "69", "134", "184", "200"}));
}

TEST(UINumberAnimator, RunsOnUnscaledTimeUnderAPause) {
    NumberScene s;
    // Scaled time now stands still, so a count that used it would stay at 0.
    s.engine.clock().setTimeScale(0.0f);
    s.engine.step();
    s.numbers->AddAmount(4);
    EXPECT_EQ(s.shownOver(4).back(), "4");
}

TEST(UINumberAnimator, DisablingLandsOnTheTargetAndInactiveChangesApplyAtOnce) {
    NumberScene s;
    s.numbers->AddAmount(1000);
    s.engine.step();
    // After one frame the count is only at 250 of 1000; switching the object off must finish it
    // without another step.
    s.object->setActive(false);
    EXPECT_EQ(s.text->text(), "1000");
    EXPECT_FALSE(s.numbers->isAnimating());
    s.numbers->SetAmount(40);
    EXPECT_EQ(s.text->text(), "40");
    s.numbers->AddAmount(2);
    EXPECT_EQ(s.text->text(), "42");
    s.object->setActive(true);
    // Active again, a change is animated: the text keeps 42 until the next step, while the amount
    // is already 50.
    s.numbers->SetAmount(50);
    EXPECT_EQ(s.text->text(), "42");
    EXPECT_EQ(s.numbers->GetAmount(), 50);
    EXPECT_EQ(s.shownOver(4).back(), "50");
}

TEST(UINumberAnimator, StartsOnItsDefaultAmountInItsFormat) {
    NumberScene s(1234567, "{0:N0} <sprite=0>");
    EXPECT_EQ(s.text->text(), "1,234,567 <sprite=0>");
    EXPECT_EQ(s.numbers->GetAmount(), 1234567);
    s.numbers->Init(0);
    EXPECT_EQ(s.text->text(), "0 <sprite=0>");
}

} // namespace
} // namespace grove::test
