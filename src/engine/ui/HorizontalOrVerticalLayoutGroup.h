// Lays children out in a row or a column with spacing; optionally sizes them and spreads spare room.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

// Along the main axis, children keep their own size unless childControl is set for that axis (then they get
// their preferred size, and with childForceExpand, or a flexible LayoutElement, the spare room shared out).
// Across, a controlled child gets its preferred size, or the whole inner size with childForceExpand. The block
// of children is placed in the padded rectangle by childAlignment.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

    bool vertical() const { return vertical_; }
    float spacing() const { return spacing_; }
    void setSpacing(float s);
    bool childControlWidth() const { return control_.x; }
    bool childControlHeight() const { return control_.y; }
    void setChildControlSize(bool width, bool height);
    bool childForceExpandWidth() const { return expand_.x; }
    bool childForceExpandHeight() const { return expand_.y; }
    void setChildForceExpand(bool width, bool height);

    glm::vec2 calculatePreferredSize() const override;
    void arrange() override;

private:
    glm::vec2 childSize(const RectTransform& child) const;

    bool vertical_;
    float spacing_ = 0.0f;
    glm::bvec2 control_{false, false};
    glm::bvec2 expand_{false, false};
    std::vector<glm::vec2> sizes_; // arrange's buffer, kept between passes
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

} // namespace engine::ui
