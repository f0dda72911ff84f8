// The settings screen: the sound switch, sign-in and sign-out, the two leaderboards and the achievements, the ad
// consent, and the accessibility switches.
#pragma once

#include "ui/UIScreenTweened.h"

#include "engine/core/Handle.h"

#include <optional>
#include <string>
#include <vector>

namespace grove {

class SoundTweenButton;
class TweenButton;
class UIKeyRebindRow;
struct AccessibilitySettings;
struct ScreenContext;
struct SettingsLink;

// Opened with the screen that opened it as its data (a UIScreenTweened*, or a handle to one); back goes there.
// Non-interactable from a sign-in or sign-out request until the core reports the new state or loginTimeout
// seconds of unscaled time have passed, whichever comes first.
class UISettingsScreen : public UIScreenTweened {
public:
    // The toast key when a sign-in or sign-out request got no answer in time.
    static constexpr const char* TIMEOUT_TOAST_KEY = "SIGN_IN_NO_ANSWER";

    engine::ComponentHandle<TweenButton> backButton;
    engine::ComponentHandle<SoundTweenButton> soundButton;
    engine::ObjectHandle loginContainer;
    engine::ComponentHandle<TweenButton> login;
    engine::ComponentHandle<TweenButton> logout;
    engine::ComponentHandle<TweenButton> bestRunLeaderboard;
    engine::ComponentHandle<TweenButton> totalScoreLeaderboard;
    engine::ComponentHandle<TweenButton> achievementsButton;
    engine::ComponentHandle<TweenButton> gdprButton;
    engine::ComponentHandle<SoundTweenButton> reducedFlashingButton;
    engine::ComponentHandle<SoundTweenButton> reducedMotionButton;
    // Chop, pause and back, in that order.
    std::vector<engine::ComponentHandle<UIKeyRebindRow>> keyRows;
    engine::ComponentHandle<TweenButton> resetKeysButton;
    float loginTimeout = 10.0f;

    void OnBackButtonPressed();
    void OnClickToggleSound();
    void OnClickLoginToGameCenter();
    void OnClickLogoutFromGameCenter();
    void OnClickGameCenterLeaderboardTotalScore();
    void OnClickGameCenterLeaderboardBestRun();
    void OnClickAchievements();
    void OnGDPRButtonClick();
    void OnClickToggleReducedFlashing();
    void OnClickToggleReducedMotion();
    // Every key and controller button back to the defaults.
    void OnClickResetKeys();

    // Every change of the core's sound state, whether or not the screen is open.
    void OnSoundToggled();
    // A sign-in change while the screen is open.
    void OnGameServicesLoggedEvent(bool isLogged);

    // The core's callbacks reach the scene's settings screen through these (nothing without one).
    static void NotifySoundToggled();
    static void NotifyGameServicesLogged(bool isLogged);

    void OnEnter(std::any data) override;
    void OnGainedFocus() override;
    void PerformBack() override;
    void UpdateOrientation(engine::ScreenOrientation orientation) override;

    // True from a sign-in or sign-out request until its answer or its time-out.
    bool IsWaitingForLogin() const { return waitedForLogin_.has_value(); }
    // A key row waits for its key, or took one this frame.
    bool rowHoldsTheKeys() const;

protected:
    void update() override;

private:
    SettingsLink& link() const;
    void requestToggleLogin();
    void LayoutPanels();
    void layoutItems();
    void showAccessibility();
    void selectBack();

    engine::ComponentHandle<UIScreenTweened> openedFrom_;
    std::optional<float> waitedForLogin_;
    engine::ScreenOrientation orientation_ = engine::ScreenOrientation::Portrait;

    friend UIScreenTweened* buildSettingsScreen(ScreenContext& context);
    // The laid-out rows, in portrait order, each with its landscape column (0 or 1; -1 spans both).
    struct Item {
        engine::ObjectHandle object;
        float height = 0.0f;
        int column = 0;
    };
    std::vector<Item> items_;
    engine::ObjectHandle content_;
    engine::ObjectHandle cardPortrait_;
    engine::ObjectHandle cardLandscape_;
    glm::vec2 cardSize_{0.0f};
};

// Its row of the screen table.
UIScreenTweened* buildSettingsScreen(ScreenContext& context);

} // namespace grove
