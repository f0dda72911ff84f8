/*
 * Fills a screen manager's registry from a list of slot and builder pairs. buildScreens runs each
 * row's builder on the shared context and files the result under the row's slot, and a row that
 * fails is passed over so that the rest still get built. The default screen is looked up after the
 * loop, because the registry has to be filled by then.
 */
#include "ui/ScreenTable.h"

#include "ui/UIAchievementsScreen.h"
#include "ui/UICharactersScreen.h"
#include "ui/UIGameEndedScreen.h"
#include "ui/UIGameOverScreen.h"
#include "ui/UIGameplayScreen.h"
#include "ui/UILandingScreen.h"
#include "ui/UILeaderboardScreen.h"
#include "ui/UIPauseScreen.h"
#include "ui/UIReviewScreen.h"
#include "ui/UISettingsScreen.h"
#include "ui/UIScreenManager.h"

#include "scene/ContentResult.h"

#include "engine/core/GameObject.h"

#include <array>
#include <exception>
#include <string>

namespace grove {
namespace {

constexpr const char* PIECE = "screens";

constexpr std::array ROWS{
    ScreenRow{ScreenSlot::Landing, buildLandingScreen},
    ScreenRow{ScreenSlot::Gameplay, buildGameplayScreen},
    ScreenRow{ScreenSlot::Pause, buildPauseScreen},
    ScreenRow{ScreenSlot::GameOver, buildGameOverScreen},
    ScreenRow{ScreenSlot::Settings, buildSettingsScreen},
    ScreenRow{ScreenSlot::Characters, buildCharactersScreen},
    ScreenRow{ScreenSlot::GameEnded, buildGameEndedScreen},
    ScreenRow{ScreenSlot::Review, buildReviewScreen},
    ScreenRow{ScreenSlot::Leaderboard, buildLeaderboardScreen},
    ScreenRow{ScreenSlot::Achievements, buildAchievementsScreen},
};

} // namespace

std::span<const ScreenRow> screenTable() {
    return ROWS;
}

void buildScreens(std::span<const ScreenRow> rows, ScreenContext& context, UIScreenManager& manager) {
    for (const auto& row : rows) {
        const std::string slot = toString(row.slot);
        UIScreenTweened* screen = nullptr;
        try {
            // A row with a null builder is treated like one whose builder returned null: the slot
            // is skipped.
            screen = row.build ? row.build(context) : nullptr;
        } catch (const std::exception& e) {
            context.report.add(PIECE, {slot, "", e.what()});
            continue;
        }
        if (!screen)
            continue; // the builder reported why, or the screen's piece was already lost
        // A refused screen already exists as an object in the scene, so it is switched off as well
        // as reported.
        if (!manager.screens.fill(row.slot, *screen)) {
            context.report.add(PIECE, {slot, "", "the screen is not of the slot's class"});
            screen->gameObject().setActive(false);
        }
    }
    // While DEFAULT_SCREEN is empty the lookup is skipped and the manager gets an empty handle; a
    // lookup that finds no screen ends the same way.
    UIScreenTweened* first = DEFAULT_SCREEN ? manager.screens.at(*DEFAULT_SCREEN) : nullptr;
    manager.defaultScreen = first ? engine::handleOf(*first) : engine::ComponentHandle<UIScreenTweened>{};
}

} // namespace grove
