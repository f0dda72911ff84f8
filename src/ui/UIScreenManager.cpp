#include "ui/UIScreenManager.h"

#include "ui/UIGameplayScreen.h"
#include "ui/UIScreenTweened.h"

#include "scene/EventsController.h"
#include "scene/GameplayLinks.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace grove {

std::array<UIScreenTweened*, 8> UIScreens::all() const {
    return {LandingScreen(),  GameplayScreen(),   PauseScreen(),     GameOverScreen(),
            SettingsScreen(), CharactersScreen(), GameEndedScreen(), ReviewScreen()};
}

const char* toString(ScreenSlot slot) {
    switch (slot) {
    case ScreenSlot::Landing:
        return "landingScreen";
    case ScreenSlot::Gameplay:
        return "gameplayScreen";
    case ScreenSlot::Pause:
        return "pauseScreen";
    case ScreenSlot::GameOver:
        return "gameOverScreen";
    case ScreenSlot::Settings:
        return "settingsScreen";
    case ScreenSlot::Characters:
        return "charactersScreen";
    case ScreenSlot::GameEnded:
        return "gameEndedScreen";
    case ScreenSlot::Review:
        return "reviewScreen";
    }
    return "?";
}

UIScreenTweened* UIScreens::at(ScreenSlot slot) const {
    return all()[static_cast<std::size_t>(slot)];
}

bool UIScreens::fill(ScreenSlot slot, UIScreenTweened& screen) {
    const auto handle = engine::handleOf(screen);
    switch (slot) {
    case ScreenSlot::Landing:
        landingScreen = handle;
        return true;
    case ScreenSlot::Gameplay:
        if (auto* gameplay = dynamic_cast<UIGameplayScreen*>(&screen)) {
            gameplayScreen = engine::handleOf(*gameplay);
            return true;
        }
        return false;
    case ScreenSlot::Pause:
        pauseScreen = handle;
        return true;
    case ScreenSlot::GameOver:
        gameOverScreen = handle;
        return true;
    case ScreenSlot::Settings:
        settingsScreen = handle;
        return true;
    case ScreenSlot::Characters:
        charactersScreen = handle;
        return true;
    case ScreenSlot::GameEnded:
        gameEndedScreen = handle;
        return true;
    case ScreenSlot::Review:
        reviewScreen = handle;
        return true;
    }
    return false;
}

void UIScreenManager::OpenCharacterScreen(UIScreenTweened* prevScreen, std::any data) {
    const Character character = world().services().get<CoreLink>().hasUnseenCharacter();
    auto* next = character == Character::Character6 ? screens.GameEndedScreen() : screens.CharactersScreen();
    ToggleScreen(prevScreen, next, std::move(data), true);
}

void UIScreenManager::start() {
    startRoutine(StartSequence(), "screen manager start");
}

engine::Routine UIScreenManager::StartSequence() {
    for (auto* screen : screens.all())
        if (screen)
            screen->gameObject().setActive(true);
    co_await engine::nextFrame();
    for (auto* screen : screens.all())
        if (screen)
            screen->gameObject().setActive(false);
    // The base sequence waits one frame and opens the default screen, so it opens in the third frame, before
    // the event below.
    co_await OpenDefaultScreen();
    // A forced garbage collection stood here to start the scene with a clean heap; C++ has none, so nothing
    // to do.
    EventsController::TriggerOnScreenManagerInitialConfig();
}

} // namespace grove
