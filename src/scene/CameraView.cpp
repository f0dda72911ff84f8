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
    // Asked every frame (the HUD follows the camera): found in place, no list built.
    return world->findObjectOfType<CameraView>([](const CameraView& c) { return c.isMain && c.enabled(); });
}

} // namespace grove
