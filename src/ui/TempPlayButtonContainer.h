// A stand-alone play button that comes back after every game over; kept for scenes without a title screen.
#pragma once

#include "scene/EventFollowings.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"

namespace grove {

// From its start until it is destroyed it follows OnGameOver: SHOW_DELAY seconds of game time after each game over
// it shows playButton. The play scene does not place one: the landing screen's play button serves.
class TempPlayButtonContainer : public engine::Behaviour {
public:
    static constexpr float SHOW_DELAY = 0.5f;

    engine::ObjectHandle playButton;

    // Hides the button and raises OnGameStart.
    void OnPlayButtonClick();

protected:
    void start() override;
    void onDestroy() override;

private:
    engine::Routine ShowAfterDelay();

    EventFollowings followings_;
};

} // namespace grove
