// Keyframed curves with Hermite tangents, as authored in data assets (hop and depth profiles, fades).
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    // Slopes (value per time) arriving at and leaving the key; an infinite out tangent holds the value
    // until the next key (a step).
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class CurveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Evaluation clamps outside the keys: before the first key it is the first value, after the last the
// last value. An empty curve is 0 everywhere; a single key is constant.
class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time; keys with equal times keep their given order (the later wins beyond it).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // From a JSON array of {"t": time, "v": value, "in": tangent, "out": tangent}; "in" and "out" default
    // to 0. Throws CurveError naming the offending entry for anything else.
    static AnimationCurve fromJson(const nlohmann::json& json);
    static AnimationCurve fromJsonText(const std::string& text);

    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    static AnimationCurve constant(float value);

    float evaluate(float t) const;
    const std::vector<Keyframe>& keys() const { return keys_; }

private:
    std::vector<Keyframe> keys_;
};

} // namespace engine
