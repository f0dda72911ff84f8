/*
 * Serves glyph bitmaps from one texture, packing them left to right on shelves as tall as their
 * tallest glyph. A lookup miss rasterises the glyph, uploads it at the shelf cursor and caches its
 * place; when no shelf has room left, the texture is wiped and packing restarts. A returned
 * reference points into the map, so it holds only until the next wipe.
 */
#include "engine/text/GlyphAtlas.h"

#include "engine/log/Log.h"

#include <vector>

namespace engine::text {
namespace {
// Empty texels right of and below each glyph (and along the atlas's first row and column): linear filtering
// then blends a glyph's edge with nothing, wherever it lies in the atlas.
constexpr int PADDING = 1;
}

GlyphAtlas::GlyphAtlas(int size) : size_(size) {
    std::vector<std::uint8_t> zeros(static_cast<std::size_t>(size) * size, 0);
    texture_ = std::make_unique<gfx::Texture>(size, size, zeros.data(), gfx::TextureFormat::Alpha8);
}

void GlyphAtlas::reset() {
    glyphs_.clear();
    shelfX_ = shelfY_ = PADDING;
    shelfHeight_ = 0;
    // Uploads write only the bitmap itself, so old texels would otherwise remain in the padding of
    // new glyphs.
    std::vector<std::uint8_t> zeros(static_cast<std::size_t>(size_) * size_, 0);
    texture_->update(0, 0, size_, size_, zeros.data());
    ++generation_;
}

const AtlasGlyph& GlyphAtlas::glyph(const Font& font, std::uint32_t glyphId, int pixelSize, int outline) {
    const Key key{&font, glyphId, pixelSize, outline};
    if (auto it = glyphs_.find(key); it != glyphs_.end())
        return it->second;

    GlyphBitmap bm = font.rasterise(glyphId, pixelSize, outline);
    AtlasGlyph g;
    g.left = bm.left;
    g.top = bm.top;
    const int w = bm.width + PADDING, h = bm.height + PADDING;
    if (bm.width > 0 && bm.height > 0) {
        // A bitmap 2046 texels wide just fits an atlas of 2048: 1 + 2046 + 1. Caching the empty
        // glyph limits the warning to once per key and generation.
        if (w + PADDING > size_ || h + PADDING > size_) {
            Log::warn("text", "Glyph {} at {} px is larger than the glyph atlas", glyphId, pixelSize);
            return glyphs_.emplace(key, AtlasGlyph{}).first->second;
        }
        if (shelfX_ + w > size_) {
            shelfY_ += shelfHeight_;
            shelfX_ = PADDING;
            shelfHeight_ = 0;
        }
        if (shelfY_ + h > size_) {
            reset();
        }
        g.x = shelfX_;
        g.y = shelfY_;
        g.width = bm.width;
        g.height = bm.height;
        texture_->update(g.x, g.y, bm.width, bm.height, bm.coverage.data());
        shelfX_ += w;
        shelfHeight_ = std::max(shelfHeight_, h);
    }
    return glyphs_.emplace(key, g).first->second;
}

} // namespace engine::text
