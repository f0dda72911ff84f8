#include "engine/gfx/Image.h"

#include "engine/gfx/StbImage.h"

#include <cstring>
#include <epoxy/gl.h>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <stb/stb_image_write.h>
#include <stdexcept>

namespace engine::gfx {
namespace {

constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Takes over what stb decoded (RGBA, 4 channels); nullptr is the decoder's failure, reported with its reason.
Image fromDecoded(std::uint8_t* data, int w, int h, const std::string& name) {
    if (data == nullptr) {
        const char* why = stb::failureReason();
        throw std::runtime_error(std::string(Image::ERR_LOAD) + name + " (" + (why ? why : "unknown") + ")");
    }
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stb::free(data);
    return img;
}

// The header's size, checked before decoding: a few bytes can claim 30000 x 30000 pixels, gigabytes the
// decoder would allocate.
void checkSize(bool readable, int w, int h, const std::string& name) {
    if (readable && (w > Image::MAX_SIDE || h > Image::MAX_SIDE))
        throw std::runtime_error(std::string(Image::ERR_LOAD) + name + " (" + std::to_string(w) + " x " +
                                 std::to_string(h) + " pixels, more than " + std::to_string(Image::MAX_SIDE) +
                                 " a side)");
}

// What a PNG's pixels inflate to by its header: a filter byte and the packed samples of every row, of every pass
// when interlaced. None for a picture that is not a PNG with a readable header.
std::optional<std::size_t> inflatedSize(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 33 || std::memcmp(bytes.data(), PNG_SIGNATURE, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const std::uint8_t* ihdr = bytes.data() + 16;
    const auto big = [](const std::uint8_t* p) {
        return std::size_t(p[0]) << 24 | std::size_t(p[1]) << 16 | std::size_t(p[2]) << 8 | p[3];
    };
    const std::size_t w = big(ihdr), h = big(ihdr + 4), depth = ihdr[8];
    if (w > std::size_t(Image::MAX_SIDE) || h > std::size_t(Image::MAX_SIDE))
        return 0; // stb could not read the header either; nothing may grow
    // Samples a pixel by colour type: grey, -, RGB, palette index, grey + alpha, -, RGBA.
    static constexpr std::size_t CHANNELS[7] = {1, 0, 3, 1, 2, 0, 4};
    const std::size_t channels = ihdr[9] < 7 ? CHANNELS[ihdr[9]] : 0;
    if (channels == 0)
        return std::nullopt;
    const auto rows = [&](std::size_t pw, std::size_t ph) { return ph * (1 + (pw * channels * depth + 7) / 8); };
    if (ihdr[12] == 0)
        return rows(w, h);
    static constexpr std::size_t X0[7] = {0, 4, 0, 2, 0, 1, 0}, Y0[7] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr std::size_t DX[7] = {8, 8, 4, 4, 2, 2, 1}, DY[7] = {8, 8, 8, 4, 4, 2, 2};
    std::size_t total = 0;
    for (int pass = 0; pass < 7; ++pass) {
        const std::size_t pw = w > X0[pass] ? (w - X0[pass] + DX[pass] - 1) / DX[pass] : 0;
        const std::size_t ph = h > Y0[pass] ? (h - Y0[pass] + DY[pass] - 1) / DY[pass] : 0;
        if (pw && ph)
            total += rows(pw, ph);
    }
    return total;
}

// A PNG's chunks must lie within its bytes: the decoder reserves a chunk's claimed length before reading it, so a
// 124-byte file claiming a 2 GB chunk made it allocate 2 GB.
bool chunksFit(std::span<const std::uint8_t> bytes) {
    std::size_t at = 8;
    while (bytes.size() - at >= 12) {
        const std::uint8_t* c = bytes.data() + at;
        const std::size_t length = std::size_t(c[0]) << 24 | std::size_t(c[1]) << 16 | std::size_t(c[2]) << 8 | c[3];
        if (length > bytes.size() - at - 12)
            return false;
        if (std::memcmp(c + 4, "IEND", 4) == 0)
            return true;
        at += 12 + length;
    }
    return false; // no end chunk: truncated
}

} // namespace

Image Image::load(const std::filesystem::path& path) {
    // Read whole, so files get the checks of decoded bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string(ERR_LOAD) + path.string() + " (cannot open the file)");
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes, path.string());
}

Image Image::decode(std::span<const std::uint8_t> bytes, const std::string& name) {
    int w = 0, h = 0, channels = 0;
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return fromDecoded(nullptr, w, h, name);
    if (bytes.size() < 8 || std::memcmp(bytes.data(), PNG_SIGNATURE, 8) != 0)
        throw std::runtime_error(std::string(ERR_LOAD) + name + " (not a PNG file)");
    if (!chunksFit(bytes))
        throw std::runtime_error(std::string(ERR_LOAD) + name + " (a chunk runs past the end of the file)");
    checkSize(stb::info(bytes, w, h, channels), w, h, name);
    const std::size_t limit = inflatedSize(bytes).value_or(std::numeric_limits<std::size_t>::max());
    bool limited = false;
    std::uint8_t* data = stb::loadRgba(bytes, limit, w, h, limited);
    if (limited) {
        stb::free(data);
        throw std::runtime_error(std::string(ERR_LOAD) + name + " (the pixel data inflates past the " +
                                 std::to_string(limit) + " bytes its header allows)");
    }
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

std::uint8_t Image::premultiplied(std::uint8_t channel, std::uint8_t alpha) {
    // channel * alpha / 255 rounded to nearest without a division (never a tie: 255 is odd).
    const unsigned t = unsigned(channel) * alpha + 128u;
    return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

void Image::premultiply() {
    // Opaque pixels, most of a page's drawn area, stay as they are.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const std::uint8_t a = rgba[i + 3];
        if (a == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            rgba[i + c] = premultiplied(rgba[i + c], a);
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
