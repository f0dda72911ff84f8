// What the scene's input objects ask of the user interface: a scene service (world.services().get<InputLink>()).
#pragma once

#include "scene/EmptySpaceClick.h"
#include "scene/Hook.h"

#include "engine/core/Handle.h"

namespace grove {

// Unlinked, no press belongs to the interface and nothing is ever focused.
struct InputLink {
    // True when the press belongs to the user interface (the UI canvas links it).
    Hook<bool(const ChopPress&)> isPressOverUI;
    // The focused element of the user interface.
    Hook<engine::ObjectHandle()> currentSelection;
};

} // namespace grove
