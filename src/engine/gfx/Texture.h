// A GL texture: from a PNG (premultiplied at upload), from memory, or updated in place (video frames).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace engine::gfx {

struct Image;

enum class TextureFilter { Nearest, Linear };
// Rgba8 holds premultiplied colour; Alpha8 is one coverage byte sampled as (a, a, a, a), i.e. premultiplied white.
enum class TextureFormat { Rgba8, Alpha8 };

class Texture {
public:
    static constexpr const char* ERR_SIZE = "Texture size out of range";
    static constexpr const char* ERR_UPDATE = "Texture update outside its bounds";

    // Loads a straight-alpha PNG and premultiplies it; throws Image::ERR_LOAD on failure.
    static std::shared_ptr<Texture> fromFile(const std::filesystem::path& path,
                                             TextureFilter filter = TextureFilter::Linear);
    // The same from encoded bytes out of a content bundle; name is used in messages.
    static std::shared_ptr<Texture> fromEncoded(std::span<const std::uint8_t> bytes, const std::string& name,
                                                TextureFilter filter = TextureFilter::Linear);
    // Uploads an image whose pixels are already premultiplied.
    static std::shared_ptr<Texture> fromImage(const Image& premultiplied, TextureFilter filter = TextureFilter::Linear);

    // pixels may be null (contents undefined until updated); rows run top to bottom.
    Texture(int width, int height, const void* pixels, TextureFormat format = TextureFormat::Rgba8,
            TextureFilter filter = TextureFilter::Linear);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Replaces a rectangle (top-left origin, tightly packed rows); throws ERR_UPDATE if it does not fit.
    void update(int x, int y, int width, int height, const void* pixels);
    void setFilter(TextureFilter filter);

    unsigned id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    // True for a render target's colour: its first row is the image's bottom, so sprites flip v.
    bool originBottom() const { return originBottom_; }
    void setOriginBottom(bool on) { originBottom_ = on; }

private:
    unsigned id_ = 0;
    int width_ = 0;
    int height_ = 0;
    TextureFormat format_ = TextureFormat::Rgba8;
    bool originBottom_ = false;
};

} // namespace engine::gfx
