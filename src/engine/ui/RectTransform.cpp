/*
 * Turns anchors, pivot, anchored position and size delta into a rectangle and a local Transform
 * position. Setters end in changed, which writes the positions of this subtree and marks the
 * canvas's layout dirty. Data also flows back: syncFromTransform takes a position set directly on
 * the Transform and recomputes the anchored position from it. The version and parent noted by
 * apply and sync tell outside changes from this class's own.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <limits>

namespace engine::ui {

void RectTransform::awake() {
    apply();
}

void RectTransform::setAnchorMin(glm::vec2 v) {
    anchorMin_ = v;
    changed();
}
void RectTransform::setAnchorMax(glm::vec2 v) {
    anchorMax_ = v;
    changed();
}
void RectTransform::setAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    changed();
}
void RectTransform::setPivot(glm::vec2 v) {
    pivot_ = v;
    changed();
}
void RectTransform::setAnchoredPosition(glm::vec2 v) {
    anchoredPosition_ = v;
    changed();
}
void RectTransform::setSizeDelta(glm::vec2 v) {
    sizeDelta_ = v;
    changed();
}

void RectTransform::setPlacement(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 anchoredPosition,
                                 glm::vec2 sizeDelta) {
    // Layout groups place their children through this when they arrange, so equal values must stop
    // here or a settled layout would mark itself dirty again.
    if (anchorMin == anchorMin_ && anchorMax == anchorMax_ && anchoredPosition == anchoredPosition_ &&
        sizeDelta == sizeDelta_)
        return;
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
    changed();
}

void RectTransform::setSizeWithCurrentAnchors(int axis, float size) {
    const RectTransform* p = parentRect();
    const float parentSize = p ? p->rect().size()[axis] : 0.0f;
    // The anchors already contribute a share of the parent: for a 400 wide parent with anchors
    // 0.25 and 0.75, a size of 300 needs a delta of 100.
    sizeDelta_[axis] = size - parentSize * (anchorMax_[axis] - anchorMin_[axis]);
    changed();
}

void RectTransform::setSize(glm::vec2 size) {
    const RectTransform* p = parentRect();
    const glm::vec2 parentSize = p ? p->rect().size() : glm::vec2(0.0f);
    sizeDelta_ = size - parentSize * (anchorMax_ - anchorMin_);
    changed();
}

void RectTransform::stretch(glm::vec4 insets) {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    // With a centred pivot the offsets split evenly; any pivot works through the same formula.
    sizeDelta_ = {-(insets.x + insets.z), -(insets.y + insets.w)};
    // Insets are left, bottom, right, top. Left 10 and right 30 with a centred pivot give a width
    // delta of -40 and a position of -10, which leaves gaps of 10 and 30.
    anchoredPosition_ = {insets.x * (1.0f - pivot_.x) - insets.z * pivot_.x,
                         insets.y * (1.0f - pivot_.y) - insets.w * pivot_.y};
    changed();
}

RectTransform* RectTransform::parentRect() const {
    const Transform* p = transform().parent();
    return p ? p->gameObject().getComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    // The top-most one: a canvas nested in another is laid out and drawn as part of it.
    Canvas* found = nullptr;
    // The walk doesn't stop at the first hit, so a canvas higher up replaces the one found before.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().getComponent<Canvas>())
            found = c;
    return found;
}

Rect RectTransform::rect() const {
    // A driven size ignores the parent, so the climb through the ancestors ends here. Otherwise
    // the parent's size is computed afresh on each call, not cached.
    if (drivenSize_)
        return rectFor(glm::vec2(0.0f));
    const RectTransform* p = parentRect();
    return rectFor(p ? p->rect().size() : glm::vec2(0.0f));
}

Rect RectTransform::rectFor(glm::vec2 parentSize) const {
    const glm::vec2 size = drivenSize_ ? *drivenSize_ : parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    // The local origin is the pivot: a 100 wide rectangle with pivot 0.25 starts at x = -25.
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

std::array<glm::vec3, 4> RectTransform::worldCorners() const {
    const Rect r = rect();
    const glm::mat4 m = transform().localToWorldMatrix();
    auto w = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {w(r.x, r.y), w(r.x, r.y + r.height), w(r.x + r.width, r.y + r.height), w(r.x + r.width, r.y)};
}

Rect RectTransform::worldBounds() const {
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const glm::vec3& c : worldCorners()) {
        lo = glm::min(lo, glm::vec2(c));
        hi = glm::max(hi, glm::vec2(c));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec2 RectTransform::worldToLocal(glm::vec3 world) const {
    return glm::vec2(transform().inverseTransformPoint(world));
}

glm::vec2 RectTransform::screenToLocal(glm::vec2 screenPoint) const {
    const Canvas* c = canvas();
    const float height = c ? static_cast<float>(c->screenSize().y) : 0.0f;
    // Screen y runs down from the top and world y up: 100 on a 1080 high canvas becomes 980.
    return worldToLocal({screenPoint.x, height - screenPoint.y, 0.0f});
}

void RectTransform::setDrivenSize(std::optional<glm::vec2> size) {
    if (drivenSize_ == size)
        return;
    drivenSize_ = size;
    changed();
}

void RectTransform::apply() {
    Transform& t = transform();
    if (!drivenSize_) {
        const RectTransform* p = parentRect();
        glm::vec2 local = anchoredPosition_;
        if (p) {
            const Rect pr = p->rect();
            const glm::vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
            // The anchor point is measured from the parent's own pivot: in a 200 wide parent with
            // a centred pivot, anchor 1 lies at 100, and an anchored x of -10 gives 90.
            local += pr.min() + pr.size() * anchor;
        }
        const glm::vec3 old = t.localPosition();
        if (old.x != local.x || old.y != local.y)
            t.setLocalPosition({local.x, local.y, old.z});
    }
    // Noted after the write, so the next sync doesn't mistake it for a move from outside.
    appliedVersion_ = t.version();
    appliedParent_ = t.parent();
}

void RectTransform::applyRecursive() {
    apply();
    // Inactive children are included; a child without a RectTransform ends its branch.
    for (Transform* child : transform().children())
        if (auto* r = child->gameObject().getComponent<RectTransform>())
            r->applyRecursive();
}

bool RectTransform::syncFromTransform() {
    const Transform& t = transform();
    if (t.version() == appliedVersion_ && t.parent() == appliedParent_)
        return false;
    bool moved = t.parent() != appliedParent_;
    if (!drivenSize_) {
        const RectTransform* p = parentRect();
        // Undoes apply's sum: a local x of 90 minus the anchor point's 100 gives back -10.
        glm::vec2 local(t.localPosition());
        if (p) {
            const Rect pr = p->rect();
            local -= pr.min() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
        }
        // A scale or rotation tween bumps the version every frame without moving anything: no layout for that.
        if (glm::any(glm::greaterThan(glm::abs(local - anchoredPosition_), glm::vec2(1e-4f))))
            moved = true;
        anchoredPosition_ = local;
    }
    appliedVersion_ = t.version();
    appliedParent_ = t.parent();
    return moved;
}

void RectTransform::changed() {
    applyRecursive();
    markLayoutDirty();
}

void RectTransform::markLayoutDirty() {
    if (Canvas* c = canvas())
        c->markLayoutDirty();
}

RectTransform& rectOf(GameObject& object) {
    if (auto* r = object.getComponent<RectTransform>())
        return *r;
    return object.addComponent<RectTransform>();
}

} // namespace engine::ui
