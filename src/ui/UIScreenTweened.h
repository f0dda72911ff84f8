// A screen whose panels fade and slide in one after another on entering, and out on leaving.
#pragma once

#include "ui/ScreenTweenAnimationInfo.h"
#include "ui/UIScreenBase.h"

#include "engine/tween/TweenScheduler.h"

#include <memory>
#include <vector>

namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
} // namespace engine::ui

namespace grove {

// Every real screen derives from this. The animations run on unscaled time (they play while the game is
// paused) and end by calling OnEnterAnimationCompleted / OnExitAnimationCompleted; with IsAnimated false they
// end within the call. A panel rests at anchored position (0, 0): the slide moves it vertically from
// (0, movementDistance) in, and to (0, -movementDistance) out; a non-animated enter (or one without timing) puts
// the panels at rest at once. Starting an animation stops the one still running, so a screen closed while entering
// never completes its enter afterwards.
class UIScreenTweened : public UIScreenBase {
public:
    // The panels, animated in this order.
    std::vector<engine::ComponentHandle<engine::ui::CanvasGroup>> canvasGroupsToTween;
    // A full-screen backdrop faded with the screen; optional.
    engine::ComponentHandle<engine::ui::Image> backgroundImageToFade;
    std::shared_ptr<const ScreenTweenAnimationInfo> tweenAnimationInfo;
    // Built at creation: the rectangle of each panel, same index as canvasGroupsToTween.
    std::vector<engine::ComponentHandle<engine::ui::RectTransform>> rectTransformsToTween;
    // The backdrop's alpha as authored, read at creation.
    float backgroundImageDefaultAlpha = 1.0f;
    // Set by the manager before each enter and exit.
    bool IsAnimated = true;

    const ScreenTweenAnimationInfo* GetScreenTweenAnimationInfo() const { return tweenAnimationInfo.get(); }

    void PlayEnterAnimation() override;
    void PlayExitAnimation() override;
    // Inserts each panel's fade and slide into sequence at its index times the delay between items.
    virtual void FadeCanvasGroups(engine::TweenRef& sequence, bool useShowSettings);
    // Sets the backdrop's alpha to startAlpha and inserts a linear fade to targetAlpha at time 0.
    virtual void FadeBackgroundImage(engine::TweenRef& sequence, float startAlpha, float targetAlpha, float duration);

protected:
    void OnCreated() override;

private:
    engine::TweenRef play(bool show);
    // Every panel at alpha 1 in its place, the backdrop at its authored alpha.
    void showAtRest();

    engine::TweenRef animation_;
};

} // namespace grove
