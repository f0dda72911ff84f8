// libFuzzer target: any bytes as a font file (fonts out of content bundles) are loaded, shaped with and rasterised
// (filled and outlined) or refused with an exception, never a crash, a hang or an unbounded allocation.
#include "engine/log/Log.h"
#include "engine/text/Font.h"

#include <hb.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::text::FontLibrary library;
    // Glyphs over the size bound are logged; a line per input would drown the fuzzer's output.
    static const bool quiet = (engine::Log::setLevel(engine::LogLevel::Off), true);
    (void)quiet;
    try {
        engine::text::Font font(library, std::vector<std::uint8_t>(data, data + size), "fuzz.ttf");
        font.metrics(48);
        for (const char32_t c : {U'A', U'g', U'0', U'\u4e2d'})
            font.hasGlyph(c);
        const std::unique_ptr<hb_buffer_t, void (*)(hb_buffer_t*)> owner(hb_buffer_create(), hb_buffer_destroy);
        hb_buffer_t* buffer = owner.get();
        hb_buffer_add_utf8(buffer, "Grove x3 \xe4\xb8\xad", -1, 0, -1);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font.shaper(48), buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &count);
        for (unsigned i = 0; i < count && i < 4; ++i) {
            font.rasterise(glyphs[i].codepoint, 48, 0);
            font.rasterise(glyphs[i].codepoint, 48, 3);
        }
    } catch (const std::exception&) {
    }
    return 0;
}
