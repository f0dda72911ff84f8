/*
 * Encodes RGBA pixels as PNG and brings cairo's pixels into the same layout. encodePng gathers the
 * encoder's output in a string, which writePng passes to writeBinaryFile; fromCairoArgb builds an
 * Image that either of them accepts.
 */
#include "Image.h"

#include "BakeError.h"
#include "JsonFile.h"

#include <cstring>
#include <stb/stb_image_write.h>

namespace grove::baker {

namespace {

// stb hands over the output through this callback; context is the string that encodePng passed in.
void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

} // namespace

std::string encodePng(const Image& image) {
    std::string bytes;
    if (!stbi_write_png_to_func(appendBytes, &bytes, image.width, image.height, 4, image.rgba.data(), image.width * 4))
        throw BakeError("PNG encoding failed");
    return bytes;
}

void writePng(const std::filesystem::path& path, const Image& image) {
    writeBinaryFile(path, encodePng(image));
}

Image fromCairoArgb(const unsigned char* data, int width, int height, int stride) {
    Image out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t argb;
            // Rows are found by stride, since cairo may pad them beyond width * 4.
            std::memcpy(&argb, data + static_cast<std::size_t>(y) * stride + x * 4, 4);
            const std::uint32_t a = argb >> 24;
            std::uint32_t r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
            // Alpha 0 would divide by zero and 255 needs no change. With a = 128, a stored 64
            // becomes (16320 + 64) / 128 = 128.
            if (a != 0 && a != 255) {
                // Round to nearest so the renderer's premultiply gives back the same values.
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            std::uint8_t* p = out.pixel(x, y);
            // A channel stored above its alpha would exceed 255 and wrap when narrowed.
            p[0] = static_cast<std::uint8_t>(r > 255 ? 255 : r);
            p[1] = static_cast<std::uint8_t>(g > 255 ? 255 : g);
            p[2] = static_cast<std::uint8_t>(b > 255 ? 255 : b);
            p[3] = static_cast<std::uint8_t>(a);
        }
    }
    return out;
}

} // namespace grove::baker
