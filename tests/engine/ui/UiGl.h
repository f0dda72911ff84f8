// The GL side of the UI tests: one headless window, the game's font chain and a glyph atlas for the program.
#pragma once

#include "../gfx/HeadlessGl.h"

#include "engine/text/FontChain.h"
#include "engine/text/GlyphAtlas.h"

#include <memory>
#include <vector>

namespace engine::ui::testing {

constexpr const char* LATIN = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";
constexpr const char* FALLBACK = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

struct Gl {
    gfx::Window& window = gfx::testing::headlessWindow(270, 480);
    text::FontLibrary library;
    text::FontChain chain{{std::make_shared<text::Font>(library, LATIN),
                           std::make_shared<text::Font>(library, FALLBACK),
                           std::make_shared<text::Font>(library, CJK, 2)}};
    text::GlyphAtlas atlas{1024};
};

inline Gl& gl() {
    static Gl g;
    return g;
}

// A w x h texture of one colour (straight RGBA bytes), or with a border of another colour.
inline std::shared_ptr<gfx::Texture> solid(int w, int h, std::uint32_t rgba, int border = 0,
                                           std::uint32_t borderRgba = 0) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x < border || y < border || x >= w - border || y >= h - border;
            const std::uint32_t c = edge ? borderRgba : rgba;
            for (int k = 0; k < 4; ++k)
                px[static_cast<std::size_t>((y * w + x) * 4 + k)] = static_cast<std::uint8_t>(c >> (24 - 8 * k));
        }
    return std::make_shared<gfx::Texture>(w, h, px.data(), gfx::TextureFormat::Rgba8, gfx::TextureFilter::Nearest);
}

} // namespace engine::ui::testing
