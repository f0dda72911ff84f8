// A textured rectangle in world units: which texture, which part of it, how big, where its pivot is.
#pragma once

#include "engine/gfx/Texture.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine::gfx {

struct Sprite {
    // Not owned: the atlas or texture must outlive every frame that draws the sprite.
    const Texture* texture = nullptr;
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f}; // u0, v at the top edge, u1, v at the bottom edge
    glm::vec2 size{1.0f};                 // world units
    glm::vec2 pivot{0.5f};                // (0,0) bottom-left, (1,1) top-right
    // Every texel of it has full alpha (an atlas region found so at load): drawn untinted and without a
    // material, it needs no blending, which is the cheapest fill.
    bool opaque = false;

    // The whole texture at pixelsPerUnit texels per world unit; a render target's texture is flipped to stay upright.
    static Sprite fromTexture(const Texture& texture, float pixelsPerUnit = 100.0f) {
        Sprite s;
        s.texture = &texture;
        s.uv = texture.originBottom() ? glm::vec4(0, 1, 1, 0) : glm::vec4(0, 0, 1, 1);
        s.size = {texture.width() / pixelsPerUnit, texture.height() / pixelsPerUnit};
        return s;
    }
};

} // namespace engine::gfx
