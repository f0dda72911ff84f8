/*
 * Finds out which characters a text needs and deals with fonts in those terms: one path cuts a
 * font down to a set of code points, another lists those a font cannot show. Both open the face
 * through openFace, which rejects unusable fonts, and hand back each HarfBuzz object they take.
 */
#include "FontSubsetter.h"

#include "BakeError.h"
#include "JsonFile.h"

#include <hb-subset.h>
#include <hb.h>

namespace grove::baker {

namespace {

void collect(const nlohmann::ordered_json& v, std::set<char32_t>& out) {
    if (v.is_string()) {
        const auto cps = FontSubsetter::codepointsOfText(v.get<std::string>());
        out.insert(cps.begin(), cps.end());
    } else if (v.is_structured()) {
        for (const auto& child : v)
            collect(child, out);
    }
}

// The caller owns the returned face and must destroy it.
hb_face_t* openFace(const std::filesystem::path& font, unsigned faceIndex) {
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(font.c_str());
    if (!blob)
        throw BakeError(font.string() + ": cannot read font");
    hb_face_t* face = hb_face_create(blob, faceIndex);
    // The face holds its own reference to the blob, so ours can go at once.
    hb_blob_destroy(blob);
    // HarfBuzz does not return null for a bad index or a file that is not a font; it gives a face
    // without glyphs, which is the sign tested here.
    if (hb_face_get_glyph_count(face) == 0) {
        hb_face_destroy(face);
        throw BakeError(font.string() + ": face " + std::to_string(faceIndex) + " has no glyphs");
    }
    return face;
}

} // namespace

std::set<char32_t> FontSubsetter::codepointsOfText(const std::string& s) {
    std::set<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        // The lead byte's high bits give the sequence length and its low bits start the value. C3
        // A9 starts with 3, then (3 << 6) | 0x29 gives 0xE9. A continuation byte in lead position
        // throws.
        const auto c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        std::size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c >> 5) == 0x6) {
            cp = c & 0x1f;
            len = 2;
        } else if ((c >> 4) == 0xe) {
            cp = c & 0x0f;
            len = 3;
        } else if ((c >> 3) == 0x1e) {
            cp = c & 0x07;
            len = 4;
        } else {
            throw BakeError("text is not valid UTF-8");
        }
        // Stops a sequence cut off at the end of the text from reading past it.
        if (i + len > s.size())
            throw BakeError("text is not valid UTF-8");
        for (std::size_t k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.insert(cp);
        i += len;
    }
    return out;
}

std::set<char32_t> FontSubsetter::codepointsOfLocale(const std::filesystem::path& localeJson) {
    const auto json = readJsonFile(localeJson);
    std::set<char32_t> out;
    if (json.contains("entries"))
        collect(json["entries"], out);
    return out;
}

void FontSubsetter::subset(const std::filesystem::path& font, unsigned faceIndex, const std::set<char32_t>& codepoints,
                           const std::filesystem::path& out) {
    hb_face_t* face = openFace(font, faceIndex);
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    // The set belongs to the input and is freed with it.
    hb_set_t* unicodes = hb_subset_input_unicode_set(input);
    for (char32_t cp : codepoints)
        hb_set_add(unicodes, cp);
    hb_face_t* result = hb_subset_or_fail(face, input);
    hb_subset_input_destroy(input);
    hb_face_destroy(face);
    if (!result)
        throw BakeError(font.string() + ": subsetting failed");
    hb_blob_t* blob = hb_face_reference_blob(result);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    // The data pointer lives only as long as the blob, so the bytes are copied before it is
    // released. Writing comes last, so a failed subset leaves the output file alone.
    std::string bytes(data, length);
    hb_blob_destroy(blob);
    hb_face_destroy(result);
    writeBinaryFile(out, bytes);
}

std::set<char32_t> FontSubsetter::missingGlyphs(const std::filesystem::path& font, unsigned faceIndex,
                                                const std::set<char32_t>& codepoints) {
    hb_face_t* face = openFace(font, faceIndex);
    hb_font_t* hbFont = hb_font_create(face);
    std::set<char32_t> missing;
    for (char32_t cp : codepoints) {
        hb_codepoint_t glyph = 0;
        // Control characters such as line breaks are skipped, as they need no glyph.
        if (cp >= 0x20 && !hb_font_get_nominal_glyph(hbFont, cp, &glyph))
            missing.insert(cp);
    }
    hb_font_destroy(hbFont);
    hb_face_destroy(face);
    return missing;
}

} // namespace grove::baker
