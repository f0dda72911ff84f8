// The spinning indicator of the start-up screen.
#pragma once

#include "engine/core/Behaviour.h"

namespace grove {

// Turns its object about the screen's forward axis every frame: one clockwise turn a second, in game time.
class Preloader : public engine::Behaviour {
public:
    static constexpr float ROTATION_SPEED = -360.0f; // degrees per second

protected:
    void update() override;
};

} // namespace grove
