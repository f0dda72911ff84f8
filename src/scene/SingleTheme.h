// A scenery whose table hops with every strike, by the struck log's intensity.
#pragma once

#include "scene/EventFollowings.h"
#include "scene/ThemeBase.h"

#include "engine/core/Handle.h"

#include <glm/glm.hpp>

namespace grove {

class BounceMovementStats;

// Follows OnPlayerHit while enabled; with a table image every strike hops that image from its position at the first
// frame. A scenery without a table image has nothing to hop and keeps the origin as its rest position.
class SingleTheme : public ThemeBase {
public:
    const BounceMovementStats* bounceMovementStats = nullptr;
    engine::ObjectHandle tableImage;
    glm::vec3 tableInitPos{0.0f};
    bool isBouncingTable = false;
    float hitT = 0.0f;

    void OnPlayerHit();

protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

private:
    EventFollowings followings_;
};

} // namespace grove
