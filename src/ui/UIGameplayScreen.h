// The screen shown during play: it hides the banner ad on entering and keeps the score counter up to date.
#pragma once

#include "ui/UIScreenTweened.h"

#include "scene/EventFollowings.h"

#include "engine/core/Handle.h"

#include <functional>

namespace grove {

class ScoreCounter;
struct ScreenContext;

// While its object is enabled it follows OnPointsChange (the run's score during a run, the all-time total
// between runs) and OnUpdateTotalPoints (the points given), shown by the score counter in "{0:N0}".
// Returning from the background or losing the window's focus during a run opens the pause screen.
class UIGameplayScreen : public UIScreenTweened {
public:
    // The score display ("{0:N0} <sprite=0>" with its bump); the screen is its one source of numbers.
    engine::ComponentHandle<ScoreCounter> scoreImagePlaceholder;
    // The group scoreboard of the play view, set in the scene (empty until the scene has one).
    engine::ObjectHandle scoreboardContainer;
    // The number to show on a points change; by default the run's score during a run, else the all-time total.
    std::function<long long()> scoreSource;

    void OnEnter(std::any data) override;
    // Opens the pause screen (no data, animated) when the run controller and the screen manager exist and a
    // run has started and is still played (not in its game-over sequence, when a pause would freeze the hand-over);
    // nothing when the pause screen is already open. The pause button and keys call it too.
    void TryOpenPause();
    void PerformBack() override {}

protected:
    void onEnable() override;
    void onDisable() override;
    void onApplicationPause(bool paused) override;
    void onApplicationFocus(bool focused) override;

private:
    long long current() const;

    EventFollowings followings_;
};

// Its row of the screen table. The gameplay screen is the HUD's top layer and is built with it (buildHud); this hands
// it to its slot. Null when the scene has no HUD.
UIScreenTweened* buildGameplayScreen(ScreenContext& context);

} // namespace grove
