// The screen change detector (`ScreenAspectChangeDetector`): announces changes of the screen's proportions and
// orientation; one detector for the process, surviving scene loads.
#pragma once

#include "scene/ScreenUtils.h"

#include "engine/core/Behaviour.h"
#include "engine/event/Event.h"

namespace grove {

// A second detector (made by a later scene) destroys its own object when created.
class ScreenAspectChangeDetector : public engine::Behaviour {
public:
    static ScreenAspectChangeDetector* instance() { return instance_.get(); }
    static inline engine::Event<float> OnAspectChanged{"OnAspectChanged"};
    static inline engine::Event<engine::ScreenOrientation> OnOrientationChanged{"OnOrientationChanged"};

    float lastFrameAspectRatio = 0.0f;
    engine::ScreenOrientation lastFrameScreenOrientation = engine::ScreenOrientation::Portrait;

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    static inline engine::ComponentHandle<ScreenAspectChangeDetector> instance_{};
};

// Deactivates its object at its first frame (objects authored active for set-up, hidden in play).
class DisableOnStart : public engine::Behaviour {
protected:
    void start() override;
};

} // namespace grove
