// A GL vertex array with its vertex and index buffers, set up for the shared vertex layout.
#pragma once

namespace engine::gfx {

// Owns the three GL names for its lifetime; needs a current GL context when made and destroyed.
class VertexArray {
public:
    VertexArray();
    ~VertexArray();
    VertexArray(const VertexArray&) = delete;
    VertexArray& operator=(const VertexArray&) = delete;

    unsigned vao() const { return vao_; }
    unsigned vbo() const { return vbo_; }
    unsigned ibo() const { return ibo_; }

private:
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ibo_ = 0;
};

// Sets up the shared vertex layout on the currently bound VAO and array buffer.
void bindVertexLayout();

} // namespace engine::gfx
