/*
 * Builds the record from JSON: the authored speed defaults to 1, may be zero but not negative, and
 * also becomes the starting run-time speed.
 */
#include "scene/PlayerStats.h"

#include "scene/TuningReader.h"

namespace grove {

PlayerStats PlayerStats::fromJson(const nlohmann::json& json, const std::string& file) {
    TuningReader r(json, file);
    PlayerStats s;
    s.defaultPlayerTimeScale = r.number("defaultPlayerTimeScale", 1.0f);
    r.finish();
    if (s.defaultPlayerTimeScale < 0.0f)
        r.fail("defaultPlayerTimeScale", "must not be negative");
    s.playerTimeScale = s.defaultPlayerTimeScale;
    return s;
}

} // namespace grove
