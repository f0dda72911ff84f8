// The title screen: the game's logo and the play, characters and settings buttons.
#pragma once

#include "ui/UIOrientationPair.h"
#include "ui/UIScreenTweened.h"

namespace grove {

class UIScreenManager;
struct ScreenContext;

// isInitLoad is true from creation until the screen first gains focus: the first entering (from the scene's start)
// plays the logo sound only; every later one also shows the banner ad and plays the screen-enter sound. The Chinese
// logo shows when the scene speaks Chinese or the core runs the Chinese edition, the normal one otherwise (each in
// both orientations' layouts).
class UILandingScreen : public UIScreenTweened {
public:
    UIOrientationPair normalLogo;
    UIOrientationPair chinaLogo;
    bool isInitLoad = true;
    // The scene speaks Chinese (set by the builder from the resource set).
    bool localeChinese = false;

    void OnEnter(std::any data) override;
    void OnGainedFocus() override;
    // Quits the application.
    void PerformBack() override;

    // Stops the intro music, toggles to the gameplay screen (data true) and starts a run at once, while the
    // screens change.
    void OnPlayButtonPressed();
    void OnCharactersButtonPressed();
    // Toggles to the settings screen with this screen as its data (where its back button returns).
    void OnSettingsButtonPressed();
};

// Its row of the screen table. Null without a canvas.
UIScreenTweened* buildLandingScreen(ScreenContext& context);

// After a run (until the game-over screen exists) and on leaving a run for home: the landing screen comes up in
// place of the gameplay and pause screens. Nothing when it is already open or on its way.
void returnToLanding(UIScreenManager& manager);

} // namespace grove
