// The one vertex layout shared by sprites, meshes and text: position, texture coordinate, premultiplied colour.
#pragma once

#include <cstdint>
#include <glm/vec4.hpp>

namespace engine::gfx {

struct Vertex {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
    std::uint32_t rgba = 0xffffffffu; // premultiplied, bytes r,g,b,a in memory order
};
static_assert(sizeof(Vertex) == 24);

// Packs a straight-alpha colour as premultiplied bytes, clamping each channel to 0..1.
std::uint32_t packPremultiplied(const glm::vec4& straight);

} // namespace engine::gfx
