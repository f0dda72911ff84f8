// Points a gameplay scene's core link at the game core: runs, groups, scoring, the end-of-run flow and the banner.
#pragma once

#include "scene/GameplayLinks.h"
#include "scene/InputController.h"

namespace grove {

class GCore;

// A rating request reaches onRate as a Rater. The core outlives every scene, so the link may hold it.
void linkGameplayToCore(GCore& core, CoreLink& links);

// The services facade's answers about the platform, for the input controller's first guess of the input kind.
InputPlatformFacts inputPlatformFactsOf(const GCore& core);

} // namespace grove
