#include "engine/tween/TweenScheduler.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using grove::test::allocationCount;

struct TweenRecycleTest : ::testing::Test {
    TweenScheduler tweens;
    float x = 0.0f;
    glm::vec3 scale{1.0f};
    int done = 0;

    // What a HUD does per event: a sequence of value tweens of two kinds, a custom one, an interval and a
    // callback, plus a delayed call. Every capture is one pointer, so std::function keeps it inline.
    void play() {
        auto seq = tweens.sequence();
        seq.append(tweens.to<float>([this] { return x; }, [this](float v) { x = v; }, x + 1.0f, 0.2f))
            .join(tweens.to<glm::vec3>([this] { return scale; }, [this](glm::vec3 s) { scale = s; }, glm::vec3(2.0f),
                                       0.2f))
            .appendInterval(0.1f)
            .append(tweens.custom([this](float p) { x += p * 0.0f; }, 0.1f))
            .appendCallback([this] { ++done; });
        tweens.delayedCall(0.3f, [this] { ++done; });
    }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i)
            tweens.step(1.0f / 60.0f, 1.0f / 60.0f);
    }
};

TEST_F(TweenRecycleTest, SteadyTweensReuseFinishedNodesAndDrivers) {
    for (int i = 0; i < 3; ++i) { // warm: spares and kept lists grow to what one round needs
        play();
        runFrames(40);
    }
    ASSERT_EQ(done, 6);
    ASSERT_EQ(tweens.activeCount(), 0u);
    const long before = allocationCount();
    for (int i = 0; i < 10; ++i) {
        play();
        runFrames(40);
    }
    EXPECT_EQ(allocationCount() - before, 0);
    EXPECT_EQ(done, 26);
    EXPECT_FLOAT_EQ(x, 13.0f);
}

TEST_F(TweenRecycleTest, ARecycledNodeStartsFreshAndOldRefsStayDead) {
    auto old = tweens.to<float>([this] { return x; }, [this](float v) { x = v; }, 1.0f, 0.1f)
                   .setEase(Ease::Linear)
                   .setLoops(3, LoopType::Yoyo)
                   .setTimeScale(2.0f)
                   .onComplete([this] { ++done; });
    old.complete();
    ASSERT_EQ(done, 1);
    tweens.step(0.0f, 0.0f); // frees it into the spares

    // Reuses the node and the driver: defaults again, no callbacks or loops carried over.
    auto fresh = tweens.fromTo<float>([this](float v) { x = v; }, 0.0f, 10.0f, 1.0f);
    EXPECT_FALSE(old.alive());
    old.kill(); // a stale ref must not reach the reused node
    EXPECT_TRUE(fresh.alive());
    EXPECT_FLOAT_EQ(fresh.fullDuration(), 1.0f);
    tweens.step(0.5f, 0.5f);
    EXPECT_NEAR(x, 10.0f * applyEase(tweens.defaultEase(), 0.5f), 1e-4f);
    tweens.step(0.6f, 0.6f);
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(fresh.alive());
}

} // namespace
} // namespace engine
