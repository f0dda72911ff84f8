// The depth profile of a flying log: a curve over the flight's progress and the depth range it maps to.
#pragma once

#include "engine/curve/AnimationCurve.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace grove {

class LogMovementStats {
public:
    static constexpr const char* FILE_NAME = "tuning/log_movement.json";

    engine::AnimationCurve zCurve;
    float minZValue = 0.0f;
    float maxZValue = 0.0f;

    const engine::AnimationCurve& ZCurve() const { return zCurve; }
    float MinZValue() const { return minZValue; }
    float MaxZValue() const { return maxZValue; }

    // Depth at flight progress t: the curve's value clamped to 0..1, mapped onto minZValue..maxZValue.
    float depthAt(float t) const;

    static LogMovementStats fromJson(const nlohmann::json& json, const std::string& file = FILE_NAME);
};

} // namespace grove
