// The foreground scenery of the current character and the fire strips that replace it in rage and god mode.
#pragma once

#include "scene/EventFollowings.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/GameTypes.h"

namespace grove {

class FireBackgroundAnimationObject;

// Follows OnChangeCharacter and OnGameplayModeChange from its first frame until destroyed. The scenery is its
// child at the template's own local pose. A configuration that brings fire strips replaces both fire objects
// with them (hidden until a raised mode).
class ForegroundThemeManager : public engine::Behaviour {
public:
    static constexpr float SHOW_SCENERY_DELAY = 0.05f;
    static constexpr float SHOW_FIRE_DELAY = 0.01f;

    engine::ComponentHandle<FireBackgroundAnimationObject> fireObject;
    engine::ComponentHandle<FireBackgroundAnimationObject> secondFireObject;
    engine::ObjectHandle currentTheme;

    void OnChangeCharacter(Character character);
    void OnGameplayModeChange(GameMode mode);

protected:
    void start() override;
    void onDestroy() override;

private:
    EventFollowings followings_;
};

} // namespace grove
