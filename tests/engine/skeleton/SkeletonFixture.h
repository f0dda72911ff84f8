// A small chopper skeleton shared by the skeleton tests.
#pragma once

#include "engine/skeleton/SkeletonLoader.h"

#include <nlohmann/json.hpp>

namespace fixture {

// Bones root > arm > hand; slots body (root), axe (hand, depth 0.5); "swing" is 1 s with a "hit" at 0.5 and a
// "die" at 0.8; "idle" is 2 s; "spin" turns the arm 0 -> 90 degrees over 1 s.
nlohmann::json chopperJson();
std::shared_ptr<const engine::skeleton::SkeletonData> chopper();

} // namespace fixture
