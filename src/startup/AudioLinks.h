// Points the gameplay scene's sound links at the scene's audio manager.
#pragma once

#include "scene/GameplayLinks.h"

namespace grove {

// Each link asks AudioManager::Instance() when it is called, so a manager made later (or in the next scene)
// is the one that plays; with none, plays do nothing and stopBackgroundMusic completes at once.
void linkGameplayToAudio(GameplayLinks& links = GameplayLinks::current());

} // namespace grove
