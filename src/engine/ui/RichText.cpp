/*
 * Turns a string with optional colour and sprite tags into positioned glyph meshes and sprite
 * rectangles, caches them, and submits them to the renderer. Setters mark the cache stale; the
 * work is done in layout(), which the size queries and submit() go through, so the result is built
 * when first needed. layout() works in screen pixels along one of two paths: an untagged text
 * becomes a single piece, a tagged one is placed run by run. Both end in the same conversion back
 * to canvas units. Fonts and atlas come from the text itself or from a pair shared by all texts.
 */
#include "engine/ui/RichText.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextMarkup.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

namespace engine::ui {
namespace {

// Not owned. Each pointer is the fallback for its own counterpart, so a text may set its fonts and
// still use the shared atlas.
const text::FontChain* g_fonts = nullptr;
text::GlyphAtlas* g_atlas = nullptr;

} // namespace

void RichText::setDefaultFonts(const text::FontChain* fonts, text::GlyphAtlas* atlas) {
    g_fonts = fonts;
    g_atlas = atlas;
}

// The flag is cleared before layoutChanged(), so a size asked for in response to that call is
// already laid out anew.
void RichText::invalidate() {
    valid_ = false;
    layoutChanged();
}

void RichText::setText(std::string_view t) {
    // An unchanged text keeps its layout, so a label may be set to the same string every frame at
    // the cost of a comparison.
    if (t == text_)
        return;
    text_.assign(t);
    invalidate();
}
void RichText::setFonts(const text::FontChain* fonts, text::GlyphAtlas* atlas) {
    fonts_ = fonts;
    atlas_ = atlas;
    invalidate();
}
void RichText::setFontSize(int size) {
    // At least 1, because style() and layout() divide by the font size.
    fontSize_ = std::max(1, size);
    invalidate();
}
void RichText::setAlignment(TextAnchor a) {
    alignment_ = a;
    invalidate();
}
void RichText::setWrap(bool on) {
    wrap_ = on;
    invalidate();
}
void RichText::setLineSpacing(float s) {
    lineSpacing_ = s;
    invalidate();
}
void RichText::setOutline(int pixels, glm::vec4 color) {
    outline_ = std::max(0, pixels);
    outlineColor_ = color;
    invalidate();
}
void RichText::setShadow(glm::vec2 offset, glm::vec4 color) {
    shadowOffset_ = offset;
    shadowColor_ = color;
    invalidate();
}
void RichText::setSpriteSet(std::shared_ptr<const TextSpriteSet> set) {
    spriteSet_ = std::move(set);
    invalidate();
}

// Converts the canvas-unit settings to pixels by the ratio of the two sizes. With font size 36 and
// pixel size 54, k is 1.5 and a shadow offset of 2 becomes 3.
text::TextStyle RichText::style(int pixelSize) const {
    const float k = static_cast<float>(pixelSize) / static_cast<float>(fontSize_);
    text::TextStyle s;
    s.size = pixelSize;
    s.lineSpacing = lineSpacing_;
    // A set outline stays at least one pixel wide: 1 at k 0.3 would round to 0 and vanish on small
    // screens.
    s.outline = outline_ > 0 ? std::max(1, static_cast<int>(std::lround(static_cast<float>(outline_) * k))) : 0;
    s.outlineColor = outlineColor_;
    s.shadowOffset = shadowOffset_ * k;
    s.shadowColor = shadowColor_;
    return s;
}

// Returns the cache, rebuilt if stale. The reference shows the new contents after a later rebuild,
// so don't hold pointers to its pieces across calls.
const RichText::Layout& RichText::layout() const {
    const text::FontChain* fonts = fonts_ ? fonts_ : g_fonts;
    text::GlyphAtlas* atlas = atlas_ ? atlas_ : g_atlas;
    const Rect canvasRect = rectTransform().rect();
    // Glyphs are rasterised at the size they reach the screen (canvas units times the canvas scale), then the
    // layout is scaled back to canvas units: crisp on any screen.
    const Canvas* canvas = rectTransform().canvas();
    // Rounded to whole pixels: size 15 at scale 1.25 gives 19. The factor k below is then 19/15
    // rather than 1.25, so that scaling back lands on the font size asked for.
    const int pixelSize = std::max(
        1, static_cast<int>(std::lround(static_cast<float>(fontSize_) * (canvas ? canvas->scaleFactor() : 1.0f))));
    if (!fonts || !atlas) {
        // The empty layout is marked valid, so the warning comes once per invalidation instead of
        // on each query.
        if (!valid_ && !text_.empty())
            Log::warn("ui", "text '{}' has no fonts", debugName());
        layout_ = {};
        valid_ = true;
        return layout_;
    }
    // The flag covers the setters. The rectangle, pixel size and atlas generation can change
    // without passing through them, so they are compared on each call.
    if (valid_ && laidOutRect_ == canvasRect && laidOutPixelSize_ == pixelSize &&
        laidOutGeneration_ == atlas->generation())
        return layout_;
    // The pieces of the last layout are laid out again in place, so a text that changes (a score counting up)
    // reuses their buffers instead of allocating new ones.
    std::size_t piecesUsed = 0;
    // Hands out the next reusable piece with its old placement cleared; layoutText() then fills
    // the mesh. The reference holds until the next call, which may grow the vector.
    auto nextPiece = [this, &piecesUsed]() -> Piece& {
        if (piecesUsed == layout_.pieces.size())
            layout_.pieces.emplace_back();
        Piece& p = layout_.pieces[piecesUsed++];
        p.offset = glm::vec2(0.0f);
        p.tagged = false;
        return p;
    };
    layout_.sprites.clear();
    layout_.bounds = {};
    layout_.caret = glm::vec2(0.0f);
    layout_.lines = 0;
    // Pixels per canvas unit. Everything from here to the final conversion is in pixels.
    const float k = static_cast<float>(pixelSize) / static_cast<float>(fontSize_);
    const Rect r{canvasRect.x * k, canvasRect.y * k, canvasRect.width * k, canvasRect.height * k};
    const glm::vec2 align = anchorFraction(alignment_);
    const text::LineMetrics m = fonts->font(0).metrics(pixelSize);
    // Distance from one baseline to the next. Ascender 30, descender -10, gap 4 and spacing 1 give
    // 44.
    const float lineHeight = (m.ascender - m.descender + m.lineGap) * lineSpacing_;

    if (!hasRichTags(text_)) {
        // The text layout wraps and aligns every line itself; place its origin at the anchor of the rectangle.
        text::TextStyle s = style(pixelSize);
        s.align = align.x == 0.0f ? text::HAlign::Left : align.x == 1.0f ? text::HAlign::Right : text::HAlign::Center;
        s.verticalAlign = align.y == 1.0f   ? text::VAlign::Top
                          : align.y == 0.0f ? text::VAlign::Bottom
                                            : text::VAlign::Middle;
        // Zero is what a text without wrapping passes, so a wrapping text in an empty rectangle
        // passes 1 to stay distinct from it.
        s.wrapWidth = wrap_ ? std::max(1.0f, r.width) : 0.0f;
        Piece& p = nextPiece();
        text::layoutText(*fonts, *atlas, text_, s, p.mesh);
        // A rectangle from x -100 with width 200, centred (0.5), puts the origin at x 0.
        p.offset = r.min() + r.size() * align;
        layout_.bounds = {p.offset.x + p.mesh.boundsMin.x, p.offset.y + p.mesh.boundsMin.y, p.mesh.size().x,
                          p.mesh.size().y};
        layout_.caret = p.offset + p.mesh.caret;
        layout_.lines = p.mesh.lineCount;
    } else {
        std::vector<RichLine>& lines = richLines_;
        parseRichText(text_, lines);
        // The first line counts without gap or spacing, each further one adds lineHeight: three
        // lines of 40 and 44 make 40 + 88 = 128. The parser yields at least one line, so size() -
        // 1 can't wrap around.
        const float blockHeight = (m.ascender - m.descender) + lineHeight * static_cast<float>(lines.size() - 1);
        // Upper edge of the block, y pointing up. In a rectangle from 0 to 200, a middle-aligned
        // block of 128 starts at 100 + 64 = 164 and ends at 36, leaving 36 on both sides.
        const float top = r.y + r.height * align.y +
                          blockHeight * (align.y == 1.0f   ? 0.0f
                                         : align.y == 0.0f ? 1.0f
                                                           : 0.5f);
        float minX = std::numeric_limits<float>::max(), maxX = std::numeric_limits<float>::lowest();
        text::TextStyle s = style(pixelSize);
        // This k is the line index and hides the scale factor k, which is used again after the
        // loop.
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const float lineTop = top - lineHeight * static_cast<float>(k);
            const float baseline = lineTop - m.ascender;
            const std::size_t firstPiece = piecesUsed, firstSprite = layout_.sprites.size();
            // Runs are placed from x 0 first; the line's width, needed for alignment, is known
            // only after its last run.
            float pen = 0.0f;
            for (const RichRun& run : lines[k].runs) {
                if (run.sprite >= 0) {
                    const gfx::Sprite* sp = spriteSet_ && run.sprite < static_cast<int>(spriteSet_->sprites.size())
                                                ? &spriteSet_->sprites[static_cast<std::size_t>(run.sprite)]
                                                : nullptr;
                    const float h = m.ascender - m.descender;
                    // Keeps the sprite's proportions at line height: 32 by 16 in a line of 40
                    // becomes 80 wide. An index with no sprite leaves a square gap and records
                    // nothing, so submit() can index the set without checking.
                    const float w = sp && sp->size.y > 0 ? h * sp->size.x / sp->size.y : h;
                    if (sp)
                        layout_.sprites.push_back({run.sprite, {pen, baseline + m.descender, w, h}});
                    pen += w;
                    continue;
                }
                s.color = run.color.value_or(glm::vec4(1.0f));
                Piece& p = nextPiece();
                text::layoutText(*fonts, *atlas, run.text, s, p.mesh);
                p.offset = {pen, lineTop};
                p.tagged = run.color.has_value();
                pen += p.mesh.caret.x;
            }
            // Start of the line: in a rectangle from 0 with width 300, a line of 120 starts at 0,
            // 90 or 180 for left, centre or right.
            const float x0 = r.x + r.width * align.x - pen * align.x;
            for (std::size_t i = firstPiece; i < piecesUsed; ++i)
                layout_.pieces[i].offset.x += x0;
            for (std::size_t i = firstSprite; i < layout_.sprites.size(); ++i)
                layout_.sprites[i].rect.x += x0;
            minX = std::min(minX, x0);
            maxX = std::max(maxX, x0 + pen);
            // Overwritten by each line, so the last line's end remains.
            layout_.caret = {x0 + pen, baseline};
        }
        layout_.bounds = {minX, top - blockHeight, maxX - minX, blockHeight};
        layout_.lines = static_cast<int>(lines.size());
    }
    // Pieces the last layout had beyond this one's go.
    layout_.pieces.resize(piecesUsed);
    // Back from pixels to canvas units.
    const float inv = 1.0f / k;
    // Scales vertices in place, which works because every piece left here was laid out in this
    // call. The meshes' own bounds and carets stay in pixels; use the layout's.
    for (Piece& p : layout_.pieces) {
        p.offset *= inv;
        for (gfx::Vertex& v : p.mesh.vertices) {
            v.x *= inv;
            v.y *= inv;
        }
    }
    for (SpritePiece& sp : layout_.sprites)
        sp.rect = {sp.rect.x * inv, sp.rect.y * inv, sp.rect.width * inv, sp.rect.height * inv};
    layout_.bounds = {layout_.bounds.x * inv, layout_.bounds.y * inv, layout_.bounds.width * inv,
                      layout_.bounds.height * inv};
    layout_.caret *= inv;
    valid_ = true;
    laidOutRect_ = canvasRect;
    laidOutPixelSize_ = pixelSize;
    // Rasterising may have started the atlas over; the text layout already laid itself out again then.
    laidOutGeneration_ = atlas->generation();
    return layout_;
}

// Changes of rectangle or canvas scale are not looked at here; layout() notices those. Without an
// atlas the flag alone decides.
bool RichText::layoutCurrent() const {
    const text::GlyphAtlas* atlas = atlas_ ? atlas_ : g_atlas;
    return valid_ && (!atlas || laidOutGeneration_ == atlas->generation());
}

Rect RichText::textBounds() const {
    return layout().bounds;
}

glm::vec2 RichText::caret() const {
    return layout().caret;
}

int RichText::lineCount() const {
    return layout().lines;
}

std::optional<glm::vec2> RichText::preferredSize() const {
    return layout().bounds.size();
}

void RichText::submit(gfx::Renderer& renderer, const gfx::DrawOrder& order, float groupAlpha) const {
    const glm::vec4 c = drawColor(groupAlpha);
    // Checked before layout(), so an invisible text costs no layout here.
    if (c.a <= 0.0f || text_.empty())
        return;
    const Layout& l = layout();
    const glm::mat4 world = transform().localToWorldMatrix();
    for (const Piece& p : l.pieces) {
        if (p.mesh.indices.empty())
            continue;
        gfx::GeometryDraw d = p.mesh.draw(glm::translate(world, glm::vec3(p.offset, 0.0f)), order);
        // A tagged piece already carries its colour from the layout, so it is drawn white with the
        // label's alpha; the label's colour would tint it a second time.
        d.color = p.tagged ? glm::vec4(1, 1, 1, c.a) : c;
        renderer.submit(d);
    }
    for (const SpritePiece& sp : l.sprites) {
        const gfx::Sprite& s = spriteSet_->sprites[static_cast<std::size_t>(sp.index)];
        gfx::SpriteDraw d;
        d.sprite = s;
        // The rectangle's minimum corner is the draw position, so the sprite's own size and pivot
        // are replaced.
        d.sprite.size = sp.rect.size();
        d.sprite.pivot = {0.0f, 0.0f};
        d.world = glm::translate(world, glm::vec3(sp.rect.min(), 0.0f));
        d.color = {1, 1, 1, c.a};
        d.order = order;
        renderer.submit(d);
    }
}

} // namespace engine::ui
