/*
 * Advances the animation state by the frame's clock delta before applying it, so the skeleton
 * takes this frame's pose.
 */
#include "scene/SkeletonView.h"

#include "engine/core/World.h"

namespace grove {

SkeletonInstance::SkeletonInstance(const std::shared_ptr<const engine::skeleton::SkeletonData>& data)
    : skeleton_(data), state_(data) {}

void SkeletonInstance::update() {
    state_.update(world().clock().deltaTime());
    state_.apply(skeleton_);
}

} // namespace grove
