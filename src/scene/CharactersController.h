// The chopper figures of the current character: a normal-mode and a rage-mode figure, swapped with the mode.
#pragma once

#include "scene/EventFollowings.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/GameTypes.h"

namespace grove {

class Player;

// Follows OnChangeCharacter and OnGameplayModeChange from its first frame until destroyed. The figures are its
// children, built from the character manager's current configuration; exactly one is shown.
class CharactersController : public engine::Behaviour {
public:
    static constexpr float BACK_TO_NORMAL_DELAY = 0.5f;

    GameMode currentMode = GameMode::Normal;
    engine::ObjectHandle currentNormalMode;
    engine::ObjectHandle currentRageMode;

    void OnChangeCharacter(Character character);
    void OnGameplayModeChange(GameMode mode);
    engine::Routine OnChangeToPlayerNormalMode();

protected:
    void start() override;
    void onDestroy() override;

private:
    static Player* playerOf(engine::ObjectHandle figure);

    EventFollowings followings_;
    engine::RoutineHandle backToNormal_;
};

} // namespace grove
