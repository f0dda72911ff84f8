/*
 * Evaluates curves built from JSON, from factories and from key lists, and checks the exact error
 * text for malformed JSON. Outside its keys a curve holds the value of the nearest one.
 */
#include "engine/curve/AnimationCurve.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

namespace engine {
namespace {

TEST(AnimationCurveTest, HermiteBetweenKeysAndClampedOutside) {
    // Missing tangents count as 0. At t = 0.25, halfway through a segment 0.5 long, the out
    // tangent gives 0.125 * 0.5 * 4 = 0.25 and the end value 0.5, together 0.75.
    const auto hop =
        AnimationCurve::fromJsonText(R"([{"t":0,"v":0,"in":0,"out":4},{"t":0.5,"v":1},{"t":1,"v":0,"in":-4}])");
    const struct {
        float t;
        float v;
    } points[] = {{-1.0f, 0.0f},  {0.0f, 0.0f}, {0.25f, 0.75f}, {0.5f, 1.0f},
                  {0.75f, 0.75f}, {1.0f, 0.0f}, {3.0f, 0.0f}};
    for (const auto& p : points)
        EXPECT_NEAR(hop.evaluate(p.t), p.v, 1e-5f) << p.t;
}

TEST(AnimationCurveTest, LinearConstantStepAndEmpty) {
    EXPECT_NEAR(AnimationCurve::linear(0, 0, 1, 2).evaluate(0.25f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(AnimationCurve::constant(3).evaluate(10), 3.0f);
    EXPECT_FLOAT_EQ(AnimationCurve().evaluate(0.5f), 0.0f);
    // An infinite out tangent makes a step: the value stays 1 right up to the next key.
    const AnimationCurve step({{0, 1, 0, std::numeric_limits<float>::infinity()}, {1, 2, 0, 0}});
    EXPECT_FLOAT_EQ(step.evaluate(0.99f), 1.0f);
    // Keys are put in time order, so before the start the key at 0 gives 1, not the first listed
    // 5.
    const AnimationCurve unsorted({{1, 5, 0, 0}, {0, 1, 0, 0}});
    EXPECT_FLOAT_EQ(unsorted.evaluate(-1), 1.0f);
}

TEST(AnimationCurveTest, BadJsonIsAClearError) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"{}", "curve: expected an array of keys"},
        {"[1]", "curve key 0: expected an object"},
        {R"([{"t":0,"v":0},{"v":1}])", "curve key 1: missing \"t\""},
        {R"([{"t":0,"v":"x"}])", "curve key 0: \"v\" is not a number"},
        {"[", "curve: not valid JSON"},
    };
    for (const auto& c : cases) {
        try {
            AnimationCurve::fromJsonText(c.text);
            // Reached only if the bad text was accepted.
            ADD_FAILURE() << c.text;
        } catch (const CurveError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace
} // namespace engine
