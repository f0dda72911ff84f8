#include "ui/UIScreenManager.h"

#include "ui/UIGameplayScreen.h"
#include "ui/UIScreenTweened.h"

#include "scene/EventsController.h"
#include "scene/GameplayLinks.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <array>

namespace grove {

std::array<UIScreenTweened*, 10> UIScreens::all() const {
    return {LandingScreen(),     GameplayScreen(),  PauseScreen(),  GameOverScreen(),    SettingsScreen(),
            CharactersScreen(), GameEndedScreen(), ReviewScreen(), LeaderboardScreen(), AchievementsScreen()};
}

namespace {

using TweenedSlot = engine::ComponentHandle<UIScreenTweened> UIScreens::*;

// In ScreenSlot order; null: the slot has a class of its own.
constexpr std::array<const char*, 10> SLOT_NAMES{"landingScreen",   "gameplayScreen",   "pauseScreen",
                                                 "gameOverScreen",  "settingsScreen",   "charactersScreen",
                                                 "gameEndedScreen", "reviewScreen",     "leaderboardScreen",
                                                 "achievementsScreen"};
constexpr std::array<TweenedSlot, 10> TWEENED_SLOTS{nullptr, nullptr, nullptr, &UIScreens::gameOverScreen,
                                                    nullptr, &UIScreens::charactersScreen,
                                                    &UIScreens::gameEndedScreen, nullptr, nullptr, nullptr};

// A slot of a screen class of its own takes only that class.
template <class T> bool fillAs(engine::ComponentHandle<T>& slot, UIScreenTweened& screen) {
    auto* typed = dynamic_cast<T*>(&screen);
    if (!typed)
        return false;
    slot = engine::handleOf(*typed);
    return true;
}

} // namespace

const char* toString(ScreenSlot slot) {
    return SLOT_NAMES[static_cast<std::size_t>(slot)];
}

UIScreenTweened* UIScreens::at(ScreenSlot slot) const {
    return all()[static_cast<std::size_t>(slot)];
}

bool UIScreens::fill(ScreenSlot slot, UIScreenTweened& screen) {
    switch (slot) {
    case ScreenSlot::Landing:
        return fillAs(landingScreen, screen);
    case ScreenSlot::Gameplay:
        return fillAs(gameplayScreen, screen);
    case ScreenSlot::Pause:
        return fillAs(pauseScreen, screen);
    case ScreenSlot::Review:
        return fillAs(reviewScreen, screen);
    case ScreenSlot::Settings:
        return fillAs(settingsScreen, screen);
    case ScreenSlot::Leaderboard:
        return fillAs(leaderboardScreen, screen);
    case ScreenSlot::Achievements:
        return fillAs(achievementsScreen, screen);
    default:
        break;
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
