/*
 * Builds curves from key lists, JSON or a few numbers, and samples them with cubic Hermite
 * interpolation. Both JSON entry points and the linear and constant factories end in the sorting
 * constructor, because evaluate finds its segment by binary search and needs keys in time order.
 * Malformed JSON input ends in a CurveError, so no partly filled curve is returned.
 */
#include "engine/curve/AnimationCurve.h"

#include "engine/json/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

namespace {

float number(const nlohmann::json& entry, const char* key, std::size_t index, bool required) {
    const auto it = entry.find(key);
    if (it == entry.end()) {
        if (required)
            throw CurveError("curve key " + std::to_string(index) + ": missing \"" + key + "\"");
        return 0.0f;
    }
    if (!it->is_number())
        throw CurveError("curve key " + std::to_string(index) + ": \"" + key + "\" is not a number");
    const double v = it->get<double>();
    // Tangents may be infinite (steps) only as authored numbers, which JSON cannot hold, so every
    // value here must be finite.
    if (!std::isfinite(v))
        throw CurveError("curve key " + std::to_string(index) + ": \"" + key + "\" is not finite");
    return static_cast<float>(v);
}

} // namespace

AnimationCurve AnimationCurve::fromJson(const nlohmann::json& json) {
    if (!json.is_array())
        throw CurveError("curve: expected an array of keys");
    std::vector<Keyframe> keys;
    keys.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
        const auto& e = json[i];
        if (!e.is_object())
            throw CurveError("curve key " + std::to_string(i) + ": expected an object");
        keys.push_back(
            {number(e, "t", i, true), number(e, "v", i, true), number(e, "in", i, false), number(e, "out", i, false)});
    }
    return AnimationCurve(std::move(keys));
}

AnimationCurve AnimationCurve::fromJsonText(const std::string& text) {
    nlohmann::json j = engine::json::parseOrDiscard<nlohmann::json>(text);
    if (j.is_discarded())
        throw CurveError("curve: not valid JSON");
    return fromJson(j);
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope falls back to 0. Otherwise both inner
    // tangents equal the chord's slope, which makes the cubic a straight line: from (0, 1) to (2,
    // 5) the slope is 2 and the value at 1 is 3. The outer tangents stay 0 because evaluate clamps
    // there and does not read them.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::constant(float value) {
    return AnimationCurve({{0.0f, value, 0.0f, 0.0f}});
}

float AnimationCurve::evaluate(float t) const {
    if (keys_.empty())
        return 0.0f;
    // NaN must be caught here: it fails every comparison, so the search below would return end()
    // and be dereferenced. Together with the next check this leaves t strictly between the first
    // and last key, so both neighbours exist.
    if (std::isnan(t) || t <= keys_.front().time)
        return keys_.front().value;
    if (t >= keys_.back().time)
        return keys_.back().value;
    const auto next =
        std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    if (span <= 0.0f)
        return b.value;
    // An infinite tangent on either side of the segment makes it a step. This has to come before
    // the blend, where infinity times a zero weight would give NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent))
        return a.value;
    // s is the position within the segment, from 0 up to but not including 1. Tangents are slopes
    // per unit of time, so they are multiplied by span below. With flat keys (0, 0) and (2, 4), t
    // = 0.5 gives s = 0.25, h01 = 0.15625 and a result of 0.625.
    const float s = (t - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

} // namespace engine
