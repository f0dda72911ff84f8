/*
 * Swaps the scenery when the character changes and passes game mode changes on to the god fire.
 * ChangeToCharacter removes the old objects, builds the new ones under this transform and only
 * then announces the log look, so its listeners run with the new scenery in place.
 */
#include "scene/BackgroundThemeManager.h"

#include "scene/BackgroundAnimationObject.h"
#include "scene/CharacterManager.h"
#include "scene/EventsController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace grove {

void BackgroundThemeManager::start() {
    followings_.follow(*this, EventsController::OnChangeCharacter, [this](Character c) { ChangeToCharacter(c); });
    followings_.follow(*this, EventsController::OnGameplayModeChange, [this](GameMode m) { OnGameplayModeChange(m); });
    if (auto* fire = animationObject.get())
        fire->gameObject().setActive(false);
}

void BackgroundThemeManager::onDestroy() {
    followings_.clear();
}

void BackgroundThemeManager::DisalbeCurrent() {
    if (auto* o = currentTheme.get(); o && currentTheme.alive())
        world().destroy(*o);
    // Cleared even when the object was already gone, so calling this again does nothing.
    currentTheme = {};
}

void BackgroundThemeManager::ChangeToCharacter(Character) {
    auto* manager = CharacterManager::Instance();
    auto* data = manager ? manager->CurrentCharacterData() : nullptr;
    // The announced character is ignored in favour of the manager's configuration; without one the
    // old scenery stays.
    if (!data)
        return;
    DisalbeCurrent();
    // A character without its own fire keeps the existing one.
    if (const auto& god = data->effects.godFireRising) {
        if (auto* old = animationObject.get(); old && animationObject.alive())
            world().destroy(old->gameObject());
        auto* fire = world().instantiate(*god, &transform()).getComponent<GodFireBackgroundAnimationObject>();
        animationObject = fire ? engine::handleOf(*fire) : engine::ComponentHandle<GodFireBackgroundAnimationObject>{};
    }
    currentTheme = world().instantiate(data->backgroundTheme, &transform()).handle();
    // Listeners receive a pointer into the manager's configuration, not a copy, so it is valid
    // only as long as that configuration is kept.
    EventsController::TriggerOnChangeLogCharacterEvent(&data->logStats);
}

void BackgroundThemeManager::OnGameplayModeChange(GameMode mode) {
    auto* fire = animationObject.get();
    if (!fire)
        return;
    if (mode == GameMode::God) {
        fire->gameObject().setActive(true);
        fire->ShowBackgroundFire();
    } else {
        fire->HideBackgroundFire();
    }
}

void BackgroundThemeManager::EmptySpaceClick() {
    EventsController::TriggerOnEmptySpaceClick();
}

} // namespace grove
