// libFuzzer target: any bytes as atlas JSON either parse into checked regions or fail with a named message.
#include "engine/gfx/AtlasFile.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    try {
        const auto atlas = engine::gfx::AtlasFile::parse(json, "fuzz");
        for (const auto& r : atlas.regions)
            if (r.page < 0 || r.page >= static_cast<int>(atlas.pages.size()) || r.w <= 0 || r.h <= 0 || r.x < 0 ||
                r.y < 0)
                std::abort();
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        if (what.rfind("Atlas ", 0) != 0)
            std::abort();
    }
    return 0;
}
