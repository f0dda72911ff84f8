// The game's own achievements screen, for hosts whose game services have no screen of their own (the desktop).
#pragma once

#include "ui/UIListScreen.h"

namespace grove {

struct ScreenContext;

// Opened by the core's show-achievements callback (OpenFromCore) on top of the screen that asked; lists the signed-in
// player's achievements as the core last loaded them. A secret one not yet earned keeps its name and text hidden.
class UIAchievementsScreen : public UIListScreen {
public:
    static constexpr std::size_t ROW_COUNT = 8;
    // The name's size in its row; a longer name shrinks to fit (not below the least).
    static constexpr int NAME_FONT_SIZE = 44;
    static constexpr int NAME_MIN_FONT_SIZE = 26;

    void OnEnter(std::any data) override;

    // The core's show-achievements callback: opens the scene's achievements screen (nothing without one).
    static void OpenFromCore();
};

UIScreenTweened* buildAchievementsScreen(ScreenContext& context);

} // namespace grove
