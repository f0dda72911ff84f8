// Templates of a character's sceneries and the two scenery managers with the modes' fires.
#pragma once

#include "scene/VellAssets.h"

#include "engine/core/Prefab.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

namespace grove {

// The background scenery of a character: still layers and looping pieces, rebuilt by BackgroundThemeManager.
engine::Prefab backgroundThemePrefab(VellAssets& assets, const nlohmann::json& theme, int layer);

// The foreground scenery of a character, rebuilt by ForegroundThemeManager. The theme object rests at the
// manager's origin (its slide in the raised modes and its sway move that local height); its pictures sit at their
// configured positions below it. A SingleTheme hops its table image instead.
engine::Prefab foregroundThemePrefab(VellAssets& assets, const nlohmann::json& theme, int layer);

// The two scenery managers. They build the character's sceneries whenever its configuration loads; the god fire
// behind the scenery and the fire strips in front of it are theirs for the life of the scene.
void buildScenery(engine::World& world, VellAssets& assets, int layer);

} // namespace grove
