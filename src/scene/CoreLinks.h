// Points the gameplay scene's links at the game core: runs, groups, scoring, the end-of-run flow and the banner.
#pragma once

#include "scene/GameplayLinks.h"

namespace grove {

class GCore;

// The end-of-run result reaches the game-over screen as a GameEndedResult inside GameEndedOutcome::result, and
// a rating request as a Rater. The core outlives every scene, so the links may hold it.
void linkGameplayToCore(GCore& core, GameplayLinks& links = GameplayLinks::current());

} // namespace grove
