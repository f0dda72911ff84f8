/*
 * Keeps an object's layout overrides and, on each setter call, marks the layout dirty through its
 * RectTransform; without that component the values are stored but nothing is marked.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void LayoutElement::setPreferredSize(glm::vec2 s) {
    preferred_ = s;
    changed();
}
void LayoutElement::setFlexibleSize(glm::vec2 f) {
    flexible_ = f;
    changed();
}
void LayoutElement::setIgnoreLayout(bool on) {
    ignoreLayout_ = on;
    changed();
}
void LayoutElement::changed() {
    if (auto* r = gameObject().getComponent<RectTransform>())
        r->markLayoutDirty();
}

} // namespace engine::ui
