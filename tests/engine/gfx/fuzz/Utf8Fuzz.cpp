// libFuzzer target: decoding never fails and yields only Unicode scalar values, at most one per byte.
#include "engine/text/Utf8.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto cps = engine::text::decodeUtf8({reinterpret_cast<const char*>(data), size});
    if (cps.size() > size)
        std::abort();
    for (char32_t c : cps)
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            std::abort();
    return 0;
}
