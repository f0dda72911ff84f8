// Scales a fixed-size layout so that it fits its parent's rectangle whole, whatever the canvas's scaling.
#pragma once

#include "engine/core/Behaviour.h"

#include <glm/vec2.hpp>

namespace grove {

// On a RectTransform centred in its parent and sized designSize: from enable on, every frame its uniform scale is
// the largest that keeps designSize inside the parent (never above maxScale), so a screen laid out once for a design
// size reads the same on a tall phone, a tablet or a wide window.
class FitToParent : public engine::Behaviour {
public:
    glm::vec2 designSize{1080.0f, 1920.0f};
    float maxScale = 1.25f;

    // The scale that fits design into parent.
    static float fitScale(glm::vec2 design, glm::vec2 parent, float maxScale);

protected:
    void onEnable() override { fit(); }
    void lateUpdate() override { fit(); }

private:
    void fit();
};

} // namespace grove
