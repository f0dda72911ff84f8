/*
 * Overlays a JSON record on the struct's defaults, so an absent field keeps its initial value,
 * then checks ranges once unknown fields have been rejected.
 */
#include "scene/SplitHalfStats.h"

#include "scene/TuningReader.h"

namespace grove {

SplitHalfStats SplitHalfStats::fromJson(const nlohmann::json& json, const std::string& file) {
    TuningReader r(json, file);
    SplitHalfStats s;
    s.mass = r.number("mass", s.mass);
    s.forceScale = r.number("forceScale", s.forceScale);
    s.escapeForceScale = r.number("escapeForceScale", s.escapeForceScale);
    s.torqueScale.x = r.number("torqueScaleX", s.torqueScale.x);
    s.torqueScale.y = r.number("torqueScaleY", s.torqueScale.y);
    s.torqueScale.z = r.number("torqueScaleZ", s.torqueScale.z);
    r.finish();
    // Zero is refused here, though forceScale may be 0; a value like 1e-60 narrows to 0 and fails
    // too.
    if (!(s.mass > 0.0f))
        r.fail("mass", "must be above 0");
    if (s.forceScale < 0.0f)
        r.fail("forceScale", "must not be negative");
    return s;
}

} // namespace grove
