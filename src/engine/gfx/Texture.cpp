/*
 * Turns pixels into a GL texture with a single mip level, clamped at its edges. Files and encoded
 * bytes are decoded, premultiplied and passed through fromImage to the constructor, which uploads
 * bytes as they are. Construction, update and setFilter each bind the texture on the active unit
 * and leave it bound, so they replace whatever 2D texture was bound there.
 */
#include "engine/gfx/Texture.h"

#include "engine/gfx/Image.h"

#include <epoxy/gl.h>
#include <stdexcept>

namespace engine::gfx {
namespace {

constexpr int MAX_SIZE = 8192;

GLint glFilter(TextureFilter f) {
    return f == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
}

} // namespace

std::shared_ptr<Texture> Texture::fromFile(const std::filesystem::path& path, TextureFilter filter) {
    Image img = Image::load(path);
    img.premultiply();
    return fromImage(img, filter);
}

std::shared_ptr<Texture> Texture::fromEncoded(std::span<const std::uint8_t> bytes, const std::string& name,
                                              TextureFilter filter) {
    Image img = Image::decode(bytes, name);
    img.premultiply();
    return fromImage(img, filter);
}

std::shared_ptr<Texture> Texture::fromImage(const Image& premultiplied, TextureFilter filter) {
    return std::make_shared<Texture>(premultiplied.width, premultiplied.height, premultiplied.rgba.data(),
                                     TextureFormat::Rgba8, filter);
}

Texture::Texture(int width, int height, const void* pixels, TextureFormat format, TextureFilter filter)
    : width_(width), height_(height), format_(format) {
    // Checked before glGenTextures, so a rejected size leaves no texture name behind.
    if (width <= 0 || height <= 0 || width > MAX_SIZE || height > MAX_SIZE)
        throw std::invalid_argument(ERR_SIZE);
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    // Rows are tightly packed. Under GL's default alignment of 4, a 5-pixel Alpha8 row would be
    // read as 8 bytes and the image would skew.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (format == TextureFormat::Alpha8) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        // GL_R8 stores only red; the swizzle repeats it in all four channels, so shaders sample
        // coverage like any premultiplied colour.
        const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_RED};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Required even for the default filter: GL's initial minifying filter expects mipmaps, and
    // with level 0 alone the texture would be incomplete.
    setFilter(filter);
}

Texture::~Texture() {
    if (id_ != 0)
        glDeleteTextures(1, &id_);
}

void Texture::update(int x, int y, int width, int height, const void* pixels) {
    // The far edge is exclusive: in a 256-wide texture, x 200 with width 56 fits and width 57
    // throws.
    if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > width_ || y + height > height_)
        throw std::out_of_range(ERR_UPDATE);
    if (width == 0 || height == 0)
        return;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Must match the format the storage was created with in the constructor.
    const GLenum fmt = format_ == TextureFormat::Alpha8 ? GL_RED : GL_RGBA;
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, fmt, GL_UNSIGNED_BYTE, pixels);
}

void Texture::setFilter(TextureFilter filter) {
    glBindTexture(GL_TEXTURE_2D, id_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter(filter));
}

} // namespace engine::gfx
