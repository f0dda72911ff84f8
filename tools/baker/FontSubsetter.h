// Cuts a font down to the characters the locale tables use, with HarfBuzz's subsetter.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace grove::baker {

class FontSubsetter {
public:
    // Every code point of every string value in a locale table (keys are not shown, so not included).
    static std::set<char32_t> codepointsOfLocale(const std::filesystem::path& localeJson);
    static std::set<char32_t> codepointsOfText(const std::string& utf8);

    // Writes the subset of face `faceIndex` of `font`; throws BakeError when the font cannot be read.
    static void subset(const std::filesystem::path& font, unsigned faceIndex, const std::set<char32_t>& codepoints,
                       const std::filesystem::path& out);

    // Code points of `codepoints` the font has no glyph for.
    static std::set<char32_t> missingGlyphs(const std::filesystem::path& font, unsigned faceIndex,
                                            const std::set<char32_t>& codepoints);
};

} // namespace grove::baker
