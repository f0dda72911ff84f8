// Screen facts the scene lays itself out by: aspect, orientation and the main camera's visible half extents.
#pragma once

#include "engine/platform/PlatformInfo.h"

#include <glm/glm.hpp>

namespace grove {

using engine::ScreenOrientation;

// Reads the live engine's screen size (1080 × 1920 without an engine). Landscape exactly when wider than high.
class ScreenUtils {
public:
    static glm::vec2 ScreenSize();
    static float AspectRatio();
    static float AspectRatioReversed();
    static engine::ScreenOrientation ScreenOrientation();
    static engine::ScreenOrientation OrientationOf(glm::vec2 size);
    // 0 without a main camera.
    static float VisibleWorldHalfWidth();
    static float VisibleWorldHalfHeight();
};

} // namespace grove
