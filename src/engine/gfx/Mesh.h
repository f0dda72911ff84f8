// Textured triangles in GPU buffers; a skeleton or a chopped log can replace the geometry every frame.
#pragma once

#include "engine/gfx/Vertex.h"
#include "engine/gfx/VertexArray.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <vector>

namespace engine::gfx {

class Mesh {
public:
    static constexpr const char* ERR_INDEX = "Mesh index out of range";

    Mesh();
    Mesh(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // A width x height rectangle around pivot (0..1, (0,0) bottom-left), uv (0,0) at its top-left.
    static Mesh quad(glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f});

    // Replaces the geometry; throws ERR_INDEX (keeping the old geometry) if an index has no vertex.
    void setGeometry(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices);

    unsigned vao() const { return buffers_.vao(); }
    std::size_t indexCount() const { return indexCount_; }
    // Local-space bounds, for culling.
    glm::vec3 boundsMin() const { return min_; }
    glm::vec3 boundsMax() const { return max_; }

private:
    VertexArray buffers_;
    std::size_t indexCount_ = 0;
    glm::vec3 min_{0.0f};
    glm::vec3 max_{0.0f};
};

} // namespace engine::gfx
