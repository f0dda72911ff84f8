/*
 * Uploads indexed triangles to the GPU and keeps on the CPU only the index count and the bounds
 * that drawing and culling need. Both the constructor and quad() go through setGeometry().
 */
#include "engine/gfx/Mesh.h"

#include <algorithm>
#include <cstddef>
#include <epoxy/gl.h>
#include <glm/common.hpp>
#include <stdexcept>

namespace engine::gfx {

// Red goes into the lowest byte and alpha into the highest. Adding 0.5 rounds, so white at alpha
// 0.5 becomes 128 in each byte, 0x80808080.
std::uint32_t packPremultiplied(const glm::vec4& straight) {
    const glm::vec4 c = glm::clamp(straight, 0.0f, 1.0f);
    auto byte = [](float v) { return static_cast<std::uint32_t>(v * 255.0f + 0.5f); };
    return byte(c.r * c.a) | (byte(c.g * c.a) << 8) | (byte(c.b * c.a) << 16) | (byte(c.a) << 24);
}

Mesh::Mesh() = default;

Mesh::Mesh(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices) : Mesh() {
    setGeometry(vertices, indices);
}

Mesh::~Mesh() = default;

Mesh Mesh::quad(glm::vec2 size, glm::vec2 pivot) {
    const float x0 = -pivot.x * size.x, x1 = x0 + size.x;
    const float y0 = -pivot.y * size.y, y1 = y0 + size.y;
    const Vertex v[4] = {{x0, y0, 0, 0, 1}, {x1, y0, 0, 1, 1}, {x1, y1, 0, 1, 0}, {x0, y1, 0, 0, 0}};
    const std::uint32_t i[6] = {0, 1, 2, 0, 2, 3};
    return Mesh(v, i);
}

void Mesh::setGeometry(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices) {
    // The check comes before the first GL call, so a throw leaves buffers, count and bounds as
    // they were.
    if (std::any_of(indices.begin(), indices.end(), [&](std::uint32_t i) { return i >= vertices.size(); }))
        throw std::out_of_range(ERR_INDEX);
    // The element buffer binding belongs to the vertex array, which must be bound before the index
    // upload; the array buffer is bound separately.
    glBindVertexArray(buffers_.vao());
    glBindBuffer(GL_ARRAY_BUFFER, buffers_.vbo());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                 GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
    indexCount_ = indices.size();
    // Starting from the first vertex keeps the origin out of the bounds.
    min_ = max_ = vertices.empty() ? glm::vec3(0.0f) : glm::vec3(vertices[0].x, vertices[0].y, vertices[0].z);
    for (const Vertex& v : vertices) {
        min_ = glm::min(min_, glm::vec3(v.x, v.y, v.z));
        max_ = glm::max(max_, glm::vec3(v.x, v.y, v.z));
    }
}

} // namespace engine::gfx
