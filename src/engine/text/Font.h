// One font face: HarfBuzz shapes with it, FreeType rasterises its glyphs (filled or with an outline stroke).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;

namespace engine::text {

// A rasterised glyph: coverage bytes, rows top to bottom, and where its top-left sits from the pen on the baseline.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0; // pixels right of the pen
    int top = 0;  // pixels above the baseline
    std::vector<std::uint8_t> coverage;
};

struct LineMetrics {
    float ascender = 0;  // above the baseline, positive
    float descender = 0; // below the baseline, negative
    float lineGap = 0;
};

// Owns FreeType for every font it loads; it must outlive them. Main thread only.
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    FT_LibraryRec_* handle() const { return library_; }

private:
    FT_LibraryRec_* library_ = nullptr;
};

class Font {
public:
    static constexpr const char* ERR_LOAD = "Font could not be loaded: ";
    // Tall marks and wide ligatures reach a few ems; a font with absurd metrics (a tiny em, far-flung points)
    // asks for far more, up to FreeType's 32,767 px a side: a gigabyte of coverage for one glyph.
    static constexpr int GLYPH_EMS_BOUND = 4;
    // Whatever the size: no glyph atlas holds more (a size read from a damaged configuration).
    static constexpr int GLYPH_SIDE_LIMIT = 4096;
    // The longest side of a glyph's bitmap at a pixel size (at least 64 px), outline included, at most
    // GLYPH_SIDE_LIMIT; a larger glyph is left out with an error logged.
    static int maxGlyphSide(int pixelSize, int outline);

    // faceIndex picks a face inside a collection (.ttc). Throws ERR_LOAD + path.
    Font(FontLibrary& library, const std::filesystem::path& path, int faceIndex = 0);
    // From the bytes of a font file (out of a content bundle); the font keeps them. name is used in messages.
    Font(FontLibrary& library, std::vector<std::uint8_t> bytes, const std::string& name, int faceIndex = 0);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool hasGlyph(char32_t codepoint) const;
    LineMetrics metrics(int pixelSize) const;
    // The HarfBuzz font scaled to pixelSize in 26.6 units (64 per pixel).
    hb_font_t* shaper(int pixelSize) const;
    // Rasterises a glyph; outline > 0 gives the glyph grown by that many pixels (the outline's full shape).
    // Empty for a glyph that does not load or is over maxGlyphSide (checked before anything is rendered).
    GlyphBitmap rasterise(std::uint32_t glyphId, int pixelSize, int outline) const;

    const std::filesystem::path& path() const { return path_; }

private:
    // Logs and refuses a glyph over maxGlyphSide.
    bool fits(std::uint32_t glyphId, int pixelSize, int outline, long width, long height) const;

    std::filesystem::path path_;
    std::vector<std::uint8_t> bytes_; // backs face_ and hbFont_ when loaded from memory
    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    hb_font_t* hbFont_ = nullptr;
};

} // namespace engine::text
