/*
 * Loads a flight's depth profile from JSON and evaluates it.
 */
#include "scene/LogMovementStats.h"

#include "scene/TuningReader.h"

#include <algorithm>

namespace grove {

float LogMovementStats::depthAt(float t) const {
    // A curve value of 0.25 over -10..10 gives -5; the clamp keeps an overshooting curve inside
    // the range.
    return minZValue + (maxZValue - minZValue) * std::clamp(zCurve.evaluate(t), 0.0f, 1.0f);
}

LogMovementStats LogMovementStats::fromJson(const nlohmann::json& json, const std::string& file) {
    TuningReader r(json, file);
    LogMovementStats s;
    s.zCurve = r.curve("zCurve");
    s.minZValue = r.number("minZValue");
    s.maxZValue = r.number("maxZValue");
    r.finish();
    return s;
}

} // namespace grove
