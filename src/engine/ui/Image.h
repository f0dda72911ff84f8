// A sprite (or plain colour) in a UI rectangle: simple, nine-sliced for panels, or filled for bars and the progress
// tree.
#pragma once

#include "engine/gfx/Sprite.h"
#include "engine/gfx/Vertex.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::gfx {
class TextureAtlas;
}

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };
// Horizontal and Vertical fill from fillOrigin 0 (left, bottom) or 1 (right, top); Radial360 sweeps from the
// top, clockwise unless fillClockwise is false.
enum class FillMethod { Horizontal, Vertical, Radial360 };

// Without a sprite it draws its colour (the renderer's white texture tinted).
class Image : public Graphic {
public:
    static constexpr const char* ERR_NO_REGION = "Atlas has no region: ";

    // nativeSize in canvas units (an atlas region's design size); slice borders in canvas units too.
    void setSprite(std::optional<gfx::Sprite> sprite, glm::vec2 nativeSize = glm::vec2(0.0f),
                   std::optional<glm::vec4> slice = std::nullopt);
    // The region's sprite, its design size and slice; logs and keeps the old sprite when the region is missing.
    bool setSprite(const gfx::TextureAtlas& atlas, const std::string& region);
    const std::optional<gfx::Sprite>& sprite() const { return sprite_; }

    ImageType type() const { return type_; }
    void setType(ImageType t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m) { fillMethod_ = m; }
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int o) { fillOrigin_ = o; }
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool on) { fillClockwise_ = on; }
    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void setFillAmount(float f);
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on) { preserveAspect_ = on; }
    // Divides the slice borders: 2 draws them at half size.
    float pixelsPerUnitMultiplier() const { return ppuMultiplier_; }
    void setPixelsPerUnitMultiplier(float m) { ppuMultiplier_ = m > 0.0f ? m : 1.0f; }

    glm::vec2 nativeSize() const { return nativeSize_; }
    // Sizes the rectangle to the sprite's native size.
    void setNativeSize();

    // The triangles in local space, colours premultiplied (what submit draws).
    void buildGeometry(std::vector<gfx::Vertex>& vertices, std::vector<std::uint32_t>& indices, glm::vec4 color) const;

    void submit(gfx::Renderer& renderer, const gfx::DrawOrder& order, float groupAlpha) const override;
    std::optional<glm::vec2> preferredSize() const override;

private:
    std::optional<gfx::Sprite> sprite_;
    glm::vec2 nativeSize_{0.0f};
    std::optional<glm::vec4> slice_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Vertical;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1.0f;
    bool preserveAspect_ = false;
    float ppuMultiplier_ = 1.0f;
};

} // namespace engine::ui
