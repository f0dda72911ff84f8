// Nine-slice geometry: a panel sprite stretched to any size with its borders kept at their own size.
#pragma once

#include "engine/gfx/Sprite.h"
#include "engine/gfx/Vertex.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace engine::gfx {

struct SlicedGeometry {
    std::vector<Vertex> vertices; // local space around the sprite's pivot
    std::vector<std::uint32_t> indices;
};

// borders: left, bottom, right, top in the sprite's world units (an atlas slice divided by pixelsPerUnit).
// When size is smaller than two opposite borders, both shrink in proportion so they never overlap.
SlicedGeometry slicedGeometry(const Sprite& sprite, glm::vec4 borders, glm::vec2 size, glm::vec4 color = glm::vec4(1));

} // namespace engine::gfx
