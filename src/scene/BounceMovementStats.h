// The hop of flying logs and of the scenery when the axe strikes, and the intensity of the current strike.
#pragma once

#include "engine/curve/AnimationCurve.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace grove {

// Shared by every log and scenery; multiplier is run time (the struck log's chop weight / 100, 0 at a loss).
class BounceMovementStats {
public:
    static constexpr const char* FILE_NAME = "tuning/bounce_movement.json";

    engine::AnimationCurve hitCurve;
    float minHitY = 0.0f;
    float maxHitY = 0.6f;
    float hitSpeed = 2.0f;
    float grassDelay = 0.06f;
    float stepOneValue = 8.0f;
    float multiplier = 0.0f;

    float Multiplier() const { return multiplier; }
    float GetMaxHitYWithMultiplier() const { return maxHitY * multiplier; }
    float GetForegroundMoveValueWithMultiplier() const { return stepOneValue * multiplier; }
    // Hop height at hop progress hitT: minHitY + (maxHitY × multiplier − minHitY) × clamp01(hitCurve(hitT)).
    float hopHeightAt(float hitT) const;

    static BounceMovementStats fromJson(const nlohmann::json& json, const std::string& file = FILE_NAME);
};

} // namespace grove
