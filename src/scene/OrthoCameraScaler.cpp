/*
 * Fits the camera to the screen by working out one orthographic size from the screen's aspect.
 * start() takes the baseline: the designed ratio and the camera's own size. update() only compares
 * screen sizes and recalculates after a change, from that baseline, so repeated resizes do not add
 * up.
 */
#include "scene/OrthoCameraScaler.h"

#include "scene/ScreenUtils.h"

#include <cmath>

namespace grove {

namespace {
bool keepsHeight(float aspect) {
    return aspect < OrthoCameraScaler::MIN_WIDTH_ASPECT || aspect > OrthoCameraScaler::MAX_WIDTH_ASPECT;
}
} // namespace

void OrthoCameraScaler::start() {
    initRatio = resolution.x / resolution.y;
    if (auto* c = mCamera.get())
        initOrthoSize = c->orthographicSize();
    const auto screen = ScreenUtils::ScreenSize();
    mathHeight = keepsHeight(screen.x / screen.y);
    screenWidth = screen.x;
    screenHeight_ = screen.y;
    CalculateOrthoSize();
}

void OrthoCameraScaler::CalculateOrthoSize() {
    auto* c = mCamera.get();
    if (!c)
        return;
    const auto screen = ScreenUtils::ScreenSize();
    // With the 1080 by 1920 design (ratio 0.5625), a 1080 by 2160 screen has aspect 0.5, so the
    // size grows by 1.125 and the visible width stays the same.
    c->setOrthographicSize(mathHeight ? initOrthoSize : initOrthoSize * (initRatio / (screen.x / screen.y)));
}

void OrthoCameraScaler::update() {
    const auto screen = ScreenUtils::ScreenSize();
    // A change of height alone (a desktop window resized vertically) changes the aspect too.
    if (std::fabs(screen.x - screenWidth) <= 0.001f && std::fabs(screen.y - screenHeight_) <= 0.001f)
        return;
    screenWidth = screen.x;
    screenHeight_ = screen.y;
    mathHeight = keepsHeight(screen.x / screen.y);
    CalculateOrthoSize();
}

} // namespace grove
