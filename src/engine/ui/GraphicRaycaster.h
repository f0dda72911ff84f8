// Marks a canvas as hit by pointers; disabling it (a screen does while keys or a controller drive it) hides the canvas
// from pointers.
#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

// On a Canvas object or on any object below it (a screen): while it is disabled, pointers hit nothing of its
// object's subtree. A canvas without one is not hit at all.
class GraphicRaycaster : public Component {};

} // namespace engine::ui
