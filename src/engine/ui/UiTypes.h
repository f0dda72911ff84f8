// Small value types shared by the canvas classes: rectangles, the UI layer, alignment and directions.
#pragma once

#include <glm/glm.hpp>

namespace engine::ui {

// Object layer of every UI draw: world cameras leave this bit out of their culling mask, the UI camera sees only it.
inline constexpr int UI_LAYER = 5;
// Sorting layer the UI submits to; added on top of the renderer's layers by the UI pass.
inline constexpr const char* UI_SORTING_LAYER = "UI";

// An axis-aligned rectangle: x, y of its bottom-left corner, then its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

// Where children or text sit inside a rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// 0, 0.5 or 1 along x (left to right) and y (bottom to top) for an anchor.
inline glm::vec2 anchorFraction(TextAnchor a) {
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

enum class MoveDirection { Left, Up, Right, Down };

inline glm::vec2 directionVector(MoveDirection d) {
    switch (d) {
    case MoveDirection::Left:
        return {-1, 0};
    case MoveDirection::Up:
        return {0, 1};
    case MoveDirection::Right:
        return {1, 0};
    case MoveDirection::Down:
        return {0, -1};
    }
    return {0, 0};
}

} // namespace engine::ui
