// Draws a mesh with a material at its object's transform (the material's main texture may be swapped at run time).
#pragma once

#include "engine/components/Drawable.h"

namespace engine {

class MeshRenderer : public Drawable {
public:
    MeshRenderer() = default;
    MeshRenderer(const gfx::Mesh* mesh, gfx::Material* material) : mesh(mesh), material(material) {}

    // Neither is owned; both must outlive every frame that draws them. No mesh draws nothing.
    const gfx::Mesh* mesh = nullptr;
    gfx::Material* material = nullptr;
    glm::vec4 color{1.0f};

    void submit(gfx::Renderer& renderer, const glm::mat4& world) override;
};

} // namespace engine
