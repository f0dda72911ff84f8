// Stands in for the rating display in a scene that has none (its HUD could not be built): a rated group's end
// releases the next group at once, so the run goes on without the rating's bonus or its pause.
#pragma once

#include "scene/EventFollowings.h"

#include "engine/core/Behaviour.h"

namespace grove {

class GroupReleaser : public engine::Behaviour {
protected:
    void onEnable() override;
    void onDisable() override;

private:
    EventFollowings followings_;
};

} // namespace grove
