/*
 * Stacks children along a main axis (y when vertical, x otherwise) and aligns them across it.
 * Vectors are indexed by main and cross, so the same code serves rows and columns. Measuring and
 * arranging both start from childSize; arrange then hands out spare room, aligns the block and
 * walks a pen from child to child.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine::ui {

void HorizontalOrVerticalLayoutGroup::setSpacing(float s) {
    spacing_ = s;
    changed();
}

void HorizontalOrVerticalLayoutGroup::setChildControlSize(bool width, bool height) {
    control_ = {width, height};
    changed();
}

void HorizontalOrVerticalLayoutGroup::setChildForceExpand(bool width, bool height) {
    expand_ = {width, height};
    changed();
}

glm::vec2 HorizontalOrVerticalLayoutGroup::childSize(const RectTransform& child) const {
    const glm::vec2 preferred = preferredSizeOf(child);
    // Read from the current rectangle, so an uncontrolled axis keeps whatever size the child has
    // now.
    const glm::vec2 own = child.rect().size();
    return {control_.x ? preferred.x : own.x, control_.y ? preferred.y : own.y};
}

glm::vec2 HorizontalOrVerticalLayoutGroup::calculatePreferredSize() const {
    const int main = vertical_ ? 1 : 0, cross = 1 - main;
    glm::vec2 total(0.0f);
    const auto& children = layoutChildren();
    for (const RectTransform* c : children) {
        const glm::vec2 s = childSize(*c);
        total[main] += s[main];
        total[cross] = std::max(total[cross], s[cross]);
    }
    // Guarded because size() - 1 is unsigned and would wrap to a huge value for an empty group.
    if (children.size() > 1)
        total[main] += spacing_ * static_cast<float>(children.size() - 1);
    const Padding p = padding();
    return total + glm::vec2(p.left + p.right, p.top + p.bottom);
}

void HorizontalOrVerticalLayoutGroup::arrange() {
    const auto& children = layoutChildren();
    if (children.empty())
        return;
    const int main = vertical_ ? 1 : 0, cross = 1 - main;
    const Padding p = padding();
    const glm::vec2 inner = rectOf(gameObject()).rect().size() - glm::vec2(p.left + p.right, p.top + p.bottom);
    // Alignment measured from the top-left, y downwards.
    const glm::vec2 a = anchorFraction(childAlignment());
    const glm::vec2 align(a.x, 1.0f - a.y);

    std::vector<glm::vec2>& sizes = sizes_;
    sizes.clear();
    float used = spacing_ * static_cast<float>(children.size() - 1);
    float flexTotal = 0.0f;
    for (const RectTransform* c : children) {
        sizes.push_back(childSize(*c));
        used += sizes.back()[main];
        flexTotal += flexibleSizeOf(*c)[main];
    }
    const float spare = inner[main] - used;
    // Only a controlled axis receives spare room, and nothing shrinks when it is negative. With 80
    // spare, force expand gives two children 40 each; otherwise flexible sizes 1 and 3 get 20 and
    // 60.
    if (control_[main] && spare > 0.0f) {
        for (std::size_t i = 0; i < children.size(); ++i) {
            const float flex = flexibleSizeOf(*children[i])[main];
            if (expand_[main])
                sizes[i][main] += spare / static_cast<float>(children.size());
            else if (flexTotal > 0.0f)
                sizes[i][main] += spare * flex / flexTotal;
        }
        used = inner[main];
    }
    // Inner 300 with 220 used and centre alignment starts at 40. When the children overflow this
    // is negative, so a centred block sticks out equally at both ends.
    float pen = (inner[main] - used) * align[main];
    for (std::size_t i = 0; i < children.size(); ++i) {
        glm::vec2 s = sizes[i];
        if (control_[cross] && expand_[cross])
            s[cross] = inner[cross];
        glm::vec2 at;
        at[main] = pen;
        at[cross] = (inner[cross] - s[cross]) * align[cross];
        place(*children[i], p.left + at.x, p.top + at.y, s);
        pen += s[main] + spacing_;
    }
}

} // namespace engine::ui
