// Any texture in a UI rectangle: render targets, video frames, generated pictures.
#pragma once

#include "engine/gfx/Texture.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine::ui {

// Holds the texture shared (a render target's or a video's texture outlives any one frame that shows it).
// A texture whose first row is its bottom (render targets) is shown upright.
class RawImage : public Graphic {
public:
    const std::shared_ptr<const gfx::Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<const gfx::Texture> t) { texture_ = std::move(t); }
    // x, y, width, height in normalised texture coordinates (y from the picture's bottom).
    Rect uvRect() const { return uvRect_; }
    void setUvRect(Rect r) { uvRect_ = r; }
    // Sizes the rectangle to the texture's pixels (one canvas unit per texel).
    void setNativeSize();

    void submit(gfx::Renderer& renderer, const gfx::DrawOrder& order, float groupAlpha) const override;
    std::optional<glm::vec2> preferredSize() const override;

private:
    std::shared_ptr<const gfx::Texture> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

} // namespace engine::ui
