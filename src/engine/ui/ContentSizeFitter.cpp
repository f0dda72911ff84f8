/*
 * Resizes its rectangle to the content's preferred size on the axes set to PreferredSize, and asks
 * for a layout when enabled or given a new fit.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void ContentSizeFitter::setFit(FitMode horizontal, FitMode vertical) {
    horizontal_ = horizontal;
    vertical_ = vertical;
    rectOf(gameObject()).markLayoutDirty();
}

void ContentSizeFitter::onEnable() {
    rectOf(gameObject()).markLayoutDirty();
}

void ContentSizeFitter::apply() {
    RectTransform& rt = rectOf(gameObject());
    // Both axes are measured before either is resized, so a new width does not affect the height
    // used in this call.
    const glm::vec2 preferred = preferredSizeOf(rt);
    if (horizontal_ == FitMode::PreferredSize && rt.rect().width != preferred.x)
        rt.setSizeWithCurrentAnchors(0, preferred.x);
    if (vertical_ == FitMode::PreferredSize && rt.rect().height != preferred.y)
        rt.setSizeWithCurrentAnchors(1, preferred.y);
}

} // namespace engine::ui
