/*
 * Sends pointer clicks and submits through one press() that raises onClick, and gives a submit a
 * short Pressed look that a delayed call takes back.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine::ui {

void Button::press() {
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    onClick.raise();
}

void Button::onPointerClick(const PointerEventData&) {
    press();
}

void Button::onSubmit() {
    press();
    // The onClick listeners have just run and may have disabled this button, so the state is
    // checked again.
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    doStateTransition(SelectionState::Pressed, false);
    // Drops the return of an earlier submit, which would cut this Pressed look short.
    submitReturn_.kill();
    const auto self = handleOf(*this);
    submitReturn_ = world()
                        .tweens()
                        .delayedCall(colors().fadeDuration,
                                     [self] {
                                         if (Button* b = self.get())
                                             b->doStateTransition(b->currentSelectionState(), false);
                                     })
                        .setUnscaled()
                        .bindTo(self);
}

void Button::onDisable() {
    submitReturn_.kill();
    Selectable::onDisable();
}

} // namespace engine::ui
