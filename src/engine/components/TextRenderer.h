// Draws a laid-out line or block of text at its object's transform, laying it out again only when needed.
#pragma once

#include "engine/components/Drawable.h"
#include "engine/text/TextLayout.h"

#include <string>

namespace engine {

// Fonts come from the RenderSystem's text facility unless set here. The layout is redone when the text or
// style changes or the glyph atlas started again (its generation moved), never on a colour change.
class TextRenderer : public Drawable {
public:
    TextRenderer() = default;
    TextRenderer(std::string text, const text::TextStyle& style) : text_(std::move(text)), style_(style) {}

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const text::TextStyle& style() const { return style_; }
    void setStyle(const text::TextStyle& style);
    // Text pixels per world unit (100: one design pixel is 0.01 units).
    float pixelsPerUnit = 100.0f;
    // Multiplies the laid-out colours: fades need no new layout.
    glm::vec4 color{1.0f};
    // Not owned; both must outlive this component. Null takes the RenderSystem's.
    void setFonts(const text::FontChain* fonts, text::GlyphAtlas* atlas);

    // The current layout (laid out now if stale); empty when no fonts are available.
    const text::TextMesh& mesh();

    void submit(gfx::Renderer& renderer, const glm::mat4& world) override;

private:
    bool relayout();

    std::string text_;
    text::TextStyle style_;
    const text::FontChain* fonts_ = nullptr;
    text::GlyphAtlas* atlas_ = nullptr;
    text::TextMesh mesh_;
    bool dirty_ = true;
    const text::GlyphAtlas* laidOutWith_ = nullptr;
};

} // namespace engine
