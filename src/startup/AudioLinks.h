// Points a gameplay scene's sound link at the scene's audio manager.
#pragma once

#include "scene/GameplayLinks.h"

namespace grove {

// Each link asks AudioManager::Instance() when it is called, so a manager made later is the one that plays; with
// none, plays do nothing and stopBackgroundMusic completes at once.
void linkGameplayToAudio(SoundLink& links);

} // namespace grove
