/*
 * Chooses between two sets of scaler values by orientation. awake caches the scaler that the
 * handler needs, onEnable subscribes and then sends the current orientation through that same
 * handler, and onDisable ends the subscription.
 */
#include "scene/CanvasScalerUpdater.h"

#include "scene/ScreenChangeDetector.h"
#include "scene/ScreenUtils.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasScaler.h"

namespace grove {

void CanvasScalerUpdater::awake() {
    if (auto* s = gameObject().getComponent<engine::ui::CanvasScaler>())
        canvasScaler = engine::handleOf(*s);
}

void CanvasScalerUpdater::onEnable() {
    subscription_ = ScreenAspectChangeDetector::OnOrientationChanged.subscribe(
        handle(), [this](engine::ScreenOrientation o) { OnOrientationChanged(o); });
    // This also catches up on a rotation that happened while the component was disabled.
    OnOrientationChanged(ScreenUtils::ScreenOrientation());
}

void CanvasScalerUpdater::onDisable() {
    subscription_.reset();
}

void CanvasScalerUpdater::OnOrientationChanged(engine::ScreenOrientation orientation) {
    auto* scaler = canvasScaler.get();
    if (!scaler)
        return;
    // Every orientation other than Landscape takes the portrait values.
    const bool landscape = orientation == engine::ScreenOrientation::Landscape;
    scaler->setReferenceResolution(landscape ? landscapeReferenceResolution : portraitReferenceResolution);
    scaler->setMatchWidthOrHeight(landscape ? landscapeMatchWidthOrHeight : portraitMatchWidthOrHeight);
}

} // namespace grove
