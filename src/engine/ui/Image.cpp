/*
 * Builds an image's triangles in the rectangle's local space and hands them to the renderer.
 * submit works out the colour, has buildGeometry fill shared vertex and index lists, and skips the
 * draw when nothing came out. buildGeometry first fits the rectangle to the sprite's aspect if
 * asked, then takes one branch: sliced, plain quad or partial fill. Aspect fitting, preferredSize
 * and setNativeSize all rely on the native size stored by setSprite.
 */
#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/gfx/SlicedSprite.h"
#include "engine/gfx/TextureAtlas.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <span>

namespace engine::ui {
namespace {

// uv: u0, v at the top edge, u1, v at the bottom edge; maps a point of rect r to its texture coordinate.
glm::vec2 uvAt(const Rect& r, const glm::vec4& uv, glm::vec2 p) {
    // A rectangle of zero width or height would divide by zero, so that axis falls back to the
    // left or bottom edge.
    const float fx = r.width != 0 ? (p.x - r.x) / r.width : 0.0f;
    const float fy = r.height != 0 ? (p.y - r.y) / r.height : 0.0f;
    // y grows upwards, so the bottom of the rectangle takes uv.w and the top takes uv.y.
    return {uv.x + (uv.z - uv.x) * fx, uv.w + (uv.y - uv.w) * fy};
}

// Draws part of full. Texture coordinates are measured against full, so a smaller part crops the
// texture instead of squeezing it.
void quad(std::vector<gfx::Vertex>& v, std::vector<std::uint32_t>& idx, const Rect& full, const Rect& part,
          const glm::vec4& uv, std::uint32_t rgba) {
    // Indices are offset by the vertices already in the list, so shapes can be appended one after
    // another.
    const auto first = static_cast<std::uint32_t>(v.size());
    for (glm::vec2 p :
         {part.min(), glm::vec2(part.x + part.width, part.y), part.max(), glm::vec2(part.x, part.y + part.height)}) {
        const glm::vec2 t = uvAt(full, uv, p);
        v.push_back({p.x, p.y, 0, t.x, t.y, rgba});
    }
    for (std::uint32_t q : {0u, 1u, 2u, 0u, 2u, 3u})
        idx.push_back(first + q);
}

// Where a ray from the centre at angle a (0 = up, clockwise) leaves the rectangle.
glm::vec2 edgePoint(const Rect& r, float a) {
    const glm::vec2 c = r.center();
    const glm::vec2 d(std::sin(a), std::cos(a));
    const float hx = r.width * 0.5f, hy = r.height * 0.5f;
    // The side reached first ends the ray; a ray parallel to a pair of sides gets a huge distance
    // to them, so the other pair decides.
    const float tx = std::abs(d.x) > 1e-6f ? hx / std::abs(d.x) : 1e30f;
    const float ty = std::abs(d.y) > 1e-6f ? hy / std::abs(d.y) : 1e30f;
    return c + d * std::min(tx, ty);
}

} // namespace

void Image::setSprite(std::optional<gfx::Sprite> sprite, glm::vec2 nativeSize, std::optional<glm::vec4> slice) {
    sprite_ = sprite;
    nativeSize_ = nativeSize;
    slice_ = slice;
    layoutChanged();
}

bool Image::setSprite(const gfx::TextureAtlas& atlas, const std::string& region) {
    const gfx::AtlasRegion* r = atlas.find(region);
    auto s = atlas.sprite(region);
    // On failure the previous sprite stays in place.
    if (!r || !s) {
        Log::error("ui", "{}{}", ERR_NO_REGION, region);
        return false;
    }
    setSprite(s, r->size, r->slice);
    return true;
}

void Image::setFillAmount(float f) {
    fillAmount_ = std::clamp(f, 0.0f, 1.0f);
}

void Image::setNativeSize() {
    if (sprite_)
        rectTransform().setSize(nativeSize_);
}

std::optional<glm::vec2> Image::preferredSize() const {
    if (!sprite_)
        return std::nullopt;
    return nativeSize_;
}

void Image::buildGeometry(std::vector<gfx::Vertex>& v, std::vector<std::uint32_t>& idx, glm::vec4 color) const {
    Rect r = rectTransform().rect();
    const std::uint32_t rgba = gfx::packPremultiplied(color);
    const glm::vec4 uv = sprite_ ? sprite_->uv : glm::vec4(0, 0, 1, 1);
    if (preserveAspect_ && sprite_ && nativeSize_.x > 0 && nativeSize_.y > 0 && r.width > 0 && r.height > 0) {
        const float aspect = nativeSize_.x / nativeSize_.y;
        const glm::vec2 c = r.center();
        // A 200 by 100 sprite has aspect 2: a 400 by 100 rectangle narrows to 200 wide and a 200
        // by 200 one shortens to 100 high, both centred.
        if (r.width / r.height > aspect)
            r = {c.x - r.height * aspect * 0.5f, r.y, r.height * aspect, r.height};
        else
            r = {r.x, c.y - r.width / aspect * 0.5f, r.width, r.width / aspect};
    }
    if (type_ == ImageType::Sliced && sprite_ && slice_) {
        gfx::Sprite s = *sprite_;
        // The cuts in the texture are the borders as fractions of the sprite's own (native) size.
        s.size = nativeSize_.x > 0 && nativeSize_.y > 0 ? nativeSize_ : r.size();
        s.pivot = rectTransform().pivot();
        const gfx::SlicedGeometry g = gfx::slicedGeometry(s, *slice_ / ppuMultiplier_, r.size(), glm::vec4(1.0f));
        const auto first = static_cast<std::uint32_t>(v.size());
        // The pivot of the rectangle may have moved with preserveAspect; sliced geometry is around the pivot.
        const glm::vec2 shift = r.min() - rectTransform().rect().min();
        for (gfx::Vertex x : g.vertices) {
            x.x += shift.x;
            x.y += shift.y;
            // The geometry was requested in white; the packed colour replaces that here.
            x.rgba = rgba;
            v.push_back(x);
        }
        for (std::uint32_t i : g.indices)
            idx.push_back(first + i);
        return;
    }
    // A sliced image that lacks a sprite or slice borders also ends up here, as a stretched quad.
    if (type_ != ImageType::Filled) {
        quad(v, idx, r, r, uv, rgba);
        return;
    }
    if (fillAmount_ <= 0.0f)
        return;
    switch (fillMethod_) {
    case FillMethod::Horizontal: {
        // Width 200 at fill 0.25 draws a strip of 50, starting at r.x, or at r.x + 150 when the
        // origin is 1.
        const float w = r.width * fillAmount_;
        quad(v, idx, r, {fillOrigin_ == 1 ? r.x + r.width - w : r.x, r.y, w, r.height}, uv, rgba);
        return;
    }
    case FillMethod::Vertical: {
        const float h = r.height * fillAmount_;
        quad(v, idx, r, {r.x, fillOrigin_ == 1 ? r.y + r.height - h : r.y, r.width, h}, uv, rgba);
        return;
    }
    case FillMethod::Radial360: {
        // A full turn covers the whole rectangle, so it needs no fan.
        if (fillAmount_ >= 1.0f) {
            quad(v, idx, r, r, uv, rgba);
            return;
        }
        // A fan from the centre: the sweep's edge points plus every corner it passes.
        const float sweep = glm::two_pi<float>() * fillAmount_;
        const float sign = fillClockwise_ ? 1.0f : -1.0f;
        // The start, the corners passed (at most four) and the end of the sweep.
        std::array<float, 6> angleBuffer{0.0f};
        std::size_t angleCount = 1;
        // Corner angles run clockwise from straight up; a square gives 45, 135, 225 and 315
        // degrees.
        const float corners[4] = {std::atan2(r.width, r.height), glm::pi<float>() - std::atan2(r.width, r.height),
                                  glm::pi<float>() + std::atan2(r.width, r.height),
                                  glm::two_pi<float>() - std::atan2(r.width, r.height)};
        for (float c : corners) {
            // Mirrored so that angles count along the sweep in either direction. Anticlockwise
            // they come out in descending order, which the sort below puts right.
            const float a = fillClockwise_ ? c : glm::two_pi<float>() - c;
            // Strict, since a corner exactly at the end is already added as the sweep itself.
            if (a < sweep)
                angleBuffer[angleCount++] = a;
        }
        for (std::size_t i = 1; i < angleCount; ++i) // insertion sort: at most five
            for (std::size_t j = i; j > 0 && angleBuffer[j] < angleBuffer[j - 1]; --j)
                std::swap(angleBuffer[j], angleBuffer[j - 1]);
        angleBuffer[angleCount++] = sweep;
        const std::span<const float> angles(angleBuffer.data(), angleCount);
        const auto centre = static_cast<std::uint32_t>(v.size());
        const glm::vec2 c = r.center();
        const glm::vec2 ct = uvAt(r, uv, c);
        v.push_back({c.x, c.y, 0, ct.x, ct.y, rgba});
        for (float a : angles) {
            const glm::vec2 p = edgePoint(r, a * sign);
            const glm::vec2 t = uvAt(r, uv, p);
            v.push_back({p.x, p.y, 0, t.x, t.y, rgba});
        }
        // A square filled to 0.5 has angles 0, 45, 135 and 180 degrees: four edge points after the
        // centre, joined into three triangles.
        for (std::uint32_t i = 1; i + 1 < static_cast<std::uint32_t>(angles.size()) + 1; ++i) {
            idx.push_back(centre);
            idx.push_back(centre + i);
            idx.push_back(centre + i + 1);
        }
        return;
    }
    }
}

void Image::submit(gfx::Renderer& renderer, const gfx::DrawOrder& order, float groupAlpha) const {
    const glm::vec4 c = drawColor(groupAlpha);
    if (c.a <= 0.0f)
        return;
    // The renderer copies submitted geometry, so one pair of buffers serves every image (main thread only).
    static std::vector<gfx::Vertex> v;
    static std::vector<std::uint32_t> idx;
    // Emptied but not freed, so later images reuse the memory.
    v.clear();
    idx.clear();
    buildGeometry(v, idx, c);
    if (idx.empty())
        return;
    gfx::GeometryDraw d;
    d.vertices = v;
    d.indices = idx;
    d.texture = sprite_ ? sprite_->texture : nullptr;
    // The vertices are local to the object; this matrix carries them into the world.
    d.world = transform().localToWorldMatrix();
    d.order = order;
    renderer.submit(d);
}

} // namespace engine::ui
