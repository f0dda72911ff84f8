/*
 * Opens each font face twice, in FreeType for glyph lookup and bitmaps and in HarfBuzz for metrics
 * and scaling, from the same file or the same bytes. The size is not fixed at load: shaper and
 * metrics rescale the one HarfBuzz font, and rasterise resizes the one FreeType face. A pointer
 * from shaper therefore keeps its scale only until the next shaper or metrics call on that font.
 * Rasterising takes glyph ids, not codepoints, and checks a glyph's size before copying its
 * coverage.
 */
#include "engine/text/Font.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include <cstring>
#include <hb.h>
#include <stdexcept>

namespace engine::text {
namespace {

// Whole pixels covered by a box in 26.6 units, rounded outwards as the rasteriser does.
FT_Pos pixelSpan(FT_Pos min, FT_Pos max) {
    // The shift rounds down for negative values too: -10 to 70 gives 2 - (-1) = 3 pixels.
    return ((max + 63) >> 6) - (min >> 6);
}

// Packs the rows without padding, one coverage byte per pixel, so the result no longer depends on
// FreeType's buffer.
GlyphBitmap copyBitmap(const FT_Bitmap& bm, int left, int top) {
    GlyphBitmap out;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = left;
    out.top = top;
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
    // An empty glyph (a space, or a broken outline) has no buffer at all.
    if (bm.buffer == nullptr || out.coverage.empty())
        return out;
    for (int y = 0; y < out.height; ++y) {
        // pitch is the byte step between rows and can differ from the width.
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        // Mono rows hold eight pixels a byte, leftmost in the high bit: x = 10 tests byte 1 with
        // mask 0x20.
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            for (int x = 0; x < out.width; ++x)
                out.coverage[y * out.width + x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        } else {
            std::memcpy(out.coverage.data() + static_cast<std::size_t>(y) * out.width, row, out.width);
        }
    }
    return out;
}

} // namespace

int Font::maxGlyphSide(int pixelSize, int outline) {
    // The outline counts on both sides: 10 px with outline 2 gives max(40, 64) + 4 = 68.
    const long side = std::max(long(GLYPH_EMS_BOUND) * pixelSize, 64L) + 2L * std::max(outline, 0);
    return static_cast<int>(std::min<long>(side, GLYPH_SIDE_LIMIT));
}

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&library_) != 0)
        throw std::runtime_error("FreeType initialisation failed");
}

FontLibrary::~FontLibrary() {
    // This also closes faces still open, so a Font destroyed later would release its face a second
    // time.
    FT_Done_FreeType(library_);
}

Font::Font(FontLibrary& library, const std::filesystem::path& path, int faceIndex)
    : path_(path), library_(library.handle()) {
    if (FT_New_Face(library_, path.c_str(), faceIndex, &face_) != 0)
        throw std::runtime_error(std::string(ERR_LOAD) + path.string());
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (blob == nullptr) {
        // The destructor does not run when a constructor throws, so the face is released here.
        FT_Done_Face(face_);
        throw std::runtime_error(std::string(ERR_LOAD) + path.string());
    }
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(faceIndex));
    // The face holds its own reference to the blob, and the font one to the face; destroying
    // hbFont_ later frees the chain.
    hb_blob_destroy(blob);
    hbFont_ = hb_font_create(face);
    hb_face_destroy(face);
}

Font::Font(FontLibrary& library, std::vector<std::uint8_t> bytes, const std::string& name, int faceIndex)
    : path_(name), bytes_(std::move(bytes)), library_(library.handle()) {
    if (bytes_.empty() ||
        FT_New_Memory_Face(library_, bytes_.data(), static_cast<FT_Long>(bytes_.size()), faceIndex, &face_) != 0)
        throw std::runtime_error(std::string(ERR_LOAD) + name);
    // Neither library copies the bytes, so bytes_ must stay unchanged while the font lives.
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes_.data()), static_cast<unsigned>(bytes_.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(faceIndex));
    hb_blob_destroy(blob);
    hbFont_ = hb_font_create(face);
    hb_face_destroy(face);
}

Font::~Font() {
    // Both handles go before the members are destroyed, while bytes_ still backs them.
    hb_font_destroy(hbFont_);
    FT_Done_Face(face_);
}

bool Font::hasGlyph(char32_t codepoint) const {
    return FT_Get_Char_Index(face_, codepoint) != 0;
}

hb_font_t* Font::shaper(int pixelSize) const {
    // At 20 px the scale is 1280, so an advance of half an em comes out as 640, or 10 px.
    hb_font_set_scale(hbFont_, pixelSize * 64, pixelSize * 64);
    return hbFont_;
}

LineMetrics Font::metrics(int pixelSize) const {
    hb_font_extents_t ext{};
    hb_font_get_h_extents(shaper(pixelSize), &ext);
    return {ext.ascender / 64.0f, ext.descender / 64.0f, ext.line_gap / 64.0f};
}

bool Font::fits(std::uint32_t glyphId, int pixelSize, int outline, long width, long height) const {
    const int bound = maxGlyphSide(pixelSize, outline);
    if (width <= bound && height <= bound)
        return true;
    Log::error("text", "Glyph {} of {} at {} px would be {}x{} px, over the bound of {} px; left out", glyphId,
               path_.filename().string(), pixelSize, width, height, bound);
    return false;
}

GlyphBitmap Font::rasterise(std::uint32_t glyphId, int pixelSize, int outline) const {
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize));
    // No hinting: HarfBuzz advances are unhinted, and hinted shapes would drift from them.
    if (FT_Load_Glyph(face_, glyphId, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
        return {};
    FT_GlyphSlot slot = face_->glyph;
    // The size is checked before rendering: FreeType allocates the whole bitmap first.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        if (!fits(glyphId, pixelSize, outline, pixelSpan(box.xMin, box.xMax), pixelSpan(box.yMin, box.yMax)))
            return {};
    }
    // A glyph that is not an outline cannot be stroked and skipped the check above, so its size is
    // tested after rendering.
    if (outline <= 0 || slot->format != FT_GLYPH_FORMAT_OUTLINE) {
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 ||
            !fits(glyphId, pixelSize, outline, slot->bitmap.width, slot->bitmap.rows))
            return {};
        return copyBitmap(slot->bitmap, slot->bitmap_left, slot->bitmap_top);
    }
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(slot, &glyph) != 0)
        return {};
    FT_Stroker stroker = nullptr;
    FT_Stroker_New(library_, &stroker);
    // The radius is in 26.6 units: outline 3 becomes 192 and widens the glyph by up to 6 px.
    FT_Stroker_Set(stroker, static_cast<FT_Fixed>(outline) * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND,
                   0);
    GlyphBitmap out;
    // Takes the outer border and, on success, replaces glyph with it; on failure the old glyph
    // stays, so the single release below fits either case.
    if (FT_Glyph_StrokeBorder(&glyph, stroker, false, true) == 0) {
        FT_BBox box;
        FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_SUBPIXELS, &box);
        if (fits(glyphId, pixelSize, outline, pixelSpan(box.xMin, box.xMax), pixelSpan(box.yMin, box.yMax)) &&
            FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) == 0) {
            auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
            out = copyBitmap(bg->bitmap, bg->left, bg->top);
        }
    }
    FT_Stroker_Done(stroker);
    FT_Done_Glyph(glyph);
    return out;
}

} // namespace engine::text
