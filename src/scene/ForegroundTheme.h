// Foreground scenery that sways down at every strike and slides away while the game is in rage or god mode.
#pragma once

#include "scene/EventFollowings.h"
#include "scene/ThemeBase.h"

#include "engine/routine/Routine.h"

#include <glm/glm.hpp>

namespace grove {

class BounceMovementStats;

// Follows OnPlayerHit while enabled; its rest position is taken at its first frame. A hidden scenery does
// not sway.
class ForegroundTheme : public ThemeBase {
public:
    static constexpr float SLIDE_DURATION = 0.5f;

    const BounceMovementStats* bounceMovementStats = nullptr;
    float hiddenYPos = -3.5f;
    bool hideForeground = true;
    glm::vec3 tableInitPos{0.0f};
    bool isTableHidden = false;
    bool isBouncingTable = false;
    float hitT = 0.0f;

    void OnPlayerHit();
    void HideForegroundSprite(float delay = 0.0f) override;
    void ShowForegroundSprite(float delay = 0.0f) override;

protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

private:
    engine::Routine bounceAfter(float delay);
    EventFollowings followings_;
};

} // namespace grove
