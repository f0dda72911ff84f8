// One headless window (and GL context) per test program, created on first use and kept for the process.
#pragma once

#include "engine/gfx/Image.h"
#include "engine/gfx/Window.h"

#include <filesystem>
#include <memory>

namespace engine::gfx::testing {

inline Window& headlessWindow(int width = 270, int height = 480) {
    static std::unique_ptr<Window> window;
    if (!window) {
        WindowDesc desc;
        desc.headless = true;
        desc.width = width;
        desc.height = height;
        window = std::make_unique<Window>(desc);
    }
    if (window->drawableWidth() != width || window->drawableHeight() != height)
        window->setSize(width, height);
    return *window;
}

// Where tests leave pictures worth looking at.
inline std::filesystem::path pictureDir() {
    const char* build = std::getenv("GROVE_BUILD_DIR");
    std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "test-pictures";
    std::filesystem::create_directories(dir);
    return dir;
}

inline int channel(std::uint32_t rgba, int c) {
    return static_cast<int>(rgba >> (24 - 8 * c) & 0xffu);
}

} // namespace engine::gfx::testing
