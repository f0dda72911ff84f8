// Switches a canvas's reference resolution and width-or-height match with the screen's orientation.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/event/Event.h"
#include "engine/platform/PlatformInfo.h"

#include <glm/glm.hpp>

namespace engine::ui {
class CanvasScaler;
}

namespace grove {

// Follows ScreenAspectChangeDetector::OnOrientationChanged while enabled and applies the current orientation at
// once when enabled, so a canvas built in one orientation is right in the other from its first frame.
class CanvasScalerUpdater : public engine::Behaviour {
public:
    glm::vec2 portraitReferenceResolution{2160.0f, 3840.0f};
    float portraitMatchWidthOrHeight = 0.0f;
    glm::vec2 landscapeReferenceResolution{3840.0f, 2160.0f};
    float landscapeMatchWidthOrHeight = 1.0f;
    // The scaler on this object, taken when created.
    engine::ComponentHandle<engine::ui::CanvasScaler> canvasScaler;

    void OnOrientationChanged(engine::ScreenOrientation orientation);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    engine::Subscription subscription_;
};

} // namespace grove
