/*
 * Moves a content rectangle within a viewport by dragging, by inertia after release, or to a
 * normalised position. All three go through moveContent(), which compares both rectangles in the
 * viewport's local space, clamps the move and writes the content's anchored position. Dragging
 * builds up a velocity from the movement really applied, and lateUpdate() spends it once the drag
 * is over. If the content or viewport is missing, nothing moves.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// A viewport set before awake is kept; otherwise the component's own object serves as one.
void ScrollRect::awake() {
    if (!viewport_.get())
        setViewport(&rectOf(gameObject()));
}

RectTransform* ScrollRect::content() const {
    return content_.get();
}

void ScrollRect::setContent(RectTransform* c) {
    content_ = c ? handleOf(*c) : ComponentHandle<RectTransform>{};
}

RectTransform* ScrollRect::viewport() const {
    return viewport_.get();
}

void ScrollRect::setViewport(RectTransform* v) {
    viewport_ = v ? handleOf(*v) : ComponentHandle<RectTransform>{};
    if (v && !v->gameObject().getComponent<RectMask>())
        v->gameObject().addComponent<RectMask>();
}

bool ScrollRect::bounds(Rect& content, Rect& view) const {
    const RectTransform* c = content_.get();
    const RectTransform* v = viewport_.get();
    if (!c || !v)
        return false;
    view = v->rect();
    // The limits start inverted so that the first corner replaces them. Taking all four corners
    // gives a correct box for scaled or rotated content too.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& w : c->worldCorners()) {
        const glm::vec2 p = v->worldToLocal(w);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    content = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

glm::vec2 ScrollRect::normalizedPosition() const {
    Rect c, v;
    if (!bounds(c, v))
        return glm::vec2(0.0f);
    glm::vec2 n(0.0f);
    for (int a = 0; a < 2; ++a) {
        // The hidden length along this axis. Content from -150 to 150 in a view from -50 to 50 has
        // a range of 200 and a position of (-50 + 150) / 200 = 0.5.
        const float range = c.size()[a] - v.size()[a];
        // Content no bigger than the view: at its start (left, or top).
        n[a] = range <= 0.0f ? (a == 0 ? 0.0f : 1.0f) : (v.min()[a] - c.min()[a]) / range;
    }
    return n;
}

void ScrollRect::setNormalizedPosition(glm::vec2 p) {
    Rect c, v;
    if (!bounds(c, v))
        return;
    glm::vec2 delta(0.0f);
    for (int a = 0; a < 2; ++a) {
        const float range = c.size()[a] - v.size()[a];
        if (range <= 0.0f)
            continue;
        // The inverse of normalizedPosition(): with the view's minimum at -50 and a range of 200,
        // position 1 wants the content's minimum at -250, which brings the top edges together.
        const float wantMin = v.min()[a] - std::clamp(p[a], 0.0f, 1.0f) * range;
        delta[a] = wantMin - c.min()[a];
    }
    moveContent(delta);
    // Leftover inertia would otherwise carry the content away from the position just set.
    velocity_ = glm::vec2(0.0f);
}

void ScrollRect::setHorizontalNormalizedPosition(float x) {
    setNormalizedPosition({x, normalizedPosition().y});
}

void ScrollRect::setVerticalNormalizedPosition(float y) {
    setNormalizedPosition({normalizedPosition().x, y});
}

glm::vec2 ScrollRect::moveContent(glm::vec2 delta) {
    Rect c, v;
    RectTransform* content = content_.get();
    if (!content || !bounds(c, v))
        return glm::vec2(0.0f);
    // A locked axis gets no delta but still passes through the clamp below, so content out of
    // bounds there is brought back.
    if (!horizontal)
        delta.x = 0.0f;
    if (!vertical)
        delta.y = 0.0f;
    glm::vec2 applied(0.0f);
    for (int a = 0; a < 2; ++a) {
        const float range = c.size()[a] - v.size()[a];
        float target = c.min()[a] + delta[a];
        if (range <= 0.0f)
            // Smaller content rests at the start: left edges or top edges together.
            target = a == 0 ? v.min().x : v.max().y - c.size().y;
        else
            target = std::clamp(target, v.min()[a] - range, v.min()[a]);
        applied[a] = target - c.min()[a];
    }
    if (applied == glm::vec2(0.0f))
        return applied;
    // Viewport space to the content parent's space (both are usually unscaled children of one canvas).
    const RectTransform* view = viewport_.get();
    // Converting two points and subtracting them cancels the translation, leaving the move as a
    // vector in the parent's space, where anchoredPosition is measured.
    const glm::vec3 w0 = view->transform().transformPoint({0, 0, 0});
    const glm::vec3 w1 = view->transform().transformPoint({applied, 0});
    const Transform* parent = content->transform().parent();
    const glm::vec3 l0 = parent ? parent->inverseTransformPoint(w0) : w0;
    const glm::vec3 l1 = parent ? parent->inverseTransformPoint(w1) : w1;
    content->setAnchoredPosition(content->anchoredPosition() + glm::vec2(l1 - l0));
    return applied;
}

glm::vec2 ScrollRect::pointerToViewport(glm::vec2 screen) const {
    const RectTransform* v = viewport_.get();
    return v ? v->screenToLocal(screen) : screen;
}

void ScrollRect::onBeginDrag(const PointerEventData& e) {
    dragging_ = true;
    velocity_ = glm::vec2(0.0f);
    lastPointer_ = pointerToViewport(e.position);
}

void ScrollRect::onDrag(const PointerEventData& e) {
    const glm::vec2 p = pointerToViewport(e.position);
    const glm::vec2 moved = moveContent(p - lastPointer_);
    // Follows the pointer even while an edge holds the content, so that turning back moves it at
    // once.
    lastPointer_ = p;
    // Each event blends half of the new speed in, which smooths jitter: 10 units in 0.02 s is 500
    // per second, so from rest the velocity goes to 250, then 375. A zero frame time is skipped to
    // avoid dividing by it.
    const float dt = world().clock().unscaledDeltaTime();
    if (dt > 0.0f)
        velocity_ = glm::mix(velocity_, moved / dt, 0.5f);
}

void ScrollRect::onEndDrag(const PointerEventData&) {
    dragging_ = false;
    if (!inertia)
        velocity_ = glm::vec2(0.0f);
}

void ScrollRect::lateUpdate() {
    if (dragging_ || velocity_ == glm::vec2(0.0f))
        return;
    const float dt = world().clock().unscaledDeltaTime();
    const glm::vec2 moved = moveContent(velocity_ * dt);
    // The power makes the decay independent of frame rate: at 0.135, a speed of 1000 is 135 after
    // one second, however many frames that took.
    velocity_ *= std::pow(decelerationRate, dt);
    for (int a = 0; a < 2; ++a)
        // Stopped by an edge, or too slow to see.
        if (std::abs(velocity_[a]) < 1.0f || std::abs(moved[a]) < std::abs(velocity_[a] * dt) * 0.5f)
            velocity_[a] = 0.0f;
}

} // namespace engine::ui
