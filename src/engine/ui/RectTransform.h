// The layout rectangle of a UI object: anchors in its parent's rectangle, a pivot, a position and a size.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

#include <array>
#include <cstdint>
#include <optional>

namespace engine::ui {

class Canvas;

// Every UI object has one, beside its Transform. The rectangle is derived from the parent's rectangle:
//   size = parentSize * (anchorMax - anchorMin) + sizeDelta
//   local position = the anchor reference point in the parent's rectangle + anchoredPosition
// Setters write the Transform's local position (of this object and of its children) at once, so world
// positions read right away are right; layout groups and fitters run once a frame (Canvas::rebuildLayout).
// Moving the Transform directly (a tween of the world position, reparenting) is picked up by the next
// rebuild, which derives anchoredPosition back from the new local position.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(glm::vec2 v);
    void setAnchorMax(glm::vec2 v);
    void setAnchors(glm::vec2 min, glm::vec2 max);
    void setPivot(glm::vec2 v);
    void setAnchoredPosition(glm::vec2 v);
    void setSizeDelta(glm::vec2 v);
    // All four at once (one write of the subtree's positions): what layout groups use.
    void setPlacement(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 anchoredPosition, glm::vec2 sizeDelta);
    // Sets the size along one axis (0 = x, 1 = y) whatever the anchors.
    void setSizeWithCurrentAnchors(int axis, float size);
    void setSize(glm::vec2 size);
    // Stretches to the parent's rectangle with the given insets (left, bottom, right, top).
    void stretch(glm::vec4 insets = glm::vec4(0.0f));

    // The rectangle in local space (around the pivot).
    Rect rect() const;
    // The same for a parent rectangle of that size (walks that already know it skip the parent chain).
    Rect rectFor(glm::vec2 parentSize) const;
    glm::vec2 size() const { return rect().size(); }
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> worldCorners() const;
    // The world-space box around the corners (UI world space is screen pixels, y up).
    Rect worldBounds() const;
    glm::vec2 worldToLocal(glm::vec3 world) const;
    // A screen point in pixels (top-left origin, y down, as SDL reports it) in this rectangle's local space.
    glm::vec2 screenToLocal(glm::vec2 screenPoint) const;
    bool containsScreenPoint(glm::vec2 screenPoint) const { return rect().contains(screenToLocal(screenPoint)); }

    // The parent's RectTransform, or null at a root.
    RectTransform* parentRect() const;
    // The root Canvas of this object's tree (on it or a parent).
    Canvas* canvas() const;

    // Set by a Canvas on its own rectangle: the size comes from the screen, not from the anchors.
    void setDrivenSize(std::optional<glm::vec2> size);
    // Writes local positions of this subtree from the rectangles (used by the layout pass).
    void applyRecursive();
    // Reads back a Transform moved from outside since the last apply; true when something changed.
    bool syncFromTransform();
    void markLayoutDirty();

protected:
    void awake() override;
    void onEnable() override { markLayoutDirty(); }
    void onDisable() override { markLayoutDirty(); }

private:
    void changed();
    void apply();

    glm::vec2 anchorMin_{0.5f}, anchorMax_{0.5f}, pivot_{0.5f};
    glm::vec2 anchoredPosition_{0.0f}, sizeDelta_{100.0f};
    std::optional<glm::vec2> drivenSize_;
    std::uint64_t appliedVersion_ = ~0ull;
    const void* appliedParent_ = nullptr;
};

// The RectTransform of an object, added when it has none.
RectTransform& rectOf(GameObject& object);

} // namespace engine::ui
