// What the scene needs of an animated skeleton on an object: its pose state, animation state and depth flag.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"

#include <memory>

namespace grove {

// The rendering glue's skeleton component derives from this; SkeletonInstance is the plain one that animates
// without drawing (headless scenes, tests). "Animation speed" in the scene is the animation state's timeScale.
class SkeletonView : public engine::Behaviour {
public:
    // Null while no skeleton is loaded.
    virtual engine::skeleton::Skeleton* skeleton() = 0;
    virtual engine::skeleton::AnimationState* animationState() = 0;
};

// Owns one skeleton and its animation state and advances the state every frame by the frame's game time.
class SkeletonInstance : public SkeletonView {
public:
    explicit SkeletonInstance(const std::shared_ptr<const engine::skeleton::SkeletonData>& data);

    engine::skeleton::Skeleton* skeleton() override { return &skeleton_; }
    engine::skeleton::AnimationState* animationState() override { return &state_; }

protected:
    void update() override;

private:
    engine::skeleton::Skeleton skeleton_;
    engine::skeleton::AnimationState state_;
};

} // namespace grove
