// A selectable that runs its click actions when clicked, tapped or submitted.
#pragma once

#include "engine/event/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

// onClick is raised by a click (pointer down and up on it without dragging) and by a submit while it is
// active and interactable. A submit also shows Pressed for colors.fadeDuration (unscaled) and then returns
// to the state it is in.
class Button : public Selectable {
public:
    Event<> onClick{"Button.onClick"};

    unsigned handledEvents() const override { return Selectable::handledEvents() | CLICK | SUBMIT; }

protected:
    void onPointerClick(const PointerEventData& e) override;
    void onSubmit() override;
    void onDisable() override;

private:
    void press();
    TweenRef submitReturn_;
};

} // namespace engine::ui
