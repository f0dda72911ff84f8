/*
 * Creates a vertex array object with its two buffers and records the shared Vertex layout in it,
 * so a later draw only has to bind the array.
 */
#include "engine/gfx/VertexArray.h"

#include "engine/gfx/Vertex.h"

#include <cstddef>
#include <epoxy/gl.h>

namespace engine::gfx {

void bindVertexLayout() {
    glEnableVertexAttribArray(0);
    // With the 24-byte stride, position starts at byte 0, texture coordinates at 12 and colour at
    // 20.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, rgba)));
}

VertexArray::VertexArray() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The index buffer binding is stored in the bound vertex array, so the array must be bound
    // first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    bindVertexLayout();
    glBindVertexArray(0);
}

VertexArray::~VertexArray() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
}

} // namespace engine::gfx
