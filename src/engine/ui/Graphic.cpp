/*
 * Marks the object's layout dirty when a graphic is enabled, disabled or reports changed content,
 * and does nothing without a RectTransform.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform& Graphic::rectTransform() const {
    return rectOf(gameObject());
}

void Graphic::onEnable() {
    layoutChanged();
}

void Graphic::onDisable() {
    layoutChanged();
}

void Graphic::layoutChanged() const {
    if (auto* r = gameObject().getComponent<RectTransform>())
        r->markLayoutDirty();
}

} // namespace engine::ui
