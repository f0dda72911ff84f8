// The base of every screen on the screen stack: enter/exit steps, focus, interactivity and selection.
#pragma once

#include "scene/EventFollowings.h"
#include "ui/UIOrientationPair.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformInfo.h"

#include <any>
#include <vector>

namespace engine::ui {
class CanvasGroup;
class GraphicRaycaster;
} // namespace engine::ui

namespace grove {

// A screen is closed (its object inactive) until opened, active and on the stack while open, and inactive again
// after its exit animation. Its creation step runs when its object first becomes active (the manager activates
// every registered screen once at its start for that).
//
// Its canvas group is non-interactable from its enter until its enter animation ends, while another screen is
// opened above it, and from its exit on; it becomes interactable when its enter animation ends and when it is
// on top after another screen's exit animation. isInFocus is true from gaining focus until losing it.
// Subclasses extend the steps by overriding and calling the base where the step belongs.
class UIScreenBase : public engine::Behaviour {
public:
    bool isPopup = false;
    // On gaining the selection, prefer the default button over the last selected one.
    bool alwaysFocusDefaultSelectable = false;
    UIOrientationPair defaultSelectablePair;
    // Only the current orientation's variant of each is shown while the screen is open.
    std::vector<UIOrientationPair> toggledByOrientationPairs;
    std::vector<UIOrientationPair> selectablePairs;
    engine::ObjectHandle previousSelectable;
    // Taken from the screen's own object at creation.
    engine::ComponentHandle<engine::ui::CanvasGroup> canvasGroup;
    engine::ComponentHandle<engine::ui::GraphicRaycaster> graphicRaycaster;
    // The data of the last open request.
    std::any data;
    bool isInFocus = false;

    bool IsPopup() const { return isPopup; }
    // The canvas group's own interactable flag (false without a group).
    bool IsInteractable() const;

    virtual void OnEnter(std::any data);
    virtual void OnExit();
    virtual void OnGainedFocus();
    virtual void OnLostFocus();
    virtual void UpdateInteractableState(bool isInteractable, bool updateSelection);
    virtual void UpdatePreviousSelectable(engine::GameObject* selectable);
    virtual void UpdateSelection(bool selectPreviousSelectable, bool forcePreviousSelectable);
    virtual void PerformBack() = 0;
    // The base completes at once.
    virtual void PlayEnterAnimation();
    virtual void PlayExitAnimation();
    virtual void OnEnterAnimationCompleted();
    virtual void OnExitAnimationCompleted();
    // Follow (and apply at once) the orientation and the kind of input while open.
    virtual void OnEnterAddListeners();
    virtual void OnExitRemoveListeners();
    virtual void UpdateOrientation(engine::ScreenOrientation orientation);
    // Pointers reach the screen only while touch or mouse drive it.
    virtual void OnInputTypeChanged(engine::InputType previousInputType, engine::InputType newInputType);

protected:
    void awake() final;
    // The screen's own creation step, after the base took its canvas group and hit-tester.
    virtual void OnCreated() {}

private:
    EventFollowings openFollowings_;
};

} // namespace grove
