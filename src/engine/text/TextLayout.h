// Lays out a UTF-8 string with a font chain into glyph quads that the renderer batches like sprites.
#pragma once

#include "engine/gfx/Renderer.h"
#include "engine/text/FontChain.h"
#include "engine/text/GlyphAtlas.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string_view>
#include <vector>

namespace engine::text {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    int size = 32;                      // pixels per em
    glm::vec4 color{1.0f};              // straight alpha
    HAlign align = HAlign::Left;        // each line against the origin: starts, is centred on, or ends at x = 0
    VAlign verticalAlign = VAlign::Top; // the block's top, middle or bottom at y = 0
    float wrapWidth = 0;                // pixels; 0 never wraps
    float lineSpacing = 1.0f;           // multiplies the first font's line height
    int outline = 0;                    // pixels; 0 draws none
    glm::vec4 outlineColor{0, 0, 0, 1};
    glm::vec2 shadowOffset{0.0f};      // pixels, y up
    glm::vec4 shadowColor{0, 0, 0, 0}; // alpha 0 draws no shadow
};

// Quads in pixels, y up, around the origin the alignment chose. Scale it to world units with the draw's matrix
// (0.01 for design pixels). Valid while the atlas keeps atlasGeneration.
struct TextMesh {
    std::vector<gfx::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    const gfx::Texture* texture = nullptr;
    std::uint64_t atlasGeneration = 0;
    glm::vec2 boundsMin{0.0f}, boundsMax{0.0f}; // the laid-out box: line widths by line heights
    int lineCount = 0;
    // Where a following inline element goes: the pen after the last character (trailing spaces included) and the
    // last line's baseline.
    glm::vec2 caret{0.0f};

    glm::vec2 size() const { return boundsMax - boundsMin; }
    // A draw of this mesh; the spans point into it, so it must live until the renderer is cleared.
    gfx::GeometryDraw draw(const glm::mat4& world, gfx::DrawOrder order = {}) const;
};

// Shadow quads come first, then outlines, then fills, so no glyph's outline covers a neighbour's fill.
TextMesh layoutText(const FontChain& fonts, GlyphAtlas& atlas, std::string_view utf8, const TextStyle& style);
// The same into mesh, reusing its buffers: laying the same or a shorter text out again allocates nothing.
void layoutText(const FontChain& fonts, GlyphAtlas& atlas, std::string_view utf8, const TextStyle& style,
                TextMesh& mesh);

} // namespace engine::text
