// The ground decoration's hop: once per strike, after the foreground sway's delay, then back to its idle loop.
#pragma once

#include "scene/BackgroundAnimationObject.h"
#include "scene/BounceMovementStats.h"
#include "scene/EventFollowings.h"

#include "engine/core/Behaviour.h"
#include "engine/routine/Routine.h"

#include <string>

namespace grove {

class GroundHop : public engine::Behaviour {
public:
    engine::ComponentHandle<BackgroundAnimationObject> idle;
    std::string hopAnimationKey;
    const BounceMovementStats* bounce = nullptr;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine hop(float delay);
    EventFollowings followings_;
};

} // namespace grove
