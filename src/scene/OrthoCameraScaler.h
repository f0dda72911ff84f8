// Keeps the designed width of the portrait layout in view by scaling the camera's orthographic size to the screen.
#pragma once

#include "scene/CameraView.h"

#include "engine/core/Behaviour.h"

#include <glm/glm.hpp>

namespace grove {

// On very tall or very wide screens (aspect below 0.49 or above 2) the authored height is kept instead.
// Recomputes whenever the screen's width or height changes.
class OrthoCameraScaler : public engine::Behaviour {
public:
    static constexpr float MIN_WIDTH_ASPECT = 0.49f;
    static constexpr float MAX_WIDTH_ASPECT = 2.0f;

    engine::ComponentHandle<CameraView> mCamera;
    glm::vec2 resolution{1080.0f, 1920.0f};
    float screenWidth = 0.0f;
    bool mathHeight = false;
    float initOrthoSize = CameraView::DEFAULT_ORTHOGRAPHIC_SIZE;
    float initRatio = 0.5625f;

    void CalculateOrthoSize();

protected:
    void start() override;
    void update() override;

private:
    float screenHeight_ = 0.0f;
};

} // namespace grove
