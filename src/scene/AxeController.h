// Marks where the axe strikes: its horizontal position is the strike point, moved to each character's offset.
#pragma once

#include "scene/EventFollowings.h"

#include "engine/core/Behaviour.h"
#include "game/GameTypes.h"


namespace grove {

// Follows OnChangeCharacter from its first frame until destroyed; on each change it takes the characterAxeOffset
// of the character manager's current configuration, when that is the announced character's.
class AxeController : public engine::Behaviour {
public:
    // Half-width of the centre window around the axe: a log within it (bounds included) is a centre hit.
    static constexpr float CENTER_HIT_RANGE = 0.3f;
    static bool IsCentralHit(float logX, float axeX);

    void OnChangeCharacter(Character character);
    // Keeps height and depth.
    void ChangeAxeXPos(float xPos);

protected:
    void start() override;
    void onDestroy() override;

private:
    EventFollowings followings_;
};

} // namespace grove
