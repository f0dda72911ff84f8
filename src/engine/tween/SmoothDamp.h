// Critically damped smoothing toward a moving target: the velocity is carried between calls, so a value
// follows its target without overshoot and without the jerk of a restarted tween.
#pragma once

#include <glm/glm.hpp>

#include <cmath>
#include <limits>

namespace engine {

namespace detail {
inline float dampDot(float a, float b) {
    return a * b;
}
template <int N> float dampDot(const glm::vec<N, float>& a, const glm::vec<N, float>& b) {
    return glm::dot(a, b);
}
inline float dampLength(float a) {
    return std::abs(a);
}
template <int N> float dampLength(const glm::vec<N, float>& a) {
    return glm::length(a);
}
} // namespace detail

// One step of dt seconds from current toward target; velocity is read and updated. smoothTime is roughly the
// time to reach the target; maxSpeed caps the speed (infinity: no cap). Never steps past the target: when it
// would, it lands on it at rest. dt <= 0 or smoothTime <= 0 changes nothing. Works for float and glm::vec2/vec3/vec4.
template <class V>
V smoothDamp(V current, V target, V& velocity, float smoothTime, float dt,
             float maxSpeed = std::numeric_limits<float>::infinity()) {
    if (!(dt > 0.0f) || !(smoothTime > 0.0f))
        return current;
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // A Pade approximation of exp(-x): accurate enough for frame-sized steps and cheap.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    V change = current - target;
    const V wanted = target;
    const float maxChange = maxSpeed * smoothTime;
    if (const float len = detail::dampLength(change); len > maxChange && len > 0.0f)
        change = change * (maxChange / len);
    target = current - change;
    const V temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    V output = target + (change + temp) * decay;
    if (detail::dampDot(wanted - current, output - wanted) > 0.0f) {
        output = wanted;
        velocity = V(0.0f);
    }
    return output;
}

} // namespace engine
