/*
 * Evaluates easing curves as stateless formulas and picks one by enum value in applyEase(). The
 * ease-out curves are their ease-in partners turned around, 1 - in(1 - t), and the in-out curves
 * join a half-size ease-in to a half-size ease-out at t = 0.5. Progress is not clamped here.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine::ease {
namespace {
constexpr float PI = 3.14159265358979f;
constexpr float BACK = 1.70158f; // the usual 10 % overshoot
} // namespace

float linear(float t) {
    return t;
}
float inSine(float t) {
    return 1.0f - std::cos(t * PI / 2.0f);
}
float outSine(float t) {
    return std::sin(t * PI / 2.0f);
}
float inOutSine(float t) {
    return -(std::cos(PI * t) - 1.0f) / 2.0f;
}
float inQuad(float t) {
    return t * t;
}
float outQuad(float t) {
    return 1.0f - (1.0f - t) * (1.0f - t);
}
float inOutQuad(float t) {
    // Both branches give 0.5 at the middle, so the join has no jump; at 0.75 the second gives 1 -
    // 0.25 / 2 = 0.875.
    return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
}
float inCubic(float t) {
    return t * t * t;
}
float outCubic(float t) {
    return 1.0f - std::pow(1.0f - t, 3.0f);
}
float inOutCubic(float t) {
    return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
}
float inQuart(float t) {
    return t * t * t * t;
}
float outQuart(float t) {
    return 1.0f - std::pow(1.0f - t, 4.0f);
}
float inOutQuart(float t) {
    return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
}
float inBack(float t) {
    // The subtracted square outweighs the cube at small t, so the curve dips below 0 first: at 0.5
    // it is about -0.088.
    return (BACK + 1.0f) * t * t * t - BACK * t * t;
}
float outBack(float t) {
    const float u = t - 1.0f;
    return 1.0f + (BACK + 1.0f) * u * u * u + BACK * u * u;
}
float inOutBack(float t) {
    // Each half is drawn at half height, which would halve the overshoot; the larger constant
    // brings it back to about 10 %.
    constexpr float c = BACK * 1.525f;
    return t < 0.5f ? (std::pow(2.0f * t, 2.0f) * ((c + 1.0f) * 2.0f * t - c)) / 2.0f
                    : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c + 1.0f) * (t * 2.0f - 2.0f) + c) + 2.0f) / 2.0f;
}
float outBounce(float t) {
    // Four parabolas of equal steepness. Since n equals d * d, the first reaches 1 at t = 1 / d;
    // each later arc is centred on its own span and lifted so that it touches 1 at both ends, with
    // lows of 0.75, 0.9375 and 0.984375.
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float inBounce(float t) {
    return 1.0f - outBounce(1.0f - t);
}
float inOutBounce(float t) {
    return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
}

} // namespace engine::ease

namespace engine {

float applyEase(Ease e, float t) {
    using namespace ease;
    switch (e) {
    case Ease::Linear:
        return linear(t);
    case Ease::InSine:
        return inSine(t);
    case Ease::OutSine:
        return outSine(t);
    case Ease::InOutSine:
        return inOutSine(t);
    case Ease::InQuad:
        return inQuad(t);
    case Ease::OutQuad:
        return outQuad(t);
    case Ease::InOutQuad:
        return inOutQuad(t);
    case Ease::InCubic:
        return inCubic(t);
    case Ease::OutCubic:
        return outCubic(t);
    case Ease::InOutCubic:
        return inOutCubic(t);
    case Ease::InQuart:
        return inQuart(t);
    case Ease::OutQuart:
        return outQuart(t);
    case Ease::InOutQuart:
        return inOutQuart(t);
    case Ease::InBack:
        return inBack(t);
    case Ease::OutBack:
        return outBack(t);
    case Ease::InOutBack:
        return inOutBack(t);
    case Ease::InBounce:
        return inBounce(t);
    case Ease::OutBounce:
        return outBounce(t);
    case Ease::InOutBounce:
        return inOutBounce(t);
    }
    // Reached only by a value outside the enum, which then eases linearly.
    return t;
}

} // namespace engine
