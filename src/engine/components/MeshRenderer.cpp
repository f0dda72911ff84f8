/*
 * Packs the component's fields into one MeshDraw per submit, or submits nothing without a mesh.
 */
#include "engine/components/MeshRenderer.h"

namespace engine {

void MeshRenderer::submit(gfx::Renderer& renderer, const glm::mat4& world) {
    if (!mesh)
        return;
    gfx::MeshDraw d;
    d.mesh = mesh;
    d.material = material;
    d.world = world;
    d.color = color;
    d.order = drawOrder();
    renderer.submit(d);
}

} // namespace engine
