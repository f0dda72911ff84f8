/*
 * Computes the height of a hop and reads its tuning values from JSON, rejecting those that break
 * the timing.
 */
#include "scene/BounceMovementStats.h"

#include "scene/TuningReader.h"

#include <algorithm>

namespace grove {

float BounceMovementStats::hopHeightAt(float hitT) const {
    // With minHitY 0, maxHitY 0.6 and multiplier 0.5 the peak is 0.3, and a curve value of 0.5
    // gives 0.15.
    return minHitY + (GetMaxHitYWithMultiplier() - minHitY) * std::clamp(hitCurve.evaluate(hitT), 0.0f, 1.0f);
}

BounceMovementStats BounceMovementStats::fromJson(const nlohmann::json& json, const std::string& file) {
    TuningReader r(json, file);
    BounceMovementStats s;
    s.hitCurve = r.curve("hitCurve");
    s.minHitY = r.number("minHitY");
    s.maxHitY = r.number("maxHitY", s.maxHitY);
    s.hitSpeed = r.number("hitSpeed", s.hitSpeed);
    s.grassDelay = r.number("grassDelay", s.grassDelay);
    s.stepOneValue = r.number("stepOneValue", s.stepOneValue);
    r.finish();
    // CombinedLog advances a hop by this speed, so at 0 the hop would never end.
    if (s.hitSpeed <= 0.0f)
        r.fail("hitSpeed", "must be above 0");
    if (s.grassDelay < 0.0f)
        r.fail("grassDelay", "must not be negative");
    return s;
}

} // namespace grove
