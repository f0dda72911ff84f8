#include "ui/PauseControl.h"

#include "ui/UIGameplayScreen.h"
#include "scene/GameplayLinks.h"
#include "ui/UIScreenManager.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace grove {

void PauseControl::update() {
    // The button shows only while a run is played: between runs (under the game-over screen, say) it would
    // promise a pause that cannot come.
    const bool running = world().services().get<CoreLink>().hasGameStarted();
    for (std::size_t i = 0; i < transform().childCount(); ++i)
        if (auto* child = transform().child(i); child && child->gameObject().activeSelf() != running)
            child->gameObject().setActive(running);
    auto* engine = engine::Engine::current();
    auto* screen = gameplayScreen.get();
    auto* manager = UIScreenManager::Instance();
    if (!engine || !screen || !manager || !engine->input().pressed(engine::ACTION_PAUSE))
        return;
    if (manager->IsScreenOnTop(screen) && screen->IsInteractable())
        screen->TryOpenPause();
}

} // namespace grove
