// A straight-alpha RGBA8 image in memory, and PNG output through stb_image_write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace grove::baker {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // row-major, top row first, 4 bytes a pixel

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
    std::uint8_t* pixel(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* pixel(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

// Encodes as PNG bytes; stb's encoder is deterministic for the same pixels.
std::string encodePng(const Image& image);
void writePng(const std::filesystem::path& path, const Image& image);

// Converts cairo's premultiplied native-endian ARGB32 into straight RGBA.
Image fromCairoArgb(const unsigned char* data, int width, int height, int stride);

} // namespace grove::baker
