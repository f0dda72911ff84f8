// Clips the graphics of its children to its own rectangle (scroll viewports), for drawing and for pointer hits.
#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

// The clip is the world box of the rectangle, so it is exact for unrotated masks.
class RectMask : public Component {};

} // namespace engine::ui
