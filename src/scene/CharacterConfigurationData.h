// Everything the scene needs to show one character: log look, chopper figures, sceneries and the axe offset.
#pragma once

#include "scene/ThemeLogStats.h"

#include "engine/core/Prefab.h"

namespace grove {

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
};

} // namespace grove
