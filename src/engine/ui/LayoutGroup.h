// The base of layout groups: they size and place their active children inside their padded rectangle.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

#include <vector>

namespace engine::ui {

class RectTransform;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Groups run in the canvas's layout pass: first every object's preferred size is found bottom-up (a group's is
// what its children need plus padding and spacing), content size fitters size their objects, then groups
// arrange their children top-down. A child arranged by a group has its anchors and pivot-relative position
// set by the group (anchors at the top-left corner of the group).
class LayoutGroup : public Component {
public:
    Padding padding() const { return padding_; }
    void setPadding(Padding p);
    TextAnchor childAlignment() const { return childAlignment_; }
    void setChildAlignment(TextAnchor a);

    // What the children need, with padding (valid during and after a layout pass).
    virtual glm::vec2 calculatePreferredSize() const = 0;
    // Sizes and places the children in the current rectangle.
    virtual void arrange() = 0;

    // Active children that take part (not ignoring layout), in sibling order. The list is this group's own
    // buffer, reused by the next call on this group (the layout pass runs every frame a canvas is dirty, so it
    // must not allocate); a group's arrange only asks its children's groups, never itself, while holding it.
    const std::vector<RectTransform*>& layoutChildren() const;

protected:
    void onEnable() override { changed(); }
    void onDisable() override { changed(); }
    void changed();
    // Places a child's rectangle with its top-left corner at (x, y) from the group's top-left, y downwards.
    void place(RectTransform& child, float x, float y, glm::vec2 size) const;

private:
    Padding padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    mutable std::vector<RectTransform*> children_;
};

// The preferred size of an object for layout: a LayoutElement's, else its group's, else its graphic's,
// else its current rectangle size.
glm::vec2 preferredSizeOf(const RectTransform& rt);
glm::vec2 flexibleSizeOf(const RectTransform& rt);

} // namespace engine::ui
