// Turns the glow behind the chosen character's portrait.
#pragma once

#include "engine/core/Behaviour.h"

namespace grove {

// Every frame the object turns about its depth axis by -rotationsPerMinute x frame time degrees (the default turns
// it 10 degrees a second clockwise).
class CharacterGlowRotator : public engine::Behaviour {
public:
    float rotationsPerMinute = 10.0f;

protected:
    void update() override;
};

} // namespace grove
