/*
 * Keeps the state of a run and passes its start and end on to the core, the screens and the event
 * listeners. When awake finds the core ready, it publishes this object as Instance; otherwise it
 * loads the start-up scene. The multiplier is reset at both ends of a run and follows
 * OnTNTBonusHit between them.
 */
#include "scene/GameController.h"

#include "scene/EventsController.h"
#include "scene/GameplayLinks.h"

#include "engine/app/Engine.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace grove {

void GameController::awake() {
    InitSceneOnAwake();
}

void GameController::InitSceneOnAwake() {
    // Returning early is the normal path; on the fallback path instance_ is left as it was.
    if (world().services().get<CoreLink>().coreInited()) {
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
    // Cleared only if it still points here, so a controller that has since taken the slot keeps
    // it.
    if (instance_ == engine::handleOf(*this))
        instance_ = {};
}

void GameController::InitializeGCoreCallbacksOnStart() {
    world().services().get<CoreLink>().registerCoreCallbacks();
}

void GameController::OnGameStart() {
    // Both fields are set before the event, so its listeners already see multiplier 1 and an
    // active session.
    Multiplier = 1;
    isGameSessionActive = true;
    // The spawner starts the core's run from OnGameStart, so score displays then read a fresh score.
    EventsController::TriggerOnGameStart();
    EventsController::TriggerOnPointsChange();
    world().services().get<CoreLink>().showBanner(false);
}

void GameController::OnGameOver(GameEndedResult result) {
    Multiplier = 1;
    isGameSessionActive = false;
    world().services().get<ScreensLink>().openGameOverScreen(std::move(result));
}

void GameController::OnTNTBonusHit(int multiplier) {
    Multiplier = multiplier;
}

void GameController::OnScreenManagerInitialConfig() {
    world().services().get<ScreensLink>().confirmSceneReady();
}

} // namespace grove
