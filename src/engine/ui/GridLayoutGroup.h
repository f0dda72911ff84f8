// Lays children out in a grid of equal cells, filling rows or columns first, with a fixed column or row count if asked.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
enum class GridAxis { Horizontal, Vertical };

// Cells start at the upper left. Flexible fits as many columns as the width allows.
class GridLayoutGroup : public LayoutGroup {
public:
    glm::vec2 cellSize() const { return cellSize_; }
    void setCellSize(glm::vec2 s);
    glm::vec2 spacing() const { return spacing_; }
    void setSpacing(glm::vec2 s);
    GridAxis startAxis() const { return startAxis_; }
    void setStartAxis(GridAxis a);
    GridConstraint constraint() const { return constraint_; }
    int constraintCount() const { return constraintCount_; }
    void setConstraint(GridConstraint c, int count = 1);

    // Columns and rows for n children in the current rectangle.
    glm::ivec2 gridSize(int n) const;
    glm::vec2 calculatePreferredSize() const override;
    void arrange() override;

private:
    glm::vec2 cellSize_{100.0f};
    glm::vec2 spacing_{0.0f};
    GridAxis startAxis_ = GridAxis::Horizontal;
    GridConstraint constraint_ = GridConstraint::Flexible;
    int constraintCount_ = 1;
};

} // namespace engine::ui
