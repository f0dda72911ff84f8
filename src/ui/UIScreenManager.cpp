#include "ui/UIScreenManager.h"

#include "ui/UIGameplayScreen.h"
#include "ui/UIScreenTweened.h"

#include "scene/EventsController.h"
#include "scene/GameplayLinks.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <array>

namespace grove {

std::array<UIScreenTweened*, 8> UIScreens::all() const {
    return {LandingScreen(),  GameplayScreen(),   PauseScreen(),     GameOverScreen(),
            SettingsScreen(), CharactersScreen(), GameEndedScreen(), ReviewScreen()};
}

namespace {

using TweenedSlot = engine::ComponentHandle<UIScreenTweened> UIScreens::*;

// In ScreenSlot order; the gameplay slot has a class of its own.
constexpr std::array<const char*, 8> SLOT_NAMES{"landingScreen",   "gameplayScreen", "pauseScreen",
                                                "gameOverScreen",  "settingsScreen", "charactersScreen",
                                                "gameEndedScreen", "reviewScreen"};
constexpr std::array<TweenedSlot, 8> TWEENED_SLOTS{&UIScreens::landingScreen,   nullptr,
                                                   &UIScreens::pauseScreen,     &UIScreens::gameOverScreen,
                                                   &UIScreens::settingsScreen,  &UIScreens::charactersScreen,
                                                   &UIScreens::gameEndedScreen, &UIScreens::reviewScreen};

} // namespace

const char* toString(ScreenSlot slot) {
    return SLOT_NAMES[static_cast<std::size_t>(slot)];
}

UIScreenTweened* UIScreens::at(ScreenSlot slot) const {
    return all()[static_cast<std::size_t>(slot)];
}

bool UIScreens::fill(ScreenSlot slot, UIScreenTweened& screen) {
    if (slot == ScreenSlot::Gameplay) {
        auto* gameplay = dynamic_cast<UIGameplayScreen*>(&screen);
        if (!gameplay)
            return false;
        gameplayScreen = engine::handleOf(*gameplay);
        return true;
    }
    this->*TWEENED_SLOTS[static_cast<std::size_t>(slot)] = engine::handleOf(screen);
    return true;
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
