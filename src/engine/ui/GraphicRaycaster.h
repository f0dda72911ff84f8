// Marks a canvas as hit by pointers; disabling it (a screen does while keys or a controller drive it) hides the canvas
// from pointers.
#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

// Lives on the Canvas object; the EventSystem raycasts only canvases whose raycaster is enabled.
class GraphicRaycaster : public Component {};

} // namespace engine::ui
