/*
 * Adds to the UI button a scale and a label colour for each selection state, click sounds, and
 * ties to a scroll list and the screen manager. A state change picks both targets in
 * doStateTransition, and the two Start methods apply them at once or fade towards them over the
 * button's fadeDuration. The pointer and selection handlers extend the base class, some of them
 * depending on the kind of input in use. Which object is hovered is kept on the screen manager,
 * shared by all buttons.
 */
#include "ui/TweenButton.h"

#include "ui/ScrollView.h"
#include "ui/UIScreenManagerBase.h"

#include "scene/InputController.h"
#include "startup/AudioManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

#include <string>

namespace grove {
namespace {

using engine::ui::SelectionState;

// Without an input controller the scene has seen no input yet: the controller's own starting kind.
engine::InputType currentInputType() {
    const InputController* input = InputController::Instance();
    return input ? input->InputType() : engine::InputType::Touch;
}

} // namespace

// Searched for on first use and then kept as a handle. If the component is missing or gone, each
// call searches again and may return null.
engine::ui::RectTransform* TweenButton::RectTransform() {
    if (!rectTransform.get())
        if (auto* rt = gameObject().getComponent<engine::ui::RectTransform>())
            rectTransform = engine::handleOf(*rt);
    return rectTransform.get();
}

// The scale at this moment is the base for every state. Because states multiply it and not the
// present scale, a factor of 1.1 applied twice in a row still gives 1.1, not 1.21.
void TweenButton::awake() {
    Button::awake();
    initialScale = transform().localScale();
    currentStateScale = initialScale;
}

void TweenButton::doStateTransition(SelectionState state, bool instant) {
    Button::doStateTransition(state, instant);
    glm::vec3 scale = initialScale;
    glm::vec4 color = textObjectColorScheme.normalColor;
    switch (state) {
    case SelectionState::Normal:
        break;
    case SelectionState::Highlighted:
        scale = initialScale * highlightedStateScale;
        color = textObjectColorScheme.highlightedColor;
        break;
    case SelectionState::Pressed:
        scale = initialScale * pressedStateScale;
        color = textObjectColorScheme.pressedColor;
        break;
    case SelectionState::Selected:
        // Selected shares the highlighted scale and differs only in its label colour.
        scale = initialScale * highlightedStateScale;
        color = textObjectColorScheme.selectedColor;
        break;
    // A disabled button goes back to its initial scale.
    case SelectionState::Disabled:
        color = textObjectColorScheme.disabledColor;
        break;
    // An unknown state is logged and then shown with the normal scale and colour set above.
    default:
        engine::Log::error(TAG, "{}{}", UNKNOWN_SELECTION_STATE, static_cast<int>(state));
        break;
    }
    // For a button that is not active in the hierarchy only the base transition takes effect; its
    // scale, label colour and currentStateScale stay as they were.
    if (!gameObject().activeInHierarchy())
        return;
    StartScaleTween(scale, instant);
    StartTextColorTween(color, instant);
}

void TweenButton::StartScaleTween(glm::vec3 scale, bool instant) {
    const float duration = colors().fadeDuration;
    if (instant || duration <= 0.0f) {
        scaleTweener.kill();
        transform().setLocalScale(scale);
    } else {
        const glm::vec3 d = currentStateScale - scale;
        // currentStateScale is the target of the last call, not the scale on screen. A running
        // tween that already heads for the same scale is left alone, as when Highlighted turns
        // into Selected, since a restart would stretch the fade. With no tween alive one is
        // started even for an equal target.
        if (!scaleTweener.alive() || glm::dot(d, d) >= SAME_SCALE_EPSILON) {
            scaleTweener.kill();
            const engine::ObjectHandle self = gameObject().handle();
            // Starts from the scale the object has now, so a change in the middle of a fade does
            // not jump. Unscaled time keeps it moving while game time is stopped.
            scaleTweener = world()
                               .tweens()
                               .to<glm::vec3>([self] { return self.get() ? self.get()->transform().localScale() : glm::vec3(1.0f); },
                                              [self](glm::vec3 v) {
                                                  if (engine::GameObject* o = self.get())
                                                      o->transform().setLocalScale(v);
                                              },
                                              scale, duration)
                               .setEase(engine::Ease::Linear)
                               .setUnscaled()
                               .bindTo(self);
        }
    }
    // Recorded on every path, so the next call compares with what was last asked for.
    currentStateScale = scale;
}

void TweenButton::StartTextColorTween(glm::vec4 c, bool instant) {
    engine::ui::RichText* label = textObject.get();
    if (!label)
        return;
    // An instant change also ends a fade under way, which would otherwise carry on towards a stale colour.
    textColorTweener.kill();
    const float duration = colors().fadeDuration;
    if (instant || duration <= 0.0f) {
        label->setColor(c);
        return;
    }
    const auto target = textObject;
    // The label is reached through its handle on every step, and the white fallback is read only
    // when the label is gone.
    textColorTweener = world()
                           .tweens()
                           .to<glm::vec4>([target] { return target.get() ? target->color() : glm::vec4(1.0f); },
                                          [target](glm::vec4 v) {
                                              if (engine::ui::RichText* t = target.get())
                                                  t->setColor(v);
                                          },
                                          c, duration)
                           .setEase(engine::Ease::Linear)
                           .setUnscaled()
                           .bindTo(target);
}

// Unlike doStateTransition this does not ask whether the button is active, so a hidden button is
// reset too. Passing true also ends both tweens.
void TweenButton::instantClearState() {
    Button::instantClearState();
    StartScaleTween(initialScale, true);
    StartTextColorTween(textObjectColorScheme.normalColor, true);
}

void TweenButton::onSelect() {
    Button::onSelect();
    // The grove:: prefix is needed because the member ScrollView hides the class of that name. The
    // list is moved only for keyboard and controller; with touch or mouse the button is already
    // under the pointer.
    if (grove::ScrollView* list = ScrollView.get()) {
        const engine::InputType kind = currentInputType();
        if (kind == engine::InputType::Keyboard || kind == engine::InputType::Controller)
            list->ScrollFocus(ScrollViewIndex, false, ScrollView::SCROLL_DURATION);
    }
}

// After a touch or mouse release the selection is cleared, so the button does not keep its
// selected look. Keyboard and controller need the selection to move on from, so it stays for them.
// With no input controller the kind is Touch, and the selection is cleared.
void TweenButton::onPointerUp(const engine::ui::PointerEventData& e) {
    Button::onPointerUp(e);
    const engine::InputType kind = currentInputType();
    if (kind == engine::InputType::Touch || kind == engine::InputType::Mouse)
        if (engine::ui::EventSystem* es = engine::ui::EventSystem::current())
            es->setSelectedGameObject(nullptr);
}

void TweenButton::onPointerEnter(const engine::ui::PointerEventData& e) {
    Button::onPointerEnter(e);
    if (UIScreenManagerBase* screens = UIScreenManagerBase::Instance())
        screens->SetHoveredObject(&gameObject());
}

void TweenButton::onPointerExit(const engine::ui::PointerEventData& e) {
    Button::onPointerExit(e);
    // Only our own mark: the pointer may already have entered the next button.
    if (UIScreenManagerBase* screens = UIScreenManagerBase::Instance(); screens && screens->HoveredObject() == &gameObject())
        screens->SetHoveredObject(nullptr);
}

// Handles a button that becomes interactable again while still highlighted, although the pointer
// is no longer on it. wasInteractable is read before the base call, which may change the answer.
void TweenButton::onCanvasGroupChanged() {
    const bool wasInteractable = isInteractable();
    Button::onCanvasGroupChanged();
    if (wasInteractable || !isInteractable() || currentSelectionState() != SelectionState::Highlighted)
        return;
    const UIScreenManagerBase* screens = UIScreenManagerBase::Instance();
    // The exit goes straight to the base class, so the highlight ends without touching the shared
    // hover mark, which may belong to another button. Without a screen manager nothing vouches for
    // the hover and the highlight ends as well.
    if (!screens || screens->HoveredObject() != &gameObject())
        Button::onPointerExit(engine::ui::PointerEventData{});
}

void TweenButton::onPointerClick(const engine::ui::PointerEventData& e) {
    // The sound comes before the click is handled, because a handler may disable or hide this
    // button and PlayClickSound would then stay silent.
    PlayClickSound();
    Button::onPointerClick(e);
}

void TweenButton::onSubmit() {
    // Same order as for a click, for the same reason.
    PlayClickSound();
    Button::onSubmit();
}

void TweenButton::PlayClickSound() {
    // A press on a button that cannot act makes no sound, not even the Fault one.
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    AudioManager* audio = AudioManager::Instance();
    if (!audio)
        return;
    switch (onClickSound) {
    case TweenButtonSound::Fault:
        audio->PlayUIClickFalse();
        break;
    case TweenButtonSound::Click:
        audio->PlayUIClick();
        break;
    case TweenButtonSound::None:
        break;
    }
}

} // namespace grove
