/*
 * Derives aspect, orientation and visible extents from the current engine's screen size and the
 * main camera's orthographic size. Nothing is cached, so a resize or zoom shows in the next call.
 */
#include "scene/ScreenUtils.h"

#include "scene/CameraView.h"

#include "engine/app/Engine.h"

namespace grove {

glm::vec2 ScreenUtils::ScreenSize() {
    if (auto* e = engine::Engine::current())
        return glm::vec2(e->platform().screenSize());
    return {1080.0f, 1920.0f};
}

float ScreenUtils::AspectRatio() {
    const auto s = ScreenSize();
    return s.x / s.y;
}

float ScreenUtils::AspectRatioReversed() {
    const auto s = ScreenSize();
    return s.y / s.x;
}

engine::ScreenOrientation ScreenUtils::OrientationOf(glm::vec2 size) {
    return size.x > size.y ? engine::ScreenOrientation::Landscape : engine::ScreenOrientation::Portrait;
}

engine::ScreenOrientation ScreenUtils::ScreenOrientation() {
    return OrientationOf(ScreenSize());
}

float ScreenUtils::VisibleWorldHalfWidth() {
    auto* c = CameraView::main();
    return c ? c->orthographicSize() * AspectRatio() : 0.0f;
}

float ScreenUtils::VisibleWorldHalfHeight() {
    auto* c = CameraView::main();
    return c ? c->orthographicSize() : 0.0f;
}

} // namespace grove
