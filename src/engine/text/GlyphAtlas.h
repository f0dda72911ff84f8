// Rasterised glyphs packed into one coverage texture, rendered on first use and kept until the atlas fills.
#pragma once

#include "engine/gfx/Texture.h"
#include "engine/text/Font.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

namespace engine::text {

struct AtlasGlyph {
    int x = 0, y = 0, width = 0, height = 0; // texels in the atlas; width 0 means nothing to draw
    int left = 0, top = 0;                   // offset of the bitmap's top-left from the pen on the baseline
};

// Needs a current GL context. When a glyph no longer fits, the atlas forgets every glyph and starts again with
// generation() one higher: text laid out in an older generation must be laid out again.
class GlyphAtlas {
public:
    explicit GlyphAtlas(int size = 2048);

    const AtlasGlyph& glyph(const Font& font, std::uint32_t glyphId, int pixelSize, int outline);

    const gfx::Texture& texture() const { return *texture_; }
    int size() const { return size_; }
    std::uint64_t generation() const { return generation_; }
    std::size_t glyphCount() const { return glyphs_.size(); }

private:
    void reset();

    using Key = std::tuple<const Font*, std::uint32_t, int, int>;
    int size_;
    std::unique_ptr<gfx::Texture> texture_;
    std::map<Key, AtlasGlyph> glyphs_;
    // Shelves start one texel in: every glyph has empty texels on all four sides, the atlas's edges included.
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    std::uint64_t generation_ = 0;
};

} // namespace engine::text
