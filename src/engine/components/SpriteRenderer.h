// Draws one sprite (an atlas region or a whole texture) at its object's transform.
#pragma once

#include "engine/components/Drawable.h"
#include "engine/gfx/TextureAtlas.h"

#include <string>

namespace engine {

class SpriteRenderer : public Drawable {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(const gfx::Sprite& sprite) : sprite(sprite) {}

    // The sprite's texture is not owned: its atlas or texture must outlive every frame that draws it.
    gfx::Sprite sprite;
    // Not owned; null draws with premultiplied blending and no tint.
    const gfx::Material* material = nullptr;
    glm::vec4 color{1.0f}; // straight alpha
    bool flipX = false;
    bool flipY = false;

    // Takes the named region; false (sprite unchanged) when the atlas has none.
    bool setSprite(const gfx::TextureAtlas& atlas, const std::string& region);

    void submit(gfx::Renderer& renderer, const glm::mat4& world) override;
};

} // namespace engine
