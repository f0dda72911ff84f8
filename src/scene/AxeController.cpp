/*
 * Moves the strike point when the character changes: the handler registered in start looks up the
 * manager's configuration and passes its offset to ChangeAxeXPos, which writes world x.
 */
#include "scene/AxeController.h"

#include "scene/CharacterManager.h"
#include "scene/EventsController.h"

#include "engine/core/Transform.h"

namespace grove {

// With the axe at 1.0, a log at 1.2 is central and one at 1.4 is not.
bool AxeController::IsCentralHit(float logX, float axeX) {
    return logX >= axeX - CENTER_HIT_RANGE && logX <= axeX + CENTER_HIT_RANGE;
}

void AxeController::start() {
    followings_.follow(*this, EventsController::OnChangeCharacter, [this](Character c) { OnChangeCharacter(c); });
}

void AxeController::onDestroy() {
    followings_.clear();
}

void AxeController::OnChangeCharacter(Character character) {
    const auto* manager = CharacterManager::Instance();
    const auto* data = manager ? manager->CurrentCharacterData() : nullptr;
    // While the manager holds another character's configuration, the axe stays put.
    if (data && manager->CurrentCharacter == character)
        ChangeAxeXPos(data->characterAxeOffset);
}

void AxeController::ChangeAxeXPos(float xPos) {
    auto p = transform().position();
    p.x = xPos;
    transform().setPosition(p);
}

} // namespace grove
