// Lifts an interface rectangle out of the unsafe band at the bottom of a notched screen.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine::ui {
class RectTransform;
}

namespace grove {

// At its first frame, when the platform's safe area is not the whole screen, raises the rectangle's anchored
// height by the safe area's lower edge (screen pixels) × safeAreaMultiplier. Once: a later rotation keeps it.
class PhoneXFix : public engine::Behaviour {
public:
    engine::ComponentHandle<engine::ui::RectTransform> buttonRT;
    float safeAreaMultiplier = 0.5f;

protected:
    void start() override;
};

} // namespace grove
