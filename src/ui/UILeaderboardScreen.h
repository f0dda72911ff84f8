// The game's own leaderboard screen, for hosts whose game services have no screen of their own (the desktop):
// the top of the board and the player's own entry.
#pragma once

#include "ui/UIListScreen.h"

#include <string>

namespace grove {

struct ScreenContext;

enum class LeaderboardKind { BestRun, TotalScore };

// Opened by the core's show-scores callback (OpenFromCore) on top of the screen that asked. The board shown is the
// data when it is a LeaderboardKind, else requestedBoard (the ids of both boards may be the same on a host).
class UILeaderboardScreen : public UIListScreen {
public:
    static constexpr std::size_t ROW_COUNT = 10;
    // The last row shows the player's own entry.
    static constexpr std::size_t OWN_ROW = ROW_COUNT;

    LeaderboardKind requestedBoard = LeaderboardKind::BestRun;

    void OnEnter(std::any data) override;

    // The core's show-scores callback: opens the scene's leaderboard screen (nothing without one).
    static void OpenFromCore(const std::string& leaderboardId);

private:
    void show(const struct LeaderboardPage& page);
};

UIScreenTweened* buildLeaderboardScreen(ScreenContext& context);

} // namespace grove
