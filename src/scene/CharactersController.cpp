/*
 * Builds a normal and a rage figure when the character changes and toggles them with the game
 * mode. Leaving normal mode swaps them at once, while the return runs as a routine that waits
 * first. currentMode holds the last mode announced, which during that wait is already Normal
 * although the rage figure is still showing.
 */
#include "scene/CharactersController.h"

#include "scene/CharacterManager.h"
#include "scene/EventsController.h"
#include "scene/Player.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace grove {

void CharactersController::start() {
    followings_.follow(*this, EventsController::OnChangeCharacter, [this](Character c) { OnChangeCharacter(c); });
    followings_.follow(*this, EventsController::OnGameplayModeChange, [this](GameMode m) { OnGameplayModeChange(m); });
}

void CharactersController::onDestroy() {
    followings_.clear();
}

Player* CharactersController::playerOf(engine::ObjectHandle figure) {
    auto* o = figure.get();
    // Null when the figure is gone or contains no Player, so callers check the result.
    return o && figure.alive() ? o->getComponentInChildren<Player>(true) : nullptr;
}

void CharactersController::OnChangeCharacter(Character) {
    const auto* manager = CharacterManager::Instance();
    const auto* data = manager ? manager->CurrentCharacterData() : nullptr;
    // Returns before anything is destroyed, so the old figures stay when there is no data.
    if (!data)
        return;
    if (auto* old = currentNormalMode.get(); old && currentNormalMode.alive())
        world().destroy(*old);
    auto& normal = world().instantiate(data->characterSpineObj, &transform());
    currentNormalMode = normal.handle();
    if (auto* p = playerOf(currentNormalMode))
        p->InitPlayerSkeleton();
    if (auto* old = currentRageMode.get(); old && currentRageMode.alive())
        world().destroy(*old);
    auto& rage = world().instantiate(data->characterRageSpineObj, &transform());
    // Built in advance but kept off, so entering rage mode only has to activate it.
    rage.setActive(false);
    currentRageMode = rage.handle();
}

void CharactersController::OnGameplayModeChange(GameMode mode) {
    // A repeated announcement must not start a second delayed return.
    if (mode == currentMode)
        return;
    if (mode == GameMode::Normal) {
        // The handle is kept so that a raise during the delay can stop the routine.
        backToNormal_ = startRoutine(OnChangeToPlayerNormalMode(), "OnChangeToPlayerNormalMode");
    } else if (currentMode == GameMode::Normal) {
        // A raise within the delay of a return to normal keeps the rage figure.
        stopRoutine(backToNormal_);
        if (auto* n = currentNormalMode.get())
            n->setActive(false);
        if (auto* r = currentRageMode.get()) {
            r->setActive(true);
            if (auto* p = playerOf(currentRageMode))
                p->OnRageModeChange();
        }
    }
    // A change between two modes other than Normal takes neither branch above: the rage figure
    // stays and just the mode is recorded.
    currentMode = mode;
}

engine::Routine CharactersController::OnChangeToPlayerNormalMode() {
    co_await engine::waitSeconds(BACK_TO_NORMAL_DELAY);
    // The handles are read after the wait, so figures replaced during the delay are the ones
    // switched.
    if (auto* r = currentRageMode.get())
        r->setActive(false);
    if (auto* n = currentNormalMode.get()) {
        n->setActive(true);
        if (auto* p = playerOf(currentNormalMode))
            p->OnRageModeChange();
    }
}

} // namespace grove
