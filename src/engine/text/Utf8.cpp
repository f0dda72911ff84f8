/*
 * Decodes UTF-8 in one left-to-right pass: the lead byte sets the sequence length, continuation
 * bytes are folded in, and a sequence that fails a check costs one replacement character and one
 * byte.
 */
#include "engine/text/Utf8.h"

namespace engine::text {

std::vector<char32_t> decodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    decodeUtf8(s, out);
    return out;
}

void decodeUtf8(std::string_view s, std::vector<char32_t>& out) {
    out.clear();
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size()) {
            out.push_back(REPLACEMENT_CHARACTER);
            ++i;
            continue;
        }
        // The mask strips the lead byte's length bits and each continuation byte adds six more: E2
        // 82 AC gives 2, then 0x82, then 0x20AC.
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        static constexpr char32_t MIN_FOR_LENGTH[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < MIN_FOR_LENGTH[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(REPLACEMENT_CHARACTER);
            // Skipping a single byte lets decoding resume at a valid character inside the broken
            // sequence.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
}

} // namespace engine::text
