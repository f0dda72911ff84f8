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

    // Beyond the designed width: the world box (left, bottom, right, top) that every screen keeps in view, and the
    // room the HUD's screen-bound pieces take outside it, as a share of the canvas's reference side (1080): a band
    // at the top in portrait, a column on each side in landscape. The view is made larger where the box would not
    // fit and moved up or down to hold it, staying within the designed picture's height when it can. An empty box
    // (the default) leaves the designed-width rule alone.
    glm::vec4 playArea{0.0f};
    float portraitTopBand = 0.0f;
    float landscapeSideColumn = 0.0f;
    float artHalfHeight = CameraView::DEFAULT_ORTHOGRAPHIC_SIZE;

    void CalculateOrthoSize();
    // The size and centre height that show playArea on a screen of this aspect, given the designed-width size.
    struct Fit {
        float size;
        float centreY;
    };
    Fit fitPlayArea(float aspect, float designedSize) const;

protected:
    void start() override;
    void update() override;

private:
    float screenHeight_ = 0.0f;
};

} // namespace grove
