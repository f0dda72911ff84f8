/*
 * Draws a texture as one quad over its rectangle, tinted by the graphic's colour. The texture's
 * pixel size also serves as the preferred size for layout. The corners stay in local space, and
 * the transform's matrix places them when the draw is submitted.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/GameObject.h"
#include "engine/gfx/Vertex.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace engine::ui {

void RawImage::setNativeSize() {
    if (texture_)
        rectTransform().setSize({static_cast<float>(texture_->width()), static_cast<float>(texture_->height())});
}

std::optional<glm::vec2> RawImage::preferredSize() const {
    // No texture means no opinion, so preferredSizeOf goes on to the next graphic or keeps the
    // current rectangle.
    if (!texture_)
        return std::nullopt;
    return glm::vec2(static_cast<float>(texture_->width()), static_cast<float>(texture_->height()));
}

void RawImage::submit(gfx::Renderer& renderer, const gfx::DrawOrder& order, float groupAlpha) const {
    const glm::vec4 c = drawColor(groupAlpha);
    if (!texture_ || c.a <= 0.0f)
        return;
    const Rect r = rectTransform().rect();
    const std::uint32_t rgba = gfx::packPremultiplied(c);
    // v = 0 is the texture's first row: its top for pictures, its bottom for render targets.
    const bool bottom = texture_->originBottom();
    auto v = [&](float fy) { return bottom ? fy : 1.0f - fy; };
    const float u0 = uvRect_.x, u1 = uvRect_.x + uvRect_.width;
    // For the full uvRect on a picture stored top row first, b is 1 and t is 0, so the lower edge
    // samples the last row; with a bottom-first texture they are 0 and 1.
    const float b = v(uvRect_.y), t = v(uvRect_.y + uvRect_.height);
    const std::vector<gfx::Vertex> verts{{r.x, r.y, 0, u0, b, rgba},
                                         {r.x + r.width, r.y, 0, u1, b, rgba},
                                         {r.x + r.width, r.y + r.height, 0, u1, t, rgba},
                                         {r.x, r.y + r.height, 0, u0, t, rgba}};
    const std::vector<std::uint32_t> idx{0, 1, 2, 0, 2, 3};
    gfx::GeometryDraw d;
    d.vertices = verts;
    d.indices = idx;
    d.texture = texture_.get();
    d.world = transform().localToWorldMatrix();
    d.order = order;
    renderer.submit(d);
}

} // namespace engine::ui
