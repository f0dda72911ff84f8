/*
 * Turns a screen size into pixels per canvas unit, with both inputs of the logarithms held at 1 or
 * more, and marks the canvas beside it dirty when a setting is written.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void CanvasScaler::setReferenceResolution(glm::vec2 r) {
    referenceResolution_ = glm::max(r, glm::vec2(1.0f));
    changed();
}

void CanvasScaler::setMatchWidthOrHeight(float m) {
    match_ = std::clamp(m, 0.0f, 1.0f);
    changed();
}

void CanvasScaler::changed() {
    if (auto* c = gameObject().getComponent<Canvas>())
        c->markLayoutDirty();
}

float CanvasScaler::scaleFactorFor(glm::ivec2 screen) const {
    const float w = std::log2(static_cast<float>(std::max(1, screen.x)) / referenceResolution_.x);
    const float h = std::log2(static_cast<float>(std::max(1, screen.y)) / referenceResolution_.y);
    // For 2160 x 1920 against 1080 x 1920, w is 1 and h is 0, so match 0.5 gives 2^0.5, about
    // 1.41.
    return std::exp2(w + (h - w) * match_);
}

} // namespace engine::ui
