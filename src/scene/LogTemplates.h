// The templates of the flying logs and barrels, with their halves and cut faces, dressed by the current log look.
#pragma once

#include "scene/PlayerStats.h"
#include "scene/VellAssets.h"

#include "engine/components/ParticleSystem.h"
#include "engine/core/Prefab.h"

#include <vector>

namespace grove {

// In the spawner's order: Log_1..Log_5, TNT_1, TNT_2. Without the halves' tuning file the halves fly with
// their defaults (logged).
std::vector<engine::Prefab> logTemplates(VellAssets& assets, int layer, PlayerStats* stats,
                                         engine::ComponentHandle<engine::ParticleSystem> splinters);

} // namespace grove
