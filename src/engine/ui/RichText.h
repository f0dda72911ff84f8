// A UI text: a font chain with fallback, size, colour, alignment, wrapping, outline and shadow, colour tags and inline
// sprites.
#pragma once

#include "engine/gfx/Sprite.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichTextMarkup.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {

// The inline sprites a text may show with <sprite=N>: N indexes this list.
struct TextSpriteSet {
    std::vector<gfx::Sprite> sprites;
};

// Lays itself out when something it shows changed (text, style, rectangle size, the glyph atlas starting
// over, the canvas scale) and draws the cached quads; a colour or alpha change needs no new layout. Sizes are in
// canvas units (fontSize canvas units per em, outline and shadow too); glyphs are rasterised at the size they
// have on the screen.
//
// Tags: <color=#rrggbb[aa]>...</color> colours a stretch (the label's alpha still applies) and <sprite=N>
// draws sprite N of the sprite set as tall as a line, at the pen. Wrapping to the rectangle's width applies to
// texts without tags; a tagged text breaks only at its newlines.
class RichText : public Graphic {
public:
    // Fonts and the glyph atlas every text uses unless given its own; they must outlive every text.
    static void setDefaultFonts(const text::FontChain* fonts, text::GlyphAtlas* atlas);

    const std::string& text() const { return text_; }
    void setText(std::string_view t); // keeps its buffer: a changing text allocates only to grow
    void setFonts(const text::FontChain* fonts, text::GlyphAtlas* atlas);
    int fontSize() const { return fontSize_; }
    void setFontSize(int size);
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a);
    bool wrap() const { return wrap_; }
    void setWrap(bool on);
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float s);
    void setOutline(int pixels, glm::vec4 color);
    void setShadow(glm::vec2 offset, glm::vec4 color);
    const std::shared_ptr<const TextSpriteSet>& spriteSet() const { return spriteSet_; }
    void setSpriteSet(std::shared_ptr<const TextSpriteSet> set);

    // The laid-out box in local space (where the ink is, line widths by line heights), e.g. to place effects.
    Rect textBounds() const;
    // Where something following the text goes: the pen after the last character, on the last baseline (local).
    glm::vec2 caret() const;
    int lineCount() const;

    // Lays out now if needed.
    void prepare() const { layout(); }
    // The cached layout is valid and its glyph atlas has not started over since.
    bool layoutCurrent() const;

    void submit(gfx::Renderer& renderer, const gfx::DrawOrder& order, float groupAlpha) const override;
    // The laid-out size (wrapped at the rectangle's width when wrapping).
    std::optional<glm::vec2> preferredSize() const override;

private:
    struct Piece {
        text::TextMesh mesh;
        glm::vec2 offset{0.0f};
        bool tagged = false;
    };
    struct SpritePiece {
        int index = 0;
        Rect rect;
    };
    struct Layout {
        std::vector<Piece> pieces;
        std::vector<SpritePiece> sprites;
        Rect bounds;
        glm::vec2 caret{0.0f};
        int lines = 0;
    };
    const Layout& layout() const;
    void invalidate();
    text::TextStyle style(int pixelSize) const;

    std::string text_;
    const text::FontChain* fonts_ = nullptr;
    text::GlyphAtlas* atlas_ = nullptr;
    int fontSize_ = 36;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    bool wrap_ = false;
    float lineSpacing_ = 1.0f;
    int outline_ = 0;
    glm::vec4 outlineColor_{0, 0, 0, 1};
    glm::vec2 shadowOffset_{0.0f};
    glm::vec4 shadowColor_{0.0f};
    std::shared_ptr<const TextSpriteSet> spriteSet_;

    mutable Layout layout_;
    mutable std::vector<RichLine> richLines_; // the markup's last parse, kept for its buffers
    mutable bool valid_ = false;
    mutable Rect laidOutRect_{-1, -1, -1, -1};
    mutable int laidOutPixelSize_ = 0;
    mutable std::uint64_t laidOutGeneration_ = 0;
};

// The same component under the name the screens use for plain labels.
using Label = RichText;

} // namespace engine::ui
