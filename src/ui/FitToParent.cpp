/*
 * Takes the smaller of the width and height ratios, capped by maxScale, so neither side overflows
 * the parent.
 */
#include "ui/FitToParent.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace grove {

float FitToParent::fitScale(glm::vec2 design, glm::vec2 parent, float maxScale) {
    if (design.x <= 0.0f || design.y <= 0.0f || parent.x <= 0.0f || parent.y <= 0.0f)
        return 1.0f;
    // A 1080 x 1920 design in a 1080 x 2400 parent has ratios 1 and 1.25, so it keeps scale 1.
    return std::min({parent.x / design.x, parent.y / design.y, maxScale});
}

void FitToParent::fit() {
    auto* rt = gameObject().getComponent<engine::ui::RectTransform>();
    auto* parent = rt ? rt->parentRect() : nullptr;
    if (!parent)
        return;
    const float s = fitScale(designSize, parent->size(), maxScale);
    if (transform().localScale().x != s)
        transform().setLocalScale(glm::vec3(s, s, 1.0f));
}

} // namespace grove
