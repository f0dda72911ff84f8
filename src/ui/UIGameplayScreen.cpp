/*
 * Turns score events into a number on the counter, and a lost focus or a return from the
 * background into a request to pause. The two event subscriptions live exactly as long as the
 * screen is enabled. Opening the pause screen goes through one guarded method, so callers need not
 * check the state of the run themselves.
 */
#include "ui/UIGameplayScreen.h"

#include "ui/Hud.h"
#include "ui/ScoreCounter.h"
#include "ui/ScreenTable.h"
#include "ui/UIScreenManager.h"

#include "scene/EventsController.h"
#include "scene/GameController.h"
#include "scene/GameplayLinks.h"
#include "scene/LogSpawner.h"
#include "scene/PlayerStats.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/GCore.h"

namespace grove {

// A set scoreSource overrides everything else. The hasInstance() test must come before
// GCore::get(), and gives 0 without a core. A missing GameController counts as being between runs,
// so the total is shown.
long long UIGameplayScreen::current() const {
    if (scoreSource)
        return scoreSource();
    if (!GCore::hasInstance())
        return 0;
    auto* gc = GameController::Instance();
    return gc && gc->isGameSessionActive ? GCore::get().getCurrentScore() : GCore::get().getTotalScore();
}

void UIGameplayScreen::onEnable() {
    // The event only signals a change; the number is read again through current().
    followings_.follow(*this, EventsController::OnPointsChange, [this] {
        if (auto* s = scoreImagePlaceholder.get())
            s->show(current());
    });
    followings_.follow(*this, EventsController::OnUpdateTotalPoints, [this](long long points) {
        if (auto* s = scoreImagePlaceholder.get())
            s->show(points);
    });
    // Whatever changed while the screen was closed shows at once, without the change bump.
    if (auto* s = scoreImagePlaceholder.get())
        s->show(current(), false);
}

void UIGameplayScreen::onDisable() {
    // Without this, the next onEnable would add a second pair of handlers.
    followings_.clear();
}

void UIGameplayScreen::OnEnter(std::any openData) {
    UIScreenTweened::OnEnter(std::move(openData));
    world().services().get<CoreLink>().showBanner(false);
}

void UIGameplayScreen::onApplicationPause(bool paused) {
    // Pausing acts on the return and focus on the loss, so one trip away can ask twice; the
    // IsScreenOpen test in TryOpenPause absorbs the second request.
    if (!paused && gameObject().activeInHierarchy())
        TryOpenPause();
}

void UIGameplayScreen::onApplicationFocus(bool focused) {
    if (!focused && gameObject().activeInHierarchy())
        TryOpenPause();
}

void UIGameplayScreen::TryOpenPause() {
    auto* manager = UIScreenManager::Instance();
    if (!GameController::Instance() || !manager || !world().services().get<CoreLink>().hasGameStarted())
        return;
    const auto* spawner = LogSpawner::Instance();
    // A missing spawner or missing stats counts as not being game over, so the pause screen can
    // still open.
    if (spawner && spawner->playerStats && spawner->playerStats->isGameOver)
        return;
    UIScreenTweened* pause = manager->Screens().PauseScreen();
    if (manager->IsScreenOpen(pause))
        return;
    manager->OpenScreen(pause, {}, true);
}

UIScreenTweened* buildGameplayScreen(ScreenContext& context) {
    return context.hud.gameplayScreen.get();
}

} // namespace grove
