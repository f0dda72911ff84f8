/*
 * Composes a small frame-time turn onto the current local rotation each update, so the speed holds
 * at any frame rate.
 */
#include "ui/CharacterGlowRotator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <glm/gtc/quaternion.hpp>

namespace grove {

void CharacterGlowRotator::update() {
    const float degrees = -rotationsPerMinute * world().clock().deltaTime();
    auto& t = transform();
    t.setLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)) * t.localRotation());
}

} // namespace grove
