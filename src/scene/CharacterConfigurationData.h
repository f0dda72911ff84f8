// Everything the scene needs to show one character: log look, chopper figures, sceneries and the axe offset.
#pragma once

#include "scene/ThemeLogStats.h"

#include "engine/core/Prefab.h"

#include <optional>
#include <string>

namespace grove {

// The fires of the raised modes and the barrels' explosion as one character dresses them; an absent template
// keeps what the scene has. Each template's object carries its behaviour: a GodFireBackgroundAnimationObject
// (godFireRising), a FireBackgroundAnimationObject (the strips), a SkeletonView (explosion).
struct CharacterEffects {
    std::optional<engine::Prefab> godFireRising;
    std::optional<engine::Prefab> fireStrip;
    std::optional<engine::Prefab> secondFireStrip;
    std::optional<engine::Prefab> explosion;
    std::string boomAnimationKey;
    // Tells two explosions apart, so a barrel rebuilds its own only when the character brings another.
    std::string explosionSource;
};

// Loaded per character from the content bundle by the character manager and kept while that character is
// shown (and as the previous one after a change). The templates build their objects' components; the figures'
// templates carry a Player.
struct CharacterConfigurationData {
    ThemeLogStats logStats;
    engine::Prefab characterSpineObj;
    engine::Prefab characterRageSpineObj;
    engine::Prefab backgroundTheme;
    engine::Prefab foregroundTheme;
    float characterAxeOffset = 0.0f;
    CharacterEffects effects;
};

} // namespace grove
