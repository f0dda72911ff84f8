/*
 * Keeps a laid-out text mesh and rebuilds it lazily. The setters only mark it dirty; relayout(),
 * called by both mesh() and submit(), chooses the fonts and atlas and redoes the layout when
 * needed.
 */
#include "engine/components/TextRenderer.h"

#include "engine/components/RenderSystem.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void TextRenderer::setText(std::string text) {
    if (text != text_) {
        text_ = std::move(text);
        dirty_ = true;
    }
}

void TextRenderer::setStyle(const text::TextStyle& style) {
    style_ = style;
    dirty_ = true;
}

void TextRenderer::setFonts(const text::FontChain* fonts, text::GlyphAtlas* atlas) {
    fonts_ = fonts;
    atlas_ = atlas;
    dirty_ = true;
}

bool TextRenderer::relayout() {
    const text::FontChain* fonts = fonts_;
    text::GlyphAtlas* atlas = atlas_;
    // Fonts and atlas are replaced as a pair: if either is unset, both come from the render
    // system.
    if (!fonts || !atlas) {
        if (RenderSystem* rs = RenderSystem::current()) {
            fonts = rs->fonts();
            atlas = rs->glyphAtlas();
        }
    }
    if (!fonts || !atlas) {
        mesh_ = {};
        return false;
    }
    // A new atlas generation means the glyph positions stored in the mesh no longer hold, even for
    // unchanged text.
    if (dirty_ || laidOutWith_ != atlas || mesh_.atlasGeneration != atlas->generation()) {
        mesh_ = text::layoutText(*fonts, *atlas, text_, style_);
        laidOutWith_ = atlas;
        dirty_ = false;
    }
    return true;
}

const text::TextMesh& TextRenderer::mesh() {
    relayout();
    return mesh_;
}

void TextRenderer::submit(gfx::Renderer& renderer, const glm::mat4& world) {
    if (!relayout() || mesh_.indices.empty())
        return;
    const float s = 1.0f / pixelsPerUnit;
    gfx::GeometryDraw d = mesh_.draw(glm::scale(world, {s, s, 1.0f}), drawOrder());
    d.color = d.color * color;
    renderer.submit(d);
}

} // namespace engine
