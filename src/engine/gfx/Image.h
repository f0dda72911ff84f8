// RGBA8 pixels in memory: PNG in and out, alpha conversions, and reading back a framebuffer (screenshots).
#pragma once

#include "engine/gfx/Window.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine::gfx {

struct Image {
    static constexpr const char* ERR_LOAD = "Image could not be loaded: ";
    static constexpr const char* ERR_WRITE = "Image could not be written: ";
    // Larger pictures are refused from their header, before anything is decoded (no atlas page comes near).
    static constexpr int MAX_SIDE = 8192;

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // rows top to bottom

    // Loads a PNG (any channel count, converted to RGBA) or throws with ERR_LOAD + path and the reason.
    static Image load(const std::filesystem::path& path);
    // The same from the bytes of a PNG file; name is used in messages. Any other format is refused.
    static Image decode(std::span<const std::uint8_t> bytes, const std::string& name);
    // Reads the whole framebuffer now (before any swap) and turns it upright.
    static Image capture(const FramebufferRef& fb);

    void premultiply();
    // One channel premultiplied by alpha, rounded to nearest.
    static std::uint8_t premultiplied(std::uint8_t channel, std::uint8_t alpha);
    // Inverse of premultiply() for writing straight-alpha files; fully transparent pixels become 0.
    void unpremultiply();
    // Writes a PNG or throws with ERR_WRITE + path.
    void writePng(const std::filesystem::path& path) const;

    std::uint32_t pixel(int x, int y) const; // bytes r,g,b,a packed as 0xRRGGBBAA, (0,0) top-left
};

} // namespace engine::gfx
