/*
 * Drives a Clock with made-up frame lengths and checks its game time, unscaled time and fixed
 * steps. beginFrame opens a frame, consumeFixedStep is then called until it returns false, and
 * endFixedSteps gives deltaTime back its frame value.
 */
#include "engine/time/Clock.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

int stepsThisFrame(Clock& c) {
    int n = 0;
    while (c.consumeFixedStep())
        ++n;
    return n;
}

TEST(ClockTest, TimeScaleScalesGameTimeButNotUnscaledTime) {
    Clock c;
    c.beginFrame(0.1);
    c.setTimeScale(0.5f);
    c.beginFrame(0.1);
    c.setTimeScale(0.0f);
    c.beginFrame(0.1);
    EXPECT_FLOAT_EQ(c.deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(c.unscaledDeltaTime(), 0.1f);
    // 0.1 at scale 1, 0.1 at 0.5 and 0.1 at 0 add up to 0.15.
    EXPECT_NEAR(c.time(), 0.15, 1e-9);
    EXPECT_NEAR(c.unscaledTime(), 0.3, 1e-9);
    EXPECT_EQ(c.frameCount(), 3u);
    c.setTimeScale(-2.0f);
    EXPECT_FLOAT_EQ(c.timeScale(), 0.0f);
}

TEST(ClockTest, FixedStepsAccumulateAndCatchUpIsCapped) {
    Clock::Settings s;
    s.fixedDeltaTime = 0.02;
    s.maxFixedStepsPerFrame = 3;
    s.maxDeltaTime = 1.0;
    Clock c(s);
    // The remainder carries over: 0.01 and 0.01 make one step of 0.02. The 0.5 frame holds 25
    // steps but stops at three, and the next 0.01 gives none, so the rest of the backlog is
    // dropped.
    const struct {
        double frame;
        int steps;
    } frames[] = {{0.01, 0}, {0.01, 1}, {0.05, 2}, {0.5, 3}, {0.01, 0}, {0.02, 1}};
    for (const auto& f : frames) {
        c.beginFrame(f.frame);
        EXPECT_EQ(stepsThisFrame(c), f.steps) << f.frame;
    }
    c.setTimeScale(0.0f);
    c.beginFrame(1.0);
    EXPECT_EQ(stepsThisFrame(c), 0);
}

TEST(ClockTest, InsideAFixedStepDeltaTimeIsTheFixedStep) {
    Clock c;
    c.beginFrame(1.0 / 30.0);
    ASSERT_TRUE(c.consumeFixedStep());
    EXPECT_FLOAT_EQ(c.deltaTime(), c.fixedDeltaTime());
    // Inside the step, time stands at the step's 0.02, not at the frame's 0.0333.
    EXPECT_NEAR(c.time(), 0.02, 1e-9);
    c.endFixedSteps();
    EXPECT_FLOAT_EQ(c.deltaTime(), 1.0f / 30.0f);
}

TEST(ClockTest, LongFramesAreClampedAndSmoothingFollows) {
    Clock c;
    c.beginFrame(5.0);
    EXPECT_FLOAT_EQ(c.unscaledDeltaTime(), static_cast<float>(Clock::Settings{}.maxDeltaTime));
    for (int i = 0; i < 100; ++i)
        c.beginFrame(0.01);
    EXPECT_NEAR(c.smoothDeltaTime(), 0.01f, 1e-4f);
}

} // namespace
} // namespace engine
