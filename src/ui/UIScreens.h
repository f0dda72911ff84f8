// The registry of the gameplay scene's eight screens, set in the scene.
#pragma once

#include "ui/UIAchievementsScreen.h"
#include "ui/UIGameplayScreen.h"
#include "ui/UILandingScreen.h"
#include "ui/UILeaderboardScreen.h"
#include "ui/UIPauseScreen.h"
#include "ui/UIReviewScreen.h"
#include "ui/UISettingsScreen.h"
#include "ui/UIScreenTweened.h"

#include "engine/core/Handle.h"

#include <array>

namespace grove {

// The registry's slots, in registry order.
// After the eight of the registry, the game's own leaderboard and achievements screens (for hosts without native
// ones).
enum class ScreenSlot { Landing, Gameplay, Pause, GameOver, Settings, Characters, GameEnded, Review, Leaderboard, Achievements };

// The slot's name as the registry writes it ("gameplayScreen").
const char* toString(ScreenSlot slot);

// One handle per screen; a slot left empty answers null, and the manager ignores every request for it.
// Slots whose screen class does not exist yet hold the tweened base.
struct UIScreens {
    engine::ComponentHandle<UILandingScreen> landingScreen;
    engine::ComponentHandle<UIGameplayScreen> gameplayScreen;
    engine::ComponentHandle<UIPauseScreen> pauseScreen;
    engine::ComponentHandle<UIScreenTweened> gameOverScreen;
    engine::ComponentHandle<UISettingsScreen> settingsScreen;
    engine::ComponentHandle<UIScreenTweened> charactersScreen;
    engine::ComponentHandle<UIScreenTweened> gameEndedScreen;
    engine::ComponentHandle<UIReviewScreen> reviewScreen;
    engine::ComponentHandle<UILeaderboardScreen> leaderboardScreen;
    engine::ComponentHandle<UIAchievementsScreen> achievementsScreen;

    UILandingScreen* LandingScreen() const { return landingScreen.get(); }
    UIGameplayScreen* GameplayScreen() const { return gameplayScreen.get(); }
    UIPauseScreen* PauseScreen() const { return pauseScreen.get(); }
    UIScreenTweened* GameOverScreen() const { return gameOverScreen.get(); }
    UISettingsScreen* SettingsScreen() const { return settingsScreen.get(); }
    UIScreenTweened* CharactersScreen() const { return charactersScreen.get(); }
    UIScreenTweened* GameEndedScreen() const { return gameEndedScreen.get(); }
    UIReviewScreen* ReviewScreen() const { return reviewScreen.get(); }
    UILeaderboardScreen* LeaderboardScreen() const { return leaderboardScreen.get(); }
    UIAchievementsScreen* AchievementsScreen() const { return achievementsScreen.get(); }

    // Every slot in registry order (landing, gameplay, pause, game over, settings, characters, game ended,
    // review, leaderboard, achievements); empty slots are null.
    std::array<UIScreenTweened*, 10> all() const;
    UIScreenTweened* at(ScreenSlot slot) const;
    // Puts screen in slot; false, changing nothing, when the slot takes another class of screen.
    bool fill(ScreenSlot slot, UIScreenTweened& screen);
};

} // namespace grove
