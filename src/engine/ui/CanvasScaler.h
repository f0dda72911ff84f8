// Scales a canvas with the screen: a reference resolution and how far to match its width or its height.
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine::ui {

// scaleFactor = 2 ^ lerp(log2(screen.x / ref.x), log2(screen.y / ref.y), match): match 0 keeps the
// reference width across the screen, 1 keeps the reference height, values between blend in log space.
// Screens switch both values with the orientation.
class CanvasScaler : public Component {
public:
    glm::vec2 referenceResolution() const { return referenceResolution_; }
    void setReferenceResolution(glm::vec2 r);
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float m);

    float scaleFactorFor(glm::ivec2 screen) const;

private:
    void changed();

    glm::vec2 referenceResolution_{1080.0f, 1920.0f};
    float match_ = 0.0f;
};

} // namespace engine::ui
