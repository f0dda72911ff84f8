// How hard a chop throws the two halves of a log: the scale from a slot's movement to the halves' bodies.
#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <string>

namespace grove {

// The slots' movements are drawn in the generator's units (forces of 10 to 24, spins of hundreds to thousands);
// these factors turn them into impulses for half bodies of `mass` in world units, so a chop throws the halves up
// and out and lets them fall out of view with a spin.
class SplitHalfStats {
public:
    static constexpr const char* FILE_NAME = "tuning/split_halves.json";

    float mass = 1.0f;
    float forceScale = 0.3f;
    float escapeForceScale = 0.1f;
    // Per torque axis: the generator's y spins are far larger than its z spins.
    glm::vec3 torqueScale{0.0f, 0.00002f, 0.0003f};

    static SplitHalfStats fromJson(const nlohmann::json& json, const std::string& file = FILE_NAME);
};

} // namespace grove
