/*
 * Gives layout groups their shared steps: gathering the children that take part, measuring what an
 * object asks for and writing a child's placement. An object with an enabled group is measured by
 * asking that group, so measuring can descend through nested groups. Changing a setting only marks
 * the layout dirty; the children move when a group arranges them.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void LayoutGroup::setPadding(Padding p) {
    padding_ = p;
    changed();
}

void LayoutGroup::setChildAlignment(TextAnchor a) {
    childAlignment_ = a;
    changed();
}

void LayoutGroup::changed() {
    if (auto* r = gameObject().getComponent<RectTransform>())
        r->markLayoutDirty();
}

const std::vector<RectTransform*>& LayoutGroup::layoutChildren() const {
    std::vector<RectTransform*>& out = children_;
    out.clear();
    for (Transform* child : transform().children()) {
        GameObject& o = child->gameObject();
        if (!o.activeSelf() || o.isDestroying())
            continue;
        if (const auto* e = o.getComponent<LayoutElement>(); e && e->enabled() && e->ignoreLayout())
            continue;
        if (auto* r = o.getComponent<RectTransform>())
            out.push_back(r);
    }
    return out;
}

void LayoutGroup::place(RectTransform& child, float x, float y, glm::vec2 size) const {
    const glm::vec2 pivot = child.pivot();
    // Anchors at (0, 1) measure from the group's top-left with y upwards, so the downward y is
    // negated and the pivot's offset added. A 100 by 40 child with a centred pivot placed at (10,
    // 20) gets position (60, -40).
    child.setPlacement({0, 1}, {0, 1}, {x + pivot.x * size.x, -(y + (1.0f - pivot.y) * size.y)}, size);
}

glm::vec2 preferredSizeOf(const RectTransform& rt) {
    const GameObject& o = rt.gameObject();
    glm::vec2 size = rt.rect().size();
    if (const auto* g = o.getComponent<LayoutGroup>(); g && g->enabled())
        size = g->calculatePreferredSize();
    else
        for (const Graphic* gr : o.getComponents<Graphic>())
            if (gr->enabled())
                if (auto p = gr->preferredSize()) {
                    size = *p;
                    break;
                }
    if (const auto* e = o.getComponent<LayoutElement>(); e && e->enabled()) {
        const glm::vec2 p = e->preferredSize();
        // Each axis is overridden alone: an element of (200, -1) over a 120 by 30 text gives 200
        // by 30.
        if (p.x >= 0)
            size.x = p.x;
        if (p.y >= 0)
            size.y = p.y;
    }
    return size;
}

glm::vec2 flexibleSizeOf(const RectTransform& rt) {
    if (const auto* e = rt.gameObject().getComponent<LayoutElement>(); e && e->enabled())
        return glm::max(e->flexibleSize(), glm::vec2(0.0f));
    return glm::vec2(0.0f);
}

} // namespace engine::ui
