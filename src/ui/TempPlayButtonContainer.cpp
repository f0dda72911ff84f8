/*
 * Follows the game-over event from start to onDestroy; each one starts a routine that waits and
 * then shows the button, and a click hides it again and starts a game.
 */
#include "ui/TempPlayButtonContainer.h"

#include "scene/EventsController.h"

#include "engine/core/GameObject.h"

namespace grove {

void TempPlayButtonContainer::start() {
    followings_.follow(*this, EventsController::OnGameOver,
                       [this] { startRoutine(ShowAfterDelay(), "TempPlayButtonShow"); });
}

void TempPlayButtonContainer::onDestroy() {
    followings_.clear();
}

engine::Routine TempPlayButtonContainer::ShowAfterDelay() {
    co_await engine::waitSeconds(SHOW_DELAY);
    // Looked up after the wait, during which the button may have been destroyed.
    if (auto* b = playButton.get())
        b->setActive(true);
}

void TempPlayButtonContainer::OnPlayButtonClick() {
    if (auto* b = playButton.get())
        b->setActive(false);
    EventsController::TriggerOnGameStart();
}

} // namespace grove
