/*
 * Reads a camera's position from its object and finds the main camera by scanning the current
 * world, passing over disabled ones.
 */
#include "scene/CameraView.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace grove {

glm::vec3 CameraView::position() const {
    return transform().position();
}

CameraView* CameraView::main() {
    auto* world = engine::World::current();
    if (!world)
        return nullptr;
    for (auto* c : world->findObjectsOfType<CameraView>())
        if (c->isMain && c->enabled())
            return c;
    return nullptr;
}

} // namespace grove
