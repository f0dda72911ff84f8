// What the settings, leaderboard and achievements screens ask of the game core and its game services: a scene
// service (world.services().get<SettingsLink>()), linked to the core when the scene is built.
#pragma once

#include "scene/Hook.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace grove {

struct LeaderboardEntry {
    long long score = 0;
    int rank = 0;
    std::string name;
};

// One page of a leaderboard as the game services gave it; ok false when they could not.
struct LeaderboardPage {
    bool ok = false;
    std::vector<LeaderboardEntry> entries;
    std::optional<LeaderboardEntry> own;
};

struct AchievementEntry {
    std::string name;
    std::string description;
    int progress = 0; // 0..100
    bool secret = false;
};

// Each member does nothing (answers false, nothing) until linked; the core outlives every scene, so the links may
// hold it. Main thread only.
struct SettingsLink {
    Hook<bool()> getSoundState = [] { return true; };
    Hook<void()> toggleSound;
    Hook<bool()> hasGameServices;
    Hook<bool()> isLoggedInGameServices;
    Hook<bool()> mustShowGamesServicesLoginLogoutButtons;
    Hook<bool()> requireConsent;
    // done runs with the next sign-in change; the core takes one toggle at a time.
    Hook<void(std::function<void()> done)> gamesServicesToggleLogin;
    // Forgets a toggle whose answer never came, so the next one is sent; a late answer still changes the state.
    Hook<void()> abandonToggleLogin;
    Hook<void()> openBestRunLeaderboard;
    Hook<void()> openHighScoreLeaderboard;
    Hook<void()> openAchievements;
    Hook<void(std::function<void()> done)> changeConsent;
    // The top of a leaderboard with the player's own entry; done may run within the call.
    Hook<void(bool bestRun, int limit, std::function<void(LeaderboardPage)> done)> loadLeaderboard;
    // The signed-in player's achievements as last loaded; empty while loading or signed out.
    Hook<std::vector<AchievementEntry>()> achievements;
};

} // namespace grove
