/*
 * Cuts a sprite into a 3 by 3 grid of quads over 16 shared vertices. Texture cuts use the full
 * borders while position cuts use the fitted ones, so a panel too small for its borders squeezes
 * their art instead of cropping it.
 */
#include "engine/gfx/SlicedSprite.h"

#include <algorithm>
#include <glm/common.hpp>

namespace engine::gfx {

SlicedGeometry slicedGeometry(const Sprite& sprite, glm::vec4 borders, glm::vec2 size, glm::vec4 color) {
    borders = glm::max(borders, glm::vec4(0.0f));
    // Keeps the divisions below from dividing by zero for an empty sprite.
    const glm::vec2 src = glm::max(sprite.size, glm::vec2(1e-6f));
    // Texture coordinates of the cuts come from the borders as fractions of the sprite's own size.
    const float uCut[4] = {sprite.uv.x, sprite.uv.x + (sprite.uv.z - sprite.uv.x) * borders.x / src.x,
                           sprite.uv.z - (sprite.uv.z - sprite.uv.x) * borders.z / src.x, sprite.uv.z};
    // Starts at uv.w, the bottom edge, because rows are built upwards in y.
    const float vCut[4] = {sprite.uv.w, sprite.uv.w + (sprite.uv.y - sprite.uv.w) * borders.y / src.y,
                           sprite.uv.y - (sprite.uv.y - sprite.uv.w) * borders.w / src.y, sprite.uv.y};
    // Borders of 2 and 2 in a width of 3 give 0.75, so each shrinks to 1.5 and the inner cuts
    // meet.
    const float fitX = std::min(1.0f, borders.x + borders.z > 0 ? size.x / (borders.x + borders.z) : 1.0f);
    const float fitY = std::min(1.0f, borders.y + borders.w > 0 ? size.y / (borders.y + borders.w) : 1.0f);
    const float x0 = -sprite.pivot.x * size.x, y0 = -sprite.pivot.y * size.y;
    const float xCut[4] = {x0, x0 + borders.x * fitX, x0 + size.x - borders.z * fitX, x0 + size.x};
    const float yCut[4] = {y0, y0 + borders.y * fitY, y0 + size.y - borders.w * fitY, y0 + size.y};

    SlicedGeometry g;
    const std::uint32_t rgba = packPremultiplied(color);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            g.vertices.push_back({xCut[col], yCut[row], 0.0f, uCut[col], vCut[row], rgba});
    for (std::uint32_t row = 0; row < 3; ++row)
        for (std::uint32_t col = 0; col < 3; ++col) {
            // Row 1, column 2 gives 6, hence triangles 6, 7, 11 and 6, 11, 10.
            const std::uint32_t a = row * 4 + col;
            for (std::uint32_t i : {a, a + 1, a + 5, a, a + 5, a + 4})
                g.indices.push_back(i);
        }
    return g;
}

} // namespace engine::gfx
