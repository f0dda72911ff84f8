// Widens the scenery for screens wider (or taller) than the designed picture: mirrored copies of its full-size
// sprites beside it, so the forest goes on instead of the camera's clear colour.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/gfx/Sprite.h"

#include <glm/vec2.hpp>

namespace engine {
class GameObject;
class SkeletonAnimation;
}

namespace grove {

// On a scenery manager's object: in every late update it looks over the sprites below it (a character change
// rebuilds them) and gives each sprite at least designWidth wide a mirrored copy on either side, and a sprite at
// least designHeight high also copies above it, mirrored upside down, then in the upper corners. The copies are
// the sprite's children, so they sway, slide and go with it. Mirroring keeps every seam continuous. A skeleton
// that draws a piece at least designWidth wide (the fire strips, the rising god fire, the ground's grass) is drawn
// twice more, mirrored about that piece's middle on either side, in the same pose (SkeletonAnimation::copies).
class SceneryWings : public engine::Behaviour {
public:
    float designWidth = 10.8f;
    float designHeight = 19.2f;

protected:
    void lateUpdate() override;

private:
    void widen(engine::GameObject& o);
    void widen(engine::SkeletonAnimation& skeleton) const;
};

// Marks a mirrored copy, which is never copied again.
class SceneryWing : public engine::Component {};

// On a full-size scenery sprite: a picture each of its mirrored copies lays over itself, mirrored as that copy is,
// where the original shows something that must stay single (the sun baked into a background: the patch is that square
// of the background drawn without it).
class SceneryWingPatch : public engine::Component {
public:
    engine::gfx::Sprite sprite;
    // From the sprite's pivot to the patch's, world units; the patch's pivot is its middle.
    glm::vec2 offset{0.0f};
};

} // namespace grove
