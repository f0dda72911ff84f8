/*
 * Marks the start and end of a run and passes both on through the event bus and the links. On
 * awake it either publishes itself as the instance or, when the core is not ready, asks for the
 * start-up scene. In between, bonus events change the multiplier, which both the start and the end
 * of a run put back to 1.
 */
#include "scene/GameController.h"

#include "scene/EventsController.h"
#include "scene/GameplayLinks.h"

#include "engine/app/Engine.h"
#include "engine/log/Log.h"

namespace grove {

void GameController::awake() {
    InitSceneOnAwake();
}

void GameController::InitSceneOnAwake() {
    auto& links = GameplayLinks::current();
    // An absent link counts as not ready, so Instance() is not set by this controller in that
    // case.
    if (links.coreInited && links.coreInited()) {
        instance_ = engine::handleOf(*this);
        return;
    }
    // A gameplay scene opened before start-up falls back to the start-up scene.
    if (auto* engine = engine::Engine::current())
        engine->scenes().loadSceneAsync(INITIAL_SCENE).setAllowSceneActivation(true);
    else
        engine::Log::warn("GameController", "core not ready and no engine to load {}", INITIAL_SCENE);
}

void GameController::onEnable() {
    followings_.follow(*this, EventsController::OnScreenManagerInitialConfig,
                       [this] { OnScreenManagerInitialConfig(); });
    followings_.follow(*this, EventsController::OnTNTBonusHit, [this](int m) { OnTNTBonusHit(m); });
}

void GameController::onDisable() {
    followings_.clear();
}

void GameController::start() {
    InitializeGCoreCallbacksOnStart();
}

void GameController::onDestroy() {
    // Clears the pointer only if it is still this controller's, so destroying an old one cannot
    // wipe out a newer instance.
    if (instance_ == engine::handleOf(*this))
        instance_ = {};
}

void GameController::InitializeGCoreCallbacksOnStart() {
    if (auto& f = GameplayLinks::current().registerCoreCallbacks)
        f();
}

void GameController::OnGameStart() {
    // Set before the events are raised: listeners run synchronously and can already read the fresh
    // multiplier and active session.
    Multiplier = 1;
    isGameSessionActive = true;
    // The spawner starts the core's run from OnGameStart, so score displays then read a fresh score.
    EventsController::TriggerOnGameStart();
    EventsController::TriggerOnPointsChange();
    if (auto& f = GameplayLinks::current().showBanner)
        f(false);
}

void GameController::OnGameOver(std::any result) {
    Multiplier = 1;
    isGameSessionActive = false;
    // The result is handed over by move; without a game-over link it is simply dropped.
    if (auto& f = GameplayLinks::current().openGameOverScreen)
        f(std::move(result));
}

void GameController::OnTNTBonusHit(int multiplier) {
    Multiplier = multiplier;
}

void GameController::OnScreenManagerInitialConfig() {
    if (auto& f = GameplayLinks::current().confirmSceneReady)
        f();
}

} // namespace grove
