// A scroll area: content moved inside a clipping viewport by dragging (with inertia) or by a normalised position.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/UIEventTarget.h"

namespace engine::ui {

class RectTransform;

// The content is clamped so that it never leaves a gap inside the viewport (content smaller than the
// viewport sits at its top/left). normalizedPosition: x 0 shows the content's left edge, 1 its right edge;
// y 0 its bottom, 1 its top. Dragging moves the content with the pointer (canvas units); on release it
// keeps the drag velocity, decaying by decelerationRate per second (unscaled time), while inertia is on.
// The viewport (its own object when not set) gets a RectMask, so the content is clipped for drawing and hits.
class ScrollRect : public Behaviour, public UIEventTarget {
public:
    RectTransform* content() const;
    void setContent(RectTransform* content);
    RectTransform* viewport() const;
    void setViewport(RectTransform* viewport);
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;

    glm::vec2 normalizedPosition() const;
    void setNormalizedPosition(glm::vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float x);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float y);
    glm::vec2 velocity() const { return velocity_; }
    void stopMovement() { velocity_ = glm::vec2(0.0f); }
    bool dragging() const { return dragging_; }

    unsigned handledEvents() const override { return DRAG; }

protected:
    void awake() override;
    void lateUpdate() override;
    void onBeginDrag(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void onEndDrag(const PointerEventData& e) override;

private:
    // Content bounds and viewport bounds in the viewport's local space.
    bool bounds(Rect& content, Rect& view) const;
    // Moves the content by a delta in viewport space, clamped; returns the part that was applied.
    glm::vec2 moveContent(glm::vec2 delta);
    glm::vec2 pointerToViewport(glm::vec2 screen) const;

    ComponentHandle<RectTransform> content_;
    ComponentHandle<RectTransform> viewport_;
    glm::vec2 velocity_{0.0f};
    glm::vec2 lastPointer_{0.0f};
    bool dragging_ = false;
};

} // namespace engine::ui
