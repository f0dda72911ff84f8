/*
 * Runs the life of a screen: entering, focus, selection and leaving. OnEnter activates the object,
 * blocks input, adds the listeners and starts the enter animation, whose completion makes the
 * screen interactable; OnExit gives up focus and input first and deactivates the object once its
 * animation ends. The manager is told at both ends of each animation, and most steps tolerate its
 * absence. A subclass that replaces a Play method must see that the matching completed method
 * runs, or the screen stays blocked or open.
 */
#include "ui/UIScreenBase.h"

#include "ui/UIScreenManagerBase.h"

#include "scene/InputController.h"
#include "scene/ScreenChangeDetector.h"
#include "scene/ScreenUtils.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"

#include <utility>

namespace grove {

// The handles are stored before OnCreated, so a subclass can use them there. A missing component
// leaves its handle empty, and the code that uses it checks for that.
void UIScreenBase::awake() {
    if (auto* g = gameObject().getComponent<engine::ui::CanvasGroup>())
        canvasGroup = engine::handleOf(*g);
    if (auto* r = gameObject().getComponent<engine::ui::GraphicRaycaster>())
        graphicRaycaster = engine::handleOf(*r);
    OnCreated();
}

bool UIScreenBase::IsInteractable() const {
    const auto* g = canvasGroup.get();
    return g && g->interactable();
}

void UIScreenBase::OnEnter(std::any openData) {
    data = std::move(openData);
    if (auto* m = UIScreenManagerBase::Instance())
        m->TriggerOnOpenScreenAnimationStarted(this);
    gameObject().setActive(true);
    // Input stays off until OnEnterAnimationCompleted turns it on.
    UpdateInteractableState(false, false);
    OnEnterAddListeners();
    PlayEnterAnimation();
    // A non-animated enter may already have opened a queued screen above this one; that one has the focus.
    auto* m = UIScreenManagerBase::Instance();
    // Without a manager there is no stack to ask, and the screen takes the focus itself.
    if (!m || m->IsScreenOnTop(this))
        OnGainedFocus();
}

void UIScreenBase::OnExit() {
    if (auto* m = UIScreenManagerBase::Instance())
        m->TriggerOnCloseScreenAnimationStarted(this);
    // Focus goes before the animation starts, so a closing screen does not count as focused while
    // it is still visible.
    OnLostFocus();
    UpdateInteractableState(false, false);
    PlayExitAnimation();
}

void UIScreenBase::OnGainedFocus() {
    // The exchange sets the flag and tells whether it was set already, so listeners hear of
    // changes only, not of repeated calls.
    if (std::exchange(isInFocus, true))
        return;
    UIScreenManagerBase::OnScreenFocusChanged.raise(this, true);
}

void UIScreenBase::OnLostFocus() {
    if (!std::exchange(isInFocus, false))
        return;
    UIScreenManagerBase::OnScreenFocusChanged.raise(this, false);
}

void UIScreenBase::UpdateInteractableState(bool isInteractable, bool updateSelection) {
    if (auto* g = canvasGroup.get())
        g->setInteractable(isInteractable);
    auto* m = UIScreenManagerBase::Instance();
    // Only the top screen may move the selection; one that becomes interactable beneath another
    // would otherwise take it away.
    if (isInteractable && updateSelection && m && m->IsScreenOnTop(this))
        UpdateSelection(true, false);
}

// Null forgets the remembered object, and the next UpdateSelection falls back to the default.
void UIScreenBase::UpdatePreviousSelectable(engine::GameObject* selectable) {
    previousSelectable = selectable ? selectable->handle() : engine::ObjectHandle{};
}

void UIScreenBase::UpdateSelection(bool selectPreviousSelectable, bool forcePreviousSelectable) {
    auto* m = UIScreenManagerBase::Instance();
    if (!m)
        return;
    auto* previous = previousSelectable.get();
    // The remembered object wins only if it still exists, the caller asked for it, and the screen
    // does not insist on its default or the caller forces it. Otherwise the current orientation's
    // default is taken; if there is none, the selection stays as it is.
    if ((!alwaysFocusDefaultSelectable || forcePreviousSelectable) && selectPreviousSelectable && previous)
        m->SetSelectedObject(previous);
    else if (auto* fallback = defaultSelectablePair.SameOrientationObject())
        m->SetSelectedObject(fallback);
}

// Without an animation the completion runs at once, inside OnEnter, and therefore before
// OnGainedFocus.
void UIScreenBase::PlayEnterAnimation() {
    OnEnterAnimationCompleted();
}

void UIScreenBase::PlayExitAnimation() {
    OnExitAnimationCompleted();
}

void UIScreenBase::OnEnterAnimationCompleted() {
    UpdateInteractableState(true, true);
    if (auto* m = UIScreenManagerBase::Instance())
        m->TriggerOnOpenScreenAnimationEnded(this);
}

void UIScreenBase::OnExitAnimationCompleted() {
    // The object is inactive and its listeners are gone before the manager hears that the closing
    // has ended.
    gameObject().setActive(false);
    OnExitRemoveListeners();
    if (auto* m = UIScreenManagerBase::Instance())
        m->TriggerOnCloseScreenAnimationEnded(this);
}

void UIScreenBase::OnEnterAddListeners() {
    // Clearing first keeps a screen entered again without an exit from following the same events
    // twice.
    openFollowings_.clear();
    openFollowings_.follow(*this, ScreenAspectChangeDetector::OnOrientationChanged,
                           [this](engine::ScreenOrientation o) { UpdateOrientation(o); });
    // The event reports changes only, so the present orientation is applied by hand.
    UpdateOrientation(ScreenUtils::ScreenOrientation());
    openFollowings_.follow(
        *this, InputController::OnInputTypeChanged,
        [this](engine::InputType previous, engine::InputType current) { OnInputTypeChanged(previous, current); });
    // The same holds for the input type; with no change to report, the current type is passed as
    // the previous one too.
    const auto current = UIScreenManagerBase::CurrentInputType();
    OnInputTypeChanged(current, current);
}

void UIScreenBase::OnExitRemoveListeners() {
    openFollowings_.clear();
}

void UIScreenBase::UpdateOrientation(engine::ScreenOrientation /*orientation*/) {
    // The pairs answer for the screen's orientation as ScreenUtils reads it, which the detector reports here.
    for (const auto& pair : toggledByOrientationPairs) {
        if (auto* same = pair.SameOrientationObject())
            same->setActive(true);
        if (auto* other = pair.DifferentOrientationObject())
            other->setActive(false);
    }
    auto* m = UIScreenManagerBase::Instance();
    auto* events = engine::ui::EventSystem::current();
    for (const auto& pair : selectablePairs) {
        auto* same = pair.SameOrientationObject();
        auto* other = pair.DifferentOrientationObject();
        // Without a variant for the other orientation, nothing can be left selected on a hidden
        // object.
        if (!other)
            continue;
        // Moves the selection from the variant of the other orientation to its counterpart, or to
        // nothing if that is empty.
        if (m && events && events->currentSelectedGameObject() == other)
            m->SetSelectedObject(same);
        // The remembered object is swapped as well, or a later UpdateSelection would return to the
        // hidden variant.
        if (previousSelectable.get() == other)
            UpdatePreviousSelectable(same);
    }
}

void UIScreenBase::OnInputTypeChanged(engine::InputType /*previousInputType*/, engine::InputType newInputType) {
    // Pointer hits count only for touch or mouse; with other input types the raycaster is off.
    if (auto* r = graphicRaycaster.get())
        r->setEnabled(UIScreenManagerBase::IsTouchOrMouse(newInputType));
}

} // namespace grove
