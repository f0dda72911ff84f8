#include "ui/PauseControl.h"

#include "ui/UIGameplayScreen.h"
#include "ui/UIScreenManager.h"

#include "engine/app/Engine.h"
#include "engine/input/Input.h"

namespace grove {

void PauseControl::update() {
    auto* engine = engine::Engine::current();
    auto* screen = gameplayScreen.get();
    auto* manager = UIScreenManager::Instance();
    if (!engine || !screen || !manager || !engine->input().pressed(engine::ACTION_PAUSE))
        return;
    if (manager->IsScreenOnTop(screen) && screen->IsInteractable())
        screen->TryOpenPause();
}

} // namespace grove
