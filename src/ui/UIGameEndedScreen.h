// The message shown instead of the characters screen when the last character has just been unlocked; it leads on to
// the characters screen.
#pragma once

#include "ui/UIOrientationPair.h"
#include "ui/UIScreenTweened.h"

#include "engine/core/Handle.h"

#include <any>

namespace grove {

struct ScreenContext;

// storedData is the open data (the screen the characters screen returns to). Without a characters screen, continue
// goes back to that screen instead, so the player is never left with no screen to press.
class UIGameEndedScreen : public UIScreenTweened {
public:
    // In both orientations' layouts.
    UIOrientationPair continueButton;
    UIOrientationPair normalLogo;
    UIOrientationPair chinaLogo;
    std::any storedData;
    // The scene speaks Chinese (set by the builder from the resource set).
    bool localeChinese = false;

    void OnEnter(std::any data) override;
    void OnGainedFocus() override;
    // A submit on the continue button.
    void PerformBack() override;

    void OnOKButtonPressed();
};

// Its row of the screen table. Null without a canvas.
UIScreenTweened* buildGameEndedScreen(ScreenContext& context);

} // namespace grove
