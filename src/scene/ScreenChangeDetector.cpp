/*
 * Compares the screen's aspect ratio and orientation with the previous frame's on each update and
 * raises a separate event for each that changed. The first detector registers itself and takes the
 * starting values. A small separate behaviour switches its own object off at start.
 */
#include "scene/ScreenChangeDetector.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace grove {

void ScreenAspectChangeDetector::awake() {
    if (instance_.alive() && instance_.get() != this) {
        world().destroy(gameObject());
        return;
    }
    instance_ = engine::handleOf(*this);
    world().dontDestroyOnLoad(gameObject());
    // Starting from the current screen keeps the first update from reporting a change against the
    // field defaults.
    lastFrameAspectRatio = ScreenUtils::AspectRatio();
    lastFrameScreenOrientation = ScreenUtils::ScreenOrientation();
}

void ScreenAspectChangeDetector::onDestroy() {
    if (instance_ == engine::handleOf(*this))
        instance_ = {};
}

void ScreenAspectChangeDetector::update() {
    const float aspect = ScreenUtils::AspectRatio();
    const auto orientation = ScreenUtils::ScreenOrientation();
    const bool aspectChanged = aspect != lastFrameAspectRatio;
    const bool orientationChanged = orientation != lastFrameScreenOrientation;
    // Stored before the events go out, so handlers that read these fields see the new values.
    lastFrameAspectRatio = aspect;
    lastFrameScreenOrientation = orientation;
    if (aspectChanged)
        OnAspectChanged.raise(aspect);
    if (orientationChanged)
        OnOrientationChanged.raise(orientation);
}

void DisableOnStart::start() {
    gameObject().setActive(false);
}

} // namespace grove
