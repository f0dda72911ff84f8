// Templates of a character's sceneries and the two scenery managers with the modes' fires.
#pragma once

#include "scene/CharacterConfigurationData.h"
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

// A character's effectAnimations: the raised modes' fires and the barrels' explosion, each checked to load.
CharacterEffects characterEffects(VellAssets& assets, const nlohmann::json& effects, int layer);

// The two scenery managers. They build the character's sceneries and fires whenever its configuration loads.
void buildScenery(engine::World& world);

} // namespace grove
