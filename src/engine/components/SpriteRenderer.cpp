/*
 * Fills one sprite draw from the component's public fields each time it is submitted, so a field
 * changed between frames takes effect at the next submit.
 */
#include "engine/components/SpriteRenderer.h"

namespace engine {

bool SpriteRenderer::setSprite(const gfx::TextureAtlas& atlas, const std::string& region) {
    const auto s = atlas.sprite(region);
    if (!s)
        return false;
    sprite = *s;
    return true;
}

void SpriteRenderer::submit(gfx::Renderer& renderer, const glm::mat4& world) {
    gfx::SpriteDraw d;
    d.sprite = sprite;
    d.material = material;
    d.world = world;
    d.color = color;
    d.order = drawOrder();
    d.flipX = flipX;
    d.flipY = flipY;
    renderer.submit(d);
}

} // namespace engine
