// Widens the scenery for screens wider (or taller) than the designed picture: mirrored copies of its full-size
// sprites beside it, so the forest goes on instead of the camera's clear colour.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class GameObject;
}

namespace grove {

// On a scenery manager's object: in every late update it looks over the sprites below it (a character change
// rebuilds them) and gives each sprite at least designWidth wide a mirrored copy on either side, and a sprite at
// least designHeight high also copies above it, mirrored upside down, then in the upper corners. The copies are
// the sprite's children, so they sway, slide and go with it. Mirroring keeps every seam continuous.
class SceneryWings : public engine::Behaviour {
public:
    float designWidth = 10.8f;
    float designHeight = 19.2f;

protected:
    void lateUpdate() override;

private:
    void widen(engine::GameObject& o);
};

// Marks a mirrored copy, which is never copied again.
class SceneryWing : public engine::Component {};

} // namespace grove
