/*
 * Places children in equal cells and reports the size the grid needs. Measuring and placing both
 * take their column and row counts from gridSize, so they agree for the same children and
 * rectangle. In Flexible mode those counts depend on the current width, so the preferred size does
 * too.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void GridLayoutGroup::setCellSize(glm::vec2 s) {
    cellSize_ = s;
    changed();
}
void GridLayoutGroup::setSpacing(glm::vec2 s) {
    spacing_ = s;
    changed();
}
void GridLayoutGroup::setStartAxis(GridAxis a) {
    startAxis_ = a;
    changed();
}
void GridLayoutGroup::setConstraint(GridConstraint c, int count) {
    constraint_ = c;
    // Kept at 1 or more because gridSize divides by it.
    constraintCount_ = std::max(1, count);
    changed();
}

glm::ivec2 GridLayoutGroup::gridSize(int n) const {
    // An empty group measures as if it had one child, which also keeps the clamp range below
    // valid.
    n = std::max(n, 1);
    auto ceilDiv = [](int a, int b) { return (a + b - 1) / b; };
    switch (constraint_) {
    case GridConstraint::FixedColumnCount:
        return {constraintCount_, ceilDiv(n, constraintCount_)};
    case GridConstraint::FixedRowCount:
        return {ceilDiv(n, constraintCount_), constraintCount_};
    case GridConstraint::Flexible:
        break;
    }
    const Padding p = padding();
    const float width = rectOf(gameObject()).rect().width - p.left - p.right;
    // Adding one spacing to the width makes up for the gap the last column lacks: width 320, cells
    // of 100 and spacing 10 give 330 / 110 = 3 columns. The 0.001 keeps an exact fit from rounding
    // down.
    const int cols =
        std::clamp(static_cast<int>(std::floor((width + spacing_.x) / (cellSize_.x + spacing_.x) + 0.001f)), 1, n);
    return {cols, ceilDiv(n, cols)};
}

glm::vec2 GridLayoutGroup::calculatePreferredSize() const {
    const glm::vec2 g(gridSize(static_cast<int>(layoutChildren().size())));
    const Padding p = padding();
    return {p.left + p.right + cellSize_.x * g.x + spacing_.x * (g.x - 1.0f),
            p.top + p.bottom + cellSize_.y * g.y + spacing_.y * (g.y - 1.0f)};
}

void GridLayoutGroup::arrange() {
    const auto& children = layoutChildren();
    if (children.empty())
        return;
    const int n = static_cast<int>(children.size());
    const glm::ivec2 g = gridSize(n);
    const glm::vec2 gf(g);
    const Padding p = padding();
    const glm::vec2 inner = rectOf(gameObject()).rect().size() - glm::vec2(p.left + p.right, p.top + p.bottom);
    const glm::vec2 block(cellSize_.x * gf.x + spacing_.x * (gf.x - 1.0f),
                          cellSize_.y * gf.y + spacing_.y * (gf.y - 1.0f));
    const glm::vec2 a = anchorFraction(childAlignment());
    // Flipped in y because place takes its offsets from the top.
    const glm::vec2 start((inner.x - block.x) * a.x, (inner.y - block.y) * (1.0f - a.y));
    for (int i = 0; i < n; ++i) {
        // With 3 columns and 2 rows, child 4 lands in column 1, row 1 when filling horizontally,
        // but in column 2, row 0 when filling vertically.
        const int col = startAxis_ == GridAxis::Horizontal ? i % g.x : i / g.y;
        const int row = startAxis_ == GridAxis::Horizontal ? i / g.x : i % g.y;
        place(*children[static_cast<std::size_t>(i)],
              p.left + start.x + static_cast<float>(col) * (cellSize_.x + spacing_.x),
              p.top + start.y + static_cast<float>(row) * (cellSize_.y + spacing_.y), cellSize_);
    }
}

} // namespace engine::ui
