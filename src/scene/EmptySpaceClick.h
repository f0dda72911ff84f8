// Turns the chop press (tap, click, key or controller button) on empty screen space into OnEmptySpaceClick.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/input/Input.h"

#include <glm/glm.hpp>

#include <optional>

namespace grove {

// One press of the "Chop" action as the UI sees it.
struct ChopPress {
    engine::InputType device = engine::InputType::Touch;
    // Screen pixels (top-left origin) of the mouse for a click or of the finger for a tap; none for keys and
    // controller buttons.
    std::optional<glm::vec2> position;
    // The same press is also the interface's submit (a controller's A), which goes to a focused button.
    bool submits = false;
};

// While active and enabled, each frame in which "Chop" goes down raises the bus event once, unless the
// user interface claims the press (a click or tap on a button, a submit on a focused button).
class EmptySpaceClick : public engine::Behaviour {
public:
    void EmptySpaceClickMeth();

protected:
    void update() override;
};

} // namespace grove
