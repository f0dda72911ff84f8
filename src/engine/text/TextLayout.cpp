/*
 * Turns UTF-8 text into textured quads, with y pointing up and the origin set by the style's
 * alignment. Code points are split into paragraphs at newlines, shaped one font run at a time,
 * wrapped into lines, placed at whole-pixel pens and emitted in up to three passes. Glyphs carry
 * cluster numbers that point back into their paragraph, which is how line breaking finds the
 * characters. Working lists live in a per-thread workspace, and the layout runs again if the atlas
 * was reset during the first pass.
 */
#include "engine/text/TextLayout.h"

#include "engine/text/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <hb.h>
#include <limits>

namespace engine::text {
namespace {

bool isSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}

bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation stays on the line of the character before it.
bool noBreakBefore(char32_t c) {
    switch (c) {
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF01:
    case 0xFF1F:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF09:
    case 0x300D:
    case 0x300F:
    case 0x3011:
    case 0x3015:
    case 0x300B:
    case 0x3009:
        return true;
    default:
        return false;
    }
}

struct Glyph {
    std::size_t font;
    std::uint32_t id;
    float advance, xOffset, yOffset;
    std::uint32_t cluster; // index into the paragraph's code points
};

struct Placed {
    const Font* font;
    std::uint32_t id;
    float penX, penY;
};

struct Line {
    std::size_t paragraph;
    std::size_t begin, end; // glyph range, trailing spaces excluded
    float width;
};

// Everything a layout works in, kept per thread from layout to layout: once the lists have grown to the texts
// laid out, laying out allocates nothing (the shaping buffer is made once too).
struct Workspace {
    std::vector<char32_t> text;
    std::vector<std::vector<char32_t>> paragraphs; // the first paragraphCount are this layout's
    std::vector<std::vector<Glyph>> shaped;
    std::vector<std::vector<float>> penOf; // pen x before each glyph, plus the end
    std::size_t paragraphCount = 0;
    std::vector<std::size_t> fontOf;
    std::vector<Line> lines;
    std::vector<Placed> placed;
    hb_buffer_t* buffer = hb_buffer_create();

    Workspace() = default;
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;
    ~Workspace() { hb_buffer_destroy(buffer); }

    // Grows the three parallel lists together so one index fits them all. The returned reference
    // lasts only until the next call, which may reallocate paragraphs.
    std::vector<char32_t>& addParagraph() {
        if (paragraphCount == paragraphs.size()) {
            paragraphs.emplace_back();
            shaped.emplace_back();
            penOf.emplace_back();
        }
        auto& p = paragraphs[paragraphCount++];
        p.clear();
        return p;
    }
};

Workspace& workspace() {
    thread_local Workspace w;
    return w;
}

// Shapes one paragraph into glyphs, switching fonts where the chain says; neutral characters stay with their
// neighbours.
void shapeParagraph(const FontChain& fonts, const std::vector<char32_t>& text, int size, Workspace& w,
                    std::vector<Glyph>& glyphs) {
    std::vector<std::size_t>& fontOf = w.fontOf;
    fontOf.assign(text.size(), 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only ASCII other than letters and digits is neutral. It takes the previous character's
        // font if that font has it, so a space between two words from a fallback font does not
        // split their run.
        const bool neutral = text[i] < 0x80 && !std::isalnum(static_cast<int>(text[i]));
        if (neutral && i > 0 && fonts.font(fontOf[i - 1]).hasGlyph(text[i]))
            fontOf[i] = fontOf[i - 1];
        else
            fontOf[i] = fonts.fontFor(text[i]);
    }
    glyphs.clear();
    hb_buffer_t* buf = w.buffer;
    std::size_t runStart = 0;
    while (runStart < text.size()) {
        std::size_t runEnd = runStart + 1;
        while (runEnd < text.size() && fontOf[runEnd] == fontOf[runStart])
            ++runEnd;
        hb_buffer_clear_contents(buf);
        // The whole paragraph goes in, with the run marked by offset and length, so HarfBuzz sees
        // neighbouring characters as context and numbers clusters from the paragraph's start, not
        // the run's.
        hb_buffer_add_codepoints(buf, reinterpret_cast<const hb_codepoint_t*>(text.data()),
                                 static_cast<int>(text.size()), static_cast<unsigned>(runStart),
                                 static_cast<int>(runEnd - runStart));
        // Set before the guess, which fills in only what is still unset. Left-to-right keeps
        // clusters in ascending order, which the line breaking relies on.
        hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buf);
        const std::size_t fi = fontOf[runStart];
        hb_shape(fonts.font(fi).shaper(size), buf, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
        for (unsigned g = 0; g < count; ++g)
            glyphs.push_back({fi, info[g].codepoint, pos[g].x_advance / 64.0f, pos[g].x_offset / 64.0f,
                              pos[g].y_offset / 64.0f, info[g].cluster});
        runStart = runEnd;
    }
}

void layoutOnce(const FontChain& fonts, GlyphAtlas& atlas, const std::vector<char32_t>& all, const TextStyle& style,
                Workspace& w, TextMesh& mesh) {
    const int size = std::max(1, style.size);
    mesh.vertices.clear();
    mesh.indices.clear();
    mesh.texture = &atlas.texture();
    // Taken before the first glyph is requested, so a reset while emitting shows up as a mismatch
    // afterwards.
    mesh.atlasGeneration = atlas.generation();

    w.paragraphCount = 0;
    // A paragraph exists before any character is read, so empty text still yields one line and
    // lines.size() - 1 below cannot wrap around.
    std::vector<char32_t>* paragraph = &w.addParagraph();
    for (char32_t c : all) {
        if (c == '\n')
            paragraph = &w.addParagraph();
        else if (c != '\r')
            paragraph->push_back(c);
    }

    const auto& paragraphs = w.paragraphs;
    auto& shaped = w.shaped;
    auto& penOf = w.penOf;
    auto& lines = w.lines;
    lines.clear();
    for (std::size_t p = 0; p < w.paragraphCount; ++p) {
        const auto& text = paragraphs[p];
        shapeParagraph(fonts, text, size, w, shaped[p]);
        const auto& g = shaped[p];
        std::vector<float>& x = penOf[p];
        // Running sums make a range's width one subtraction: advances 10, 12 and 8 give 0, 10, 22,
        // 30, so the last two glyphs span 20.
        x.assign(g.size() + 1, 0.0f);
        for (std::size_t i = 0; i < g.size(); ++i)
            x[i + 1] = x[i] + g[i].advance;
        auto spaceAt = [&](std::size_t i) { return isSpace(text[g[i].cluster]); };
        // Glyphs that share a cluster, such as a letter and its mark, must stay on one line.
        auto clusterStart = [&](std::size_t i) { return i == 0 || g[i].cluster != g[i - 1].cluster; };
        auto canBreakBefore = [&](std::size_t i) {
            if (!clusterStart(i) || g[i].cluster == 0)
                return false;
            const char32_t c = text[g[i].cluster], prev = text[g[i].cluster - 1];
            if (isSpace(c) || noBreakBefore(c))
                return false;
            return isSpace(prev) || isCjk(c) || isCjk(prev);
        };
        auto closeLine = [&](std::size_t begin, std::size_t end) {
            // Spaces at the break are left out of the width, so they do not push centred or
            // right-aligned lines aside.
            std::size_t trimmed = end;
            while (trimmed > begin && spaceAt(trimmed - 1))
                --trimmed;
            lines.push_back({p, begin, trimmed, x[trimmed] - x[begin]});
        };
        std::size_t start = 0;
        std::size_t lastBreak = 0;
        // With wrapWidth 50 and glyphs 10 wide, "aaa bbb" marks a break at glyph 4. Glyph 5 would
        // end at 60, so the line closes at 4, trims to width 30, and the next line starts at 4.
        for (std::size_t i = 0; i < g.size(); ++i) {
            if (i > start && canBreakBefore(i))
                lastBreak = i;
            // A space does not trigger a wrap; it may hang past the edge.
            if (style.wrapWidth > 0 && i > start && !spaceAt(i) && x[i + 1] - x[start] > style.wrapWidth) {
                // The latest allowed break wins; without one, a long word is cut before this
                // glyph. If the glyph is inside a cluster, cut equals start and the line runs over
                // until a later glyph can be cut.
                const std::size_t cut = lastBreak > start ? lastBreak : clusterStart(i) ? i : start;
                if (cut > start) {
                    closeLine(start, cut);
                    start = cut;
                    while (start < g.size() && spaceAt(start))
                        ++start;
                    lastBreak = start;
                }
            }
        }
        closeLine(start, g.size());
    }

    const LineMetrics m = fonts.font(0).metrics(size);
    // The descender is negative, so subtracting it adds height: ascender 12, descender -4, gap 0
    // and spacing 1.5 give 24 between baselines, and two lines make a block of 16 + 24 = 40.
    const float lineHeight = (m.ascender - m.descender + m.lineGap) * style.lineSpacing;
    const float blockHeight = (m.ascender - m.descender) + lineHeight * static_cast<float>(lines.size() - 1);
    const float top = style.verticalAlign == VAlign::Top      ? 0.0f
                      : style.verticalAlign == VAlign::Middle ? blockHeight * 0.5f
                                                              : blockHeight;
    mesh.lineCount = static_cast<int>(lines.size());
    // The box comes from line widths and font metrics, not ink, so shadow and outline can reach
    // outside it.
    mesh.boundsMin = {std::numeric_limits<float>::max(), top - blockHeight};
    mesh.boundsMax = {std::numeric_limits<float>::lowest(), top};

    std::vector<Placed>& placed = w.placed;
    placed.clear();
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        const float x0 = style.align == HAlign::Left     ? 0.0f
                         : style.align == HAlign::Center ? -line.width * 0.5f
                                                         : -line.width;
        mesh.boundsMin.x = std::min(mesh.boundsMin.x, x0);
        mesh.boundsMax.x = std::max(mesh.boundsMax.x, x0 + line.width);
        const float baseline = top - m.ascender - lineHeight * static_cast<float>(k);
        const auto& g = shaped[line.paragraph];
        const auto& x = penOf[line.paragraph];
        // Measured to the paragraph's last pen, not line.end, so trailing spaces move the caret
        // although they are not drawn.
        if (k + 1 == lines.size())
            mesh.caret = {x0 + x.back() - x[line.begin], baseline};
        // Rounding the final pen instead of the advances keeps the error within half a pixel
        // rather than letting it build up.
        for (std::size_t i = line.begin; i < line.end; ++i)
            placed.push_back({&fonts.font(g[i].font), g[i].id, std::round(x0 + x[i] - x[line.begin] + g[i].xOffset),
                              std::round(baseline + g[i].yOffset)});
    }

    const float texel = 1.0f / static_cast<float>(atlas.size());
    auto emit = [&](int outline, glm::vec2 offset, const glm::vec4& colour) {
        const std::uint32_t rgba = gfx::packPremultiplied(colour);
        for (const Placed& p : placed) {
            const AtlasGlyph a = atlas.glyph(*p.font, p.id, size, outline);
            if (a.width == 0)
                continue;
            // Bitmap rows run downward while y points up, so the top edge takes v0 and the bottom
            // v1.
            const float l = p.penX + offset.x + a.left, t = p.penY + offset.y + a.top;
            const float r = l + a.width, b = t - a.height;
            const float u0 = a.x * texel, v0 = a.y * texel, u1 = (a.x + a.width) * texel, v1 = (a.y + a.height) * texel;
            const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
            mesh.vertices.push_back({l, b, 0, u0, v1, rgba});
            mesh.vertices.push_back({r, b, 0, u1, v1, rgba});
            mesh.vertices.push_back({r, t, 0, u1, v0, rgba});
            mesh.vertices.push_back({l, t, 0, u0, v0, rgba});
            for (std::uint32_t q : {0u, 1u, 2u, 0u, 2u, 3u})
                mesh.indices.push_back(first + q);
        }
    };
    // Later quads cover earlier ones, hence shadow, outline, fill. The outline bitmap is the full
    // grown shape, not a ring, so it would hide the fill if emitted last; the shadow uses that
    // same shape.
    if (style.shadowColor.a > 0.0f)
        emit(style.outline, style.shadowOffset, style.shadowColor);
    if (style.outline > 0)
        emit(style.outline, {0, 0}, style.outlineColor);
    emit(0, {0, 0}, style.color);
}

} // namespace

gfx::GeometryDraw TextMesh::draw(const glm::mat4& world, gfx::DrawOrder order) const {
    gfx::GeometryDraw d;
    d.vertices = vertices;
    d.indices = indices;
    d.texture = texture;
    d.world = world;
    d.order = order;
    return d;
}

TextMesh layoutText(const FontChain& fonts, GlyphAtlas& atlas, std::string_view utf8, const TextStyle& style) {
    TextMesh mesh;
    layoutText(fonts, atlas, utf8, style, mesh);
    return mesh;
}

void layoutText(const FontChain& fonts, GlyphAtlas& atlas, std::string_view utf8, const TextStyle& style,
                TextMesh& mesh) {
    Workspace& w = workspace();
    decodeUtf8(utf8, w.text);
    layoutOnce(fonts, atlas, w.text, style, w, mesh);
    // The atlas filled up while this text was rasterised: earlier quads point at forgotten glyphs.
    if (mesh.atlasGeneration != atlas.generation())
        layoutOnce(fonts, atlas, w.text, style, w, mesh);
}

} // namespace engine::text
