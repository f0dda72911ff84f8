/*
 * Moves RGBA8 pixels between encoded files, memory and GL. load() and decode() share
 * fromDecoded(), which copies stb's buffer into the vector and frees it, so nothing outside holds
 * decoder memory. capture() reads a framebuffer, whose pixels may be premultiplied;
 * unpremultiply() then has to run before writePng() if the file is to hold straight alpha.
 */
#include "engine/gfx/Image.h"

#include <cstring>
#include <epoxy/gl.h>
#include <limits>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stdexcept>

namespace engine::gfx {
namespace {

// Takes over what stb decoded (RGBA, 4 channels); nullptr is the decoder's failure, reported with its reason.
Image fromDecoded(stbi_uc* data, int w, int h, const std::string& name) {
    if (data == nullptr) {
        const char* why = stbi_failure_reason();
        throw std::runtime_error(std::string(Image::ERR_LOAD) + name + " (" + (why ? why : "unknown") + ")");
    }
    Image img;
    img.width = w;
    img.height = h;
    // The width is widened first so that the whole product is computed as size_t and not as int.
    img.rgba.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return img;
}

} // namespace

Image Image::load(const std::filesystem::path& path) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    return fromDecoded(data, w, h, path.string());
}

Image Image::decode(std::span<const std::uint8_t> bytes, const std::string& name) {
    int w = 0, h = 0, channels = 0;
    // stb takes the length as an int; a larger buffer is treated as a failed decode instead of
    // being passed with a truncated length.
    stbi_uc* data = bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())
                        ? nullptr
                        : stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    return fromDecoded(data, w, h, name);
}

Image Image::capture(const FramebufferRef& fb) {
    Image img;
    img.width = fb.width;
    img.height = fb.height;
    const std::size_t row = static_cast<std::size_t>(fb.width) * 4;
    std::vector<std::uint8_t> raw(row * fb.height);
    // The caller's read framebuffer is remembered and bound again after the read.
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fb.fbo);
    // Rows are packed without padding, matching the row size used for raw and for the copy below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, fb.width, fb.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL rows run bottom to top.
    img.rgba.resize(raw.size());
    for (int y = 0; y < fb.height; ++y)
        std::memcpy(img.rgba.data() + row * y, raw.data() + row * (fb.height - 1 - y), row);
    return img;
}

void Image::premultiply() {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        for (int c = 0; c < 3; ++c)
            rgba[i + c] = static_cast<std::uint8_t>((rgba[i + c] * a + 127) / 255);
    }
}

void Image::unpremultiply() {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            rgba[i + c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (rgba[i + c] * 255 + a / 2) / a));
    }
}

void Image::writePng(const std::filesystem::path& path) const {
    if (width <= 0 || height <= 0 || stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0)
        throw std::runtime_error(std::string(ERR_WRITE) + path.string());
}

// x and y must lie inside the image, as the index is not checked.
std::uint32_t Image::pixel(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return (std::uint32_t(rgba[i]) << 24) | (std::uint32_t(rgba[i + 1]) << 16) | (std::uint32_t(rgba[i + 2]) << 8) |
           rgba[i + 3];
}

} // namespace engine::gfx
