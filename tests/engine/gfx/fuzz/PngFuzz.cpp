// libFuzzer target: any bytes as a picture (atlas pages and loose pictures out of content bundles) are decoded or
// refused with an exception, never a crash or an allocation beyond the size limit.
#include "engine/gfx/Image.h"

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto image = engine::gfx::Image::decode({data, size}, "fuzz.png");
        if (image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4)
            __builtin_trap();
        image.premultiply();
        image.unpremultiply();
    } catch (const std::exception&) {
    }
    return 0;
}
