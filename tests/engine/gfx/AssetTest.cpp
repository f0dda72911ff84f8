/*
 * Exercises the path from files on disk to pixels on screen: atlas JSON and PNG pages are written
 * to a temporary folder, loaded as textures and regions, and in some tests drawn with a Renderer
 * and read back. The fixture supplies the shared headless window, whose GL context has to exist
 * before a texture is made, and a fresh folder. Failure tests compare how the exception text
 * begins, so the message constants and the file names in them are part of what is checked.
 * Expected pixels assume the default 270x480 window with an orthographic size of 2.4, which makes
 * one world unit 100 pixels.
 */
#include "HeadlessGl.h"

#include "engine/gfx/Renderer.h"
#include "engine/gfx/SlicedSprite.h"
#include "engine/gfx/TextureAtlas.h"

#include "support/TempDir.h"
#include <fstream>

#include <gtest/gtest.h>
#include <iterator>

namespace engine::gfx {
namespace {

using testing::channel;

using grove::test::TempDir;

// A 4x2 page: left half straight-alpha half-transparent red, right half opaque green.
void writePage(const std::filesystem::path& file) {
    // Pixels are appended row by row from the top, four bytes each, so the buffer ends at 4 * 2 *
    // 4 = 32 bytes. The two halves match the "red" and "green" regions of ATLAS.
    Image img;
    img.width = 4;
    img.height = 2;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool left = x < 2;
            img.rgba.insert(img.rgba.end(), {std::uint8_t(left ? 255 : 0), std::uint8_t(left ? 0 : 255), 0,
                                             std::uint8_t(left ? 128 : 255)});
        }
    img.writePng(file);
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// The regions differ on purpose. "red" states its design size and pivot, so the scale does not
// enter into its size; "green" leaves both out and has a slice instead, so its size must be
// derived from its texels and the scale.
constexpr const char* ATLAS = R"({"format": 1, "scale": 0.5, "pixelsPerUnit": 100,
  "pages": [{"file": "page_0.png", "width": 4, "height": 2}],
  "regions": {
    "red": {"page": 0, "x": 0, "y": 0, "w": 2, "h": 2, "pivot": [0.5, 0.0], "size": [100, 100]},
    "green": {"page": 0, "x": 2, "y": 0, "w": 2, "h": 2, "slice": [1, 2, 3, 4]}
  }})";

class AssetTest : public ::testing::Test {
protected:
    // Asking for the window with default arguments also puts it back to 270x480 if an earlier test
    // in the process resized it.
    Window& window = testing::headlessWindow();
    TempDir dir;
};

TEST_F(AssetTest, AtlasRegionsCarryUvsDesignSizePivotAndSlice) {
    writePage(dir.path() / "page_0.png");
    writeText(dir.path() / "a.atlas.json", ATLAS);
    auto atlas = TextureAtlas::load(dir.path() / "a.atlas.json");
    ASSERT_EQ(atlas->pages().size(), 1u);
    EXPECT_FLOAT_EQ(atlas->scale(), 0.5f);

    const AtlasRegion* red = atlas->find("red");
    ASSERT_NE(red, nullptr);
    // The uv rectangle is left, top, right, bottom as fractions of the page: x 0 to 2 of 4 gives 0
    // to 0.5, and y 0 to 2 of 2 gives 0 to 1.
    EXPECT_EQ(red->uv, glm::vec4(0.0f, 0.0f, 0.5f, 1.0f));
    EXPECT_EQ(red->pivot, glm::vec2(0.5f, 0.0f));
    EXPECT_FALSE(red->slice.has_value());

    const AtlasRegion* green = atlas->find("green");
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->size, glm::vec2(4.0f, 4.0f)); // no size given: texels at scale 0.5
    ASSERT_TRUE(green->slice.has_value());
    EXPECT_EQ(*green->slice, glm::vec4(1, 2, 3, 4));

    const auto sprite = atlas->sprite("red");
    ASSERT_TRUE(sprite.has_value());
    // A sprite is measured in world units: the design size of 100 divided by 100 pixels per unit
    // is 1.
    EXPECT_EQ(sprite->size, glm::vec2(1.0f, 1.0f));
    // An unknown name gives an empty optional rather than an exception, so callers have to test
    // the result.
    EXPECT_FALSE(atlas->sprite("blue").has_value());
}

// Pages are decoded side by side; each must still land on its own page index, and a missing page names itself.
TEST_F(AssetTest, PagesDecodedTogetherKeepTheirOrder) {
    writePage(dir.path() / "page_0.png");
    // The second page differs in width from the first, so swapped pages show up both in the widths
    // and in the uvs.
    Image wide;
    wide.width = 8;
    wide.height = 1;
    wide.rgba.assign(8 * 4, 255);
    wide.writePng(dir.path() / "page_1.png");
    writeText(dir.path() / "two.atlas.json", R"({"format": 1, "pages": [{"file": "page_0.png"}, {"file": "page_1.png"}],
      "regions": {"a": {"page": 1, "x": 2, "y": 0, "w": 4, "h": 1}, "b": {"page": 0, "x": 0, "y": 0, "w": 2, "h": 2}}})");
    const auto atlas = TextureAtlas::load(dir.path() / "two.atlas.json");
    ASSERT_EQ(atlas->pages().size(), 2u);
    EXPECT_EQ(atlas->pages()[0]->width(), 4);
    EXPECT_EQ(atlas->pages()[1]->width(), 8);
    // Region "a" spans x 2 to 6 on the 8 texel wide page: 2/8 = 0.25 and 6/8 = 0.75. Measured
    // against the 4 texel page it would run from 0.5 to 1.5.
    EXPECT_EQ(atlas->find("a")->uv, glm::vec4(0.25f, 0.0f, 0.75f, 1.0f));

    std::filesystem::remove(dir.path() / "page_1.png");
    try {
        TextureAtlas::load(dir.path() / "two.atlas.json");
        FAIL() << "a missing page loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("page_1.png"), std::string::npos) << e.what();
    }
}

// The half-size file is chosen when the screen height is under 1080 and a sibling with "_half" in
// its name exists. 1079 takes it and 1080 does not; a height of 0 keeps the full file, and an
// atlas without a sibling is returned as asked.
TEST_F(AssetTest, ShortScreensTakeTheHalfSizeBakeWhenThereIsOne) {
    const auto full = dir.path() / "a.atlas.json", half = dir.path() / "a_half.atlas.json";
    const auto lone = dir.path() / "lone.atlas.json";
    // The three files have the same contents because only the chosen path is compared; no atlas is
    // loaded here.
    writeText(full, ATLAS);
    writeText(half, ATLAS);
    writeText(lone, ATLAS);
    struct Case {
        std::filesystem::path asked;
        int height;
        std::filesystem::path loaded;
    };
    for (const Case& c : {Case{full, 960, half}, Case{full, 1079, half}, Case{full, 1080, full},
                          Case{full, 2160, full}, Case{full, 0, full}, Case{lone, 480, lone}})
        EXPECT_EQ(TextureAtlas::resolutionFor(c.asked, c.height), c.loaded) << c.asked << " at " << c.height;
}

TEST_F(AssetTest, AtlasSpritesDrawTheirOwnRegionPremultiplied) {
    writePage(dir.path() / "page_0.png");
    writeText(dir.path() / "a.atlas.json", ATLAS);
    // Nearest filtering keeps the red and green halves of the page from bleeding into each other
    // where they meet.
    auto atlas = TextureAtlas::load(dir.path() / "a.atlas.json", TextureFilter::Nearest);
    Renderer renderer;
    SpriteDraw red;
    red.sprite = *atlas->sprite("red"); // pivot at bottom centre: covers y 0..1
    SpriteDraw green;
    green.sprite = *atlas->sprite("green");
    green.sprite.size = {0.5f, 0.5f};
    // World (-0.6, -1.0) is pixel (135 - 60, 240 + 100) = (75, 340), the point probed for green
    // below.
    green.world[3] = {-0.6f, -1.0f, 0.0f, 1.0f};
    renderer.submit(red);
    renderer.submit(green);
    Camera cam;
    cam.orthographicSize = 2.4f;
    cam.clearColor = {1, 1, 1, 1};
    renderer.render(cam, window.screen());
    const Image img = Image::capture(window.screen());
    // Half red over white, blended from premultiplied texels.
    const std::uint32_t r = img.pixel(135, 190);
    // Alpha 128 turns red 255 into a premultiplied 128, and white contributes 255 * 127/255 = 127.
    // Red therefore adds up to 255 while green and blue stay at 127; blending texels that were not
    // premultiplied would miss these values.
    EXPECT_NEAR(channel(r, 0), 255, 2);
    EXPECT_NEAR(channel(r, 1), 127, 2);
    EXPECT_NEAR(channel(r, 2), 127, 2);
    EXPECT_EQ(img.pixel(135, 250), 0xffffffffu); // below the pivot nothing
    EXPECT_EQ(img.pixel(75, 340), 0x00ff00ffu);
}

TEST_F(AssetTest, AtlasParsesFromMemoryWithPagesFromALoader) {
    writePage(dir.path() / "page_0.png");
    std::ifstream in(dir.path() / "page_0.png", std::ios::binary);
    // The extra parentheses around the first argument stop the line from being parsed as a
    // function declaration. The stream is opened in binary mode so that the PNG bytes arrive
    // unchanged.
    const std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> asked;
    // The loader receives the file name as written in the JSON and returns the texture, so no
    // folder is involved. The second argument is a label that appears in error messages.
    auto atlas = TextureAtlas::parse(ATLAS, "bundle:a", [&](const std::string& file) {
        asked.push_back(file);
        return Texture::fromEncoded(png, file);
    });
    EXPECT_EQ(asked, std::vector<std::string>{"page_0.png"});
    EXPECT_EQ(atlas->pages()[0]->width(), 4);
    EXPECT_NE(atlas->find("green"), nullptr);
    try {
        // A loader that returns null must make the parse fail instead of leaving a page without a
        // texture.
        TextureAtlas::parse(ATLAS, "bundle:a", [](const std::string&) { return std::shared_ptr<Texture>(); });
        FAIL();
    } catch (const std::runtime_error& e) {
        // rfind with position 0 can match only at the start, so a result of 0 means the message
        // begins with this text.
        EXPECT_EQ(std::string(e.what()).rfind(std::string(TextureAtlas::ERR_PARSE) + "bundle:a", 0), 0u);
    }
    const std::uint8_t junk[3] = {1, 2, 3};
    EXPECT_THROW(Texture::fromEncoded(junk, "junk"), std::runtime_error);
}

TEST_F(AssetTest, BrokenAtlasesFailWithANamedReason) {
    writePage(dir.path() / "page_0.png");
    struct Case {
        const char* name;
        std::string json;
        std::string messageStart;
    };
    // Regions are tested against the real 4x2 page, so a valid page cannot be the cause of their
    // failure. "region outside page" ends at 3 + 2 = 5, past width 4. In "region past the end of
    // int", x + w exceeds the largest int, so a plain int sum would overflow. "region outside the
    // declared page size" ends at 1 + 2 = 3, which fits the actual page but not the declared width
    // of 2.
    const Case cases[] = {
        {"not json", "{", TextureAtlas::ERR_PARSE},
        {"unknown format", R"({"format": 2})", TextureAtlas::ERR_FORMAT},
        {"format of the wrong type", R"({"format": "1"})", TextureAtlas::ERR_FORMAT},
        {"page escapes the folder", R"({"format": 1, "pages": [{"file": "../page_0.png"}], "regions": {}})",
         TextureAtlas::ERR_PAGE_PATH},
        {"missing page file", R"({"format": 1, "pages": [{"file": "nope.png"}], "regions": {}})", Image::ERR_LOAD},
        {"region outside page",
         R"({"format": 1, "pages": [{"file": "page_0.png"}], "regions": {"r": {"page": 0, "x": 3, "y": 0, "w": 2, "h": 2}}})",
         TextureAtlas::ERR_PARSE},
        {"region on a missing page",
         R"({"format": 1, "pages": [{"file": "page_0.png"}], "regions": {"r": {"page": 1, "x": 0, "y": 0, "w": 1, "h": 1}}})",
         TextureAtlas::ERR_PARSE},
        {"region past the end of int",
         R"({"format": 1, "pages": [{"file": "page_0.png"}], "regions": {"r": {"page": 0, "x": 2147483647, "y": 0, "w": 9, "h": 1}}})",
         TextureAtlas::ERR_PARSE},
        {"region outside the declared page size",
         R"({"format": 1, "pages": [{"file": "page_0.png", "width": 2, "height": 2}], "regions": {"r": {"page": 0, "x": 1, "y": 0, "w": 2, "h": 1}}})",
         TextureAtlas::ERR_PARSE},
        {"page named as a parent folder", R"({"format": 1, "pages": [{"file": ".."}], "regions": {}})",
         TextureAtlas::ERR_PAGE_PATH},
        {"field of the wrong type", R"({"format": 1, "pages": [{"file": 3}], "regions": {}})", TextureAtlas::ERR_PARSE},
        // Converted with checks: get<int>() would truncate the fraction, and 2e121 is undefined behaviour.
        {"region position with a fraction",
         R"({"format": 1, "pages": [{"file": "page_0.png"}], "regions": {"r": {"page": 0, "x": 0.5, "y": 0, "w": 1, "h": 1}}})",
         TextureAtlas::ERR_PARSE},
        {"region size far beyond int",
         R"({"format": 1, "pages": [{"file": "page_0.png"}], "regions": {"r": {"page": 0, "x": 0, "y": 0, "w": 2e121, "h": 1}}})",
         TextureAtlas::ERR_PARSE},
        {"page size far beyond int", R"({"format": 1, "pages": [{"file": "page_0.png", "width": -2e121}], "regions": {}})",
         TextureAtlas::ERR_PARSE},
        {"nested too deep", R"({"format": 1, "pages": )" + std::string(300, '[') + std::string(300, ']') + "}",
         TextureAtlas::ERR_PARSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, so a case cannot depend on what an earlier one left
        // behind.
        writeText(dir.path() / "bad.atlas.json", c.json);
        try {
            TextureAtlas::load(dir.path() / "bad.atlas.json");
            ADD_FAILURE() << "loaded";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.messageStart, 0), 0u) << e.what();
        }
    }
    EXPECT_THROW(TextureAtlas::load(dir.path() / "absent.atlas.json"), std::runtime_error);
}

TEST_F(AssetTest, TextureSubImageUpdateReplacesOnlyItsRectangle) {
    // Texture words hold red in the lowest byte on a little-endian machine, while Image::pixel
    // returns red in the highest. Opaque black is 0xff000000 here and reads back as 0x000000ff.
    std::vector<std::uint32_t> black(4 * 4, 0xff000000u);
    Texture tex(4, 4, black.data(), TextureFormat::Rgba8, TextureFilter::Nearest);
    const std::uint32_t white[4] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
    tex.update(2, 0, 2, 2, white); // top-right quarter
    // 3 + 2 = 5 runs past the side of 4. The bottom right probe further down lies in texel (3, 3),
    // so it would also turn white if the refused update had written part of its data.
    EXPECT_THROW(tex.update(3, 3, 2, 2, white), std::out_of_range);

    Renderer renderer;
    SpriteDraw d;
    d.sprite = Sprite::fromTexture(tex, 4.0f); // 1x1 world unit, 100x100 px on screen
    renderer.submit(d);
    Camera cam;
    cam.orthographicSize = 2.4f;
    cam.clearColor = {0, 0, 1, 1};
    renderer.render(cam, window.screen());
    const Image img = Image::capture(window.screen());
    // The sprite covers x 85 to 184 and y 190 to 289, 25 pixels per texel. This probe falls in
    // column 3, row 1, the lower right texel of the updated block.
    EXPECT_EQ(img.pixel(160, 215), 0xffffffffu); // top right
    EXPECT_EQ(img.pixel(110, 215), 0x000000ffu); // top left
    EXPECT_EQ(img.pixel(160, 265), 0x000000ffu); // bottom right
}

TEST_F(AssetTest, SlicedSpriteKeepsItsBordersWhileTheMiddleStretches) {
    // 3x3 texels: a red frame around one green texel; at 10 texels per unit each texel is 0.1 units.
    const std::uint32_t r = 0xff0000ffu, g = 0xff00ff00u;
    const std::uint32_t px[9] = {r, r, r, r, g, r, r, r, r};
    Texture tex(3, 3, px, TextureFormat::Rgba8, TextureFilter::Nearest);
    const Sprite sprite = Sprite::fromTexture(tex, 10.0f);
    struct Case {
        glm::vec2 size;
        int borderPx; // expected screen width of the left border
    };
    // At width 2.0 the 0.1 unit border stays 10 pixels. At width 0.1 the two borders would need
    // 0.2 units, so they are squeezed to 0.05 each, which is 5 pixels.
    for (const Case c : {Case{{2.0f, 1.0f}, 10}, Case{{0.1f, 1.0f}, 5}}) {
        const SlicedGeometry geo = slicedGeometry(sprite, glm::vec4(0.1f), c.size);
        // Nine patches of two triangles make 9 * 6 = 54 indices, and the count stays the same when
        // the middle has shrunk to nothing.
        ASSERT_EQ(geo.indices.size(), 54u);
        Renderer renderer;
        GeometryDraw d;
        d.vertices = geo.vertices;
        d.indices = geo.indices;
        d.texture = &tex;
        renderer.submit(d);
        Camera cam;
        cam.orthographicSize = 2.4f;
        renderer.render(cam, window.screen());
        const Image img = Image::capture(window.screen());
        // The sprite is centred on x 135, so half its width in pixels is size * 50: the edge is at
        // 35 for the wide case and at 130 for the narrow one.
        const int left = 135 - static_cast<int>(c.size.x * 50);
        EXPECT_EQ(img.pixel(left + 1, 240), 0xff0000ffu);
        EXPECT_EQ(img.pixel(left + c.borderPx - 1, 240), 0xff0000ffu);
        // The narrow case has no green left to probe, since its borders meet in the middle.
        if (c.size.x > 1.0f) {
            EXPECT_EQ(img.pixel(left + c.borderPx + 1, 240), 0x00ff00ffu);
            EXPECT_EQ(img.pixel(135, 240 - 50 + 5), 0xff0000ffu); // top border stays 10 px too
            EXPECT_EQ(img.pixel(135, 240 - 50 + 15), 0x00ff00ffu);
        }
    }
}

TEST_F(AssetTest, NonPngTextureFailsWithTheFileNamed) {
    writeText(dir.path() / "fake.png", "not a picture");
    try {
        // The file exists and has a .png name, so the refusal has to come from its contents.
        Texture::fromFile(dir.path() / "fake.png");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind(std::string(Image::ERR_LOAD) + (dir.path() / "fake.png").string(), 0),
                  0u);
    }
}

TEST_F(AssetTest, InvalidTextureSizesAreRejected) {
    EXPECT_THROW(Texture(0, 4, nullptr), std::invalid_argument);
    EXPECT_THROW(Texture(4, 100000, nullptr), std::invalid_argument);
}

} // namespace
} // namespace engine::gfx
