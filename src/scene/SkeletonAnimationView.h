// The engine's skeleton component seen through the interface the chopper, the scenery and the barrels animate with.
#pragma once

#include "scene/SkeletonView.h"

#include "engine/components/SkeletonAnimation.h"

namespace grove {

// The component advances its own state, so this view never does.
class SkeletonAnimationView : public SkeletonView {
public:
    explicit SkeletonAnimationView(engine::ComponentHandle<engine::SkeletonAnimation> animation)
        : animation_(animation) {}
    engine::skeleton::Skeleton* skeleton() override {
        auto* a = animation_.get();
        return a ? &a->skeleton() : nullptr;
    }
    engine::skeleton::AnimationState* animationState() override {
        auto* a = animation_.get();
        return a ? &a->state() : nullptr;
    }

private:
    engine::ComponentHandle<engine::SkeletonAnimation> animation_;
};

} // namespace grove
