#include "engine/tween/SmoothDamp.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Stepped at 60 Hz from rest, the value closes in on the target monotonically and never passes it.
TEST(SmoothDampTest, ApproachesWithoutOvershootAndSettles) {
    float x = 0.0f, v = 0.0f, previous = 0.0f;
    for (int i = 0; i < 600; ++i) {
        x = smoothDamp(x, 100.0f, v, 0.3f, 1.0f / 60.0f);
        ASSERT_GE(x, previous);
        ASSERT_LE(x, 100.0f);
        previous = x;
    }
    EXPECT_NEAR(x, 100.0f, 1e-3f);
    EXPECT_NEAR(v, 0.0f, 1e-2f);
}

// A value launched away from the target turns back and still lands on it; the speed cap holds on every step.
TEST(SmoothDampTest, CarriesVelocityAndHonoursTheSpeedCap) {
    glm::vec2 p(0.0f), v(-500.0f, 0.0f);
    float furthest = 0.0f;
    for (int i = 0; i < 60 * 8; ++i) {
        p = smoothDamp(p, glm::vec2(200.0f, 100.0f), v, 0.9f, 1.0f / 60.0f);
        furthest = std::min(furthest, p.x);
    }
    EXPECT_LT(furthest, -50.0f);
    EXPECT_NEAR(p.x, 200.0f, 1.0f);
    EXPECT_NEAR(p.y, 100.0f, 1.0f);

    float x = 0.0f, s = 0.0f;
    for (int i = 0; i < 30; ++i) {
        const float before = x;
        x = smoothDamp(x, 1000.0f, s, 0.5f, 0.1f, 50.0f);
        ASSERT_LE(x - before, 50.0f * 0.1f * 1.5f);
    }
}

TEST(SmoothDampTest, ZeroTimeStepChangesNothing) {
    float v = 3.0f;
    EXPECT_EQ(smoothDamp(5.0f, 10.0f, v, 0.5f, 0.0f), 5.0f);
    EXPECT_EQ(v, 3.0f);
}

} // namespace
} // namespace engine
