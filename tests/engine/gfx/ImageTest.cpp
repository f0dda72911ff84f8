// PNG decoding held to what the header allows (crafted files whose pixel data inflates far past their size), and
// premultiplying.
#include "engine/gfx/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

// From the system's stb_image_write (defined there, declared only in its implementation part).
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int dataLen, int* outLen, int quality);

namespace {

using engine::gfx::Image;
using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(Bytes& out, const char* type, const Bytes& body) {
    put32(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = start; i < out.size(); ++i) {
        crc ^= out[i];
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
    }
    put32(out, crc ^ 0xffffffffu);
}

// A PNG of 8-bit samples whose image data is `inflated` (filter bytes included) compressed.
Bytes png(std::uint32_t w, std::uint32_t h, std::uint8_t colorType, bool interlaced, Bytes inflated) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, colorType, 0, 0, static_cast<std::uint8_t>(interlaced)});
    chunk(out, "IHDR", ihdr);
    int length = 0;
    unsigned char* z = stbi_zlib_compress(inflated.data(), static_cast<int>(inflated.size()), &length, 9);
    chunk(out, "IDAT", Bytes(z, z + length));
    std::free(z);
    chunk(out, "IEND", {});
    return out;
}

TEST(ImageDecode, PixelDataInflatingPastItsHeaderIsRefusedBeforeItGrows) {
    struct Case {
        std::uint32_t w, h;
        std::uint8_t colorType;
        bool interlaced;
        std::size_t allowed;
    };
    for (const Case& c :
         {Case{1, 1, 6, false, 5}, Case{64, 64, 2, false, 64 * (1 + 64 * 3)}, Case{9, 9, 0, true, 100}}) {
        // 16 MB of zeros in about 160 KB (stb's compressor), which stb's inflater used to grow its buffer to.
        const Bytes bomb = png(c.w, c.h, c.colorType, c.interlaced, Bytes(16 << 20, 0));
        ASSERT_LT(bomb.size(), 256u << 10);
        try {
            Image::decode(bomb, "bomb.png");
            ADD_FAILURE() << c.w << "x" << c.h << " decoded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("inflates past the " + std::to_string(c.allowed) + " bytes"),
                      std::string::npos)
                << e.what();
        }
    }
}

// Interlaced rows carry more filter bytes than stb's first guess of the size, so its buffer grows once.
TEST(ImageDecode, PicturesThatFillTheirHeaderExactlyStillDecode) {
    // 9x9 grey, interlaced: the seven passes, unfiltered, the sample being x + 10 y.
    static constexpr int X0[7] = {0, 4, 0, 2, 0, 1, 0}, Y0[7] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr int DX[7] = {8, 8, 4, 4, 2, 2, 1}, DY[7] = {8, 8, 8, 4, 4, 2, 2};
    Bytes passes;
    for (int p = 0; p < 7; ++p)
        for (int y = Y0[p]; y < 9; y += DY[p]) {
            passes.push_back(0);
            for (int x = X0[p]; x < 9; x += DX[p])
                passes.push_back(static_cast<std::uint8_t>(x + 10 * y));
        }
    ASSERT_EQ(passes.size(), 100u);
    const Image grey = Image::decode(png(9, 9, 0, true, passes), "interlaced.png");
    ASSERT_EQ(grey.width, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const std::uint32_t v = static_cast<std::uint32_t>(x + 10 * y);
            ASSERT_EQ(grey.pixel(x, y), v << 24 | v << 16 | v << 8 | 0xff) << x << "," << y;
        }

    // 3x2 RGBA, one row filtered with Sub.
    const Bytes rows = {0, 1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 1, 9, 9, 9, 255, 0, 0, 0, 0, 1, 1, 1, 0};
    const Image rgba = Image::decode(png(3, 2, 6, false, rows), "rgba.png");
    EXPECT_EQ(rgba.pixel(2, 0), 0x070809ffu);
    EXPECT_EQ(rgba.pixel(2, 1), 0x0a0a0affu);
}

// Other formats' readers fill a short file's missing pixels with zeros: a few bytes of header became hundreds of
// megabytes of picture, and the file counted as read.
TEST(ImageDecode, AnythingButAPngIsRefusedFromItsFirstBytes) {
    Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x1f, 0x08, 0x1b, 24, 0}; // 8,176 x 6,920, 24 bits
    tga.resize(42, 0x7f);
    const std::string ppm = "P6\n8000 8000\n255\n\x01\x02\x03";
    const Bytes signatureOnly = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a};
    for (const Bytes& bytes : {tga, Bytes(ppm.begin(), ppm.end()), signatureOnly, Bytes{}}) {
        try {
            const Image image = Image::decode(bytes, "picture");
            ADD_FAILURE() << bytes.size() << " bytes decoded as " << image.width << "x" << image.height;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string(Image::ERR_LOAD) + "picture (not a PNG file)");
        }
    }
}

// Every channel and alpha pair against the exact product rounded to nearest; a whole image of them premultiplies
// the same way, alpha kept.
TEST(ImagePremultiply, EveryChannelAndAlphaRoundsToNearest) {
    Image image;
    image.width = 256;
    image.height = 256;
    image.rgba.resize(256u * 256u * 4u);
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            const auto expected = static_cast<int>(std::lround(c * a / 255.0));
            ASSERT_EQ(Image::premultiplied(std::uint8_t(c), std::uint8_t(a)), expected) << c << " at alpha " << a;
            std::uint8_t* px = image.rgba.data() + (std::size_t(a) * 256 + c) * 4;
            px[0] = px[1] = px[2] = std::uint8_t(c);
            px[3] = std::uint8_t(a);
        }
    image.premultiply();
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            const std::uint8_t* px = image.rgba.data() + (std::size_t(a) * 256 + c) * 4;
            const auto expected = static_cast<std::uint8_t>(std::lround(c * a / 255.0));
            ASSERT_EQ(px[0], expected);
            ASSERT_EQ(px[2], expected);
            ASSERT_EQ(px[3], a);
        }
}

} // namespace
