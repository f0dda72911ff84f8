// The background scenery of the current character, the log look it announces, and the god-mode fire behind it.
#pragma once

#include "scene/EventFollowings.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/GameTypes.h"

namespace grove {

class GodFireBackgroundAnimationObject;

// Follows OnChangeCharacter and OnGameplayModeChange from its first frame (when it also hides the fire) until
// destroyed. The scenery is its child, built from the character manager's current configuration; so is the fire
// when the configuration brings one (it then replaces the one before, hidden until god mode).
class BackgroundThemeManager : public engine::Behaviour {
public:
    engine::ComponentHandle<GodFireBackgroundAnimationObject> animationObject;
    engine::ObjectHandle currentTheme;

    void ChangeToCharacter(Character character);
    void DisalbeCurrent();
    void OnGameplayModeChange(GameMode mode);
    // Bound to a press on the background: the same as a press on empty space.
    void EmptySpaceClick();

protected:
    void start() override;
    void onDestroy() override;

private:
    EventFollowings followings_;
};

} // namespace grove
