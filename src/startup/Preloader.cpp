/*
 * Turns the object by elapsed game time, so the frame rate does not change the speed: a frame of
 * 1/60 s turns it by -6 degrees.
 */
#include "startup/Preloader.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace grove {

void Preloader::update() {
    transform().rotate({0.0f, 0.0f, 1.0f}, ROTATION_SPEED * world().clock().deltaTime());
}

} // namespace grove
