// The pause screen: the game stands still while it is up; resume or go home to the title screen.
#pragma once

#include "ui/UIOrientationPair.h"
#include "ui/UIScreenTweened.h"

namespace grove {

struct ScreenContext;

// The game's time scale is 0 from the moment the screen gains focus until its exit animation ends (its own
// animations run on unscaled time); nothing that runs meanwhile (a rating's end, a mode's slow motion) lets the game
// run on under it. The scale comes back to 1 whichever way the screen goes: resume, the back action, home, or its
// object going away with the scene.
class UIPauseScreen : public UIScreenTweened {
public:
    // The button the back action presses, in both orientations' layouts.
    UIOrientationPair resumeButton;

    void OnGainedFocus() override;
    void OnExitAnimationCompleted() override;
    // Presses the resume button.
    void PerformBack() override;

    void OnResumeButtonPressed();
    // Leaves the run for the title screen: the run ends first, as a loss ends it (scored once, the progress kept),
    // so the next Play starts a fresh one; then the landing screen takes the place of this one and the gameplay one.
    void OnHomeButtonPressed();

    // True from gaining focus until the time scale is given back.
    bool holdsTimeScale() const { return holding_; }

protected:
    void lateUpdate() override;
    void onDisable() override;

private:
    void releaseTimeScale();

    bool holding_ = false;
};

// Its row of the screen table; also puts the pause button into the HUD's gameplay screen. Null without a canvas.
UIScreenTweened* buildPauseScreen(ScreenContext& context);

} // namespace grove
