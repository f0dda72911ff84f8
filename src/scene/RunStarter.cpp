/*
 * Turns an empty-space click into a run in two steps: the event handler only records the request,
 * and update acts on it. runEnded opens the wait and brings the prompt back, while the game-start
 * event hides it, whoever started the run. awake registers the component as the scene's starter,
 * which is how other code can reach runEnded.
 */
#include "scene/RunStarter.h"

#include "scene/EventsController.h"
#include "scene/GameController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace grove {
namespace {
constexpr const char* TAG = "vell";
} // namespace

void RunStarter::runEnded() {
    waiting = true;
    showPrompt(true);
}

void RunStarter::awake() {
    world().services().get<SceneRunStarter>().starter = engine::handleOf(*this);
}

void RunStarter::start() {
    followings_.follow(*this, EventsController::OnEmptySpaceClick, [this] {
        if (waiting)
            startRequested_ = true;
    });
    followings_.follow(*this, EventsController::OnGameStart, [this] { showPrompt(false); });
    followings_.follow(*this, EventsController::OnPreGameOver,
                       [](const std::string& message) { engine::Log::info(TAG, "run lost: {}", message); });
}

void RunStarter::update() {
    if (!startRequested_)
        return;
    // Consumed even when the checks below refuse the start, so a refused press cannot start a run
    // later.
    startRequested_ = false;
    if (auto* gc = GameController::Instance(); gc && waiting && !gc->isGameSessionActive) {
        // Cleared before the start call, so a click event raised during it requests nothing.
        waiting = false;
        engine::Log::info(TAG, "run started");
        gc->OnGameStart();
    }
}

void RunStarter::onDestroy() {
    followings_.clear();
}

void RunStarter::showPrompt(bool shown) {
    if (auto* p = prompt.get()) {
        p->setActive(shown);
        engine::Log::debug(TAG, "play prompt {}", shown ? "shown" : "hidden");
    }
}

} // namespace grove
