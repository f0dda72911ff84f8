/*
 * Checks applyEase at hand-worked points and at both ends of each curve, and that outBack goes
 * beyond 1 before it settles.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(EaseTest, KnownPoints) {
    // The InOut curves have a formula for each half, so InOutCubic is tested in both: 4 * 0.25^3 =
    // 0.0625 and 1 - 0.5^3 / 2 = 0.9375.
    const struct {
        Ease ease;
        float t;
        float value;
    } points[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutCubic, 0.75f, 0.9375f}, {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},    {Ease::InSine, 0.5f, 0.29289f},     {Ease::OutSine, 0.5f, 0.70711f},
        {Ease::InOutSine, 0.5f, 0.5f},      {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBack, 0.5f, 1.0876975f},
    };
    for (const auto& p : points)
        EXPECT_NEAR(applyEase(p.ease, p.t), p.value, 1e-4f) << static_cast<int>(p.ease) << " at " << p.t;
}

TEST(EaseTest, EveryEaseRunsFromZeroToOne) {
    // Walks the enum by number, so an ease declared after InOutBounce would not be reached until
    // this bound is moved.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(applyEase(static_cast<Ease>(e), 0.0f), 0.0f, 1e-5f) << e;
        EXPECT_NEAR(applyEase(static_cast<Ease>(e), 1.0f), 1.0f, 1e-5f) << e;
    }
}

TEST(EaseTest, OutBackOvershootsOnTheWay) {
    float peak = 0.0f;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, ease::outBack(i / 100.0f));
    EXPECT_GT(peak, 1.05f);
}

} // namespace
} // namespace engine
