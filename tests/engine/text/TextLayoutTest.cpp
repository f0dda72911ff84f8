/*
 * Tests text from string to pixels. layoutText() shapes a string with a chain of fonts, places its
 * glyphs in an atlas and returns a mesh with bounds, line count and caret; some tests check those
 * numbers, others draw the mesh in a headless window and look for ink in the captured picture.
 * Fonts and atlas are shared between tests, so a test that must fill an atlas makes its own. The
 * later tests patch a font's bytes to get one oversized glyph and check that only that glyph is
 * dropped.
 */
#include "../gfx/HeadlessGl.h"

#include "engine/text/TextLayout.h"

#include "engine/log/Log.h"

#include <cstdint>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>
#include <hb.h>
#include <iterator>
#include <string>
#include <vector>

namespace engine::text {
namespace {

using gfx::testing::channel;

// These are system font paths, so the tests need the three fonts installed at these places.
constexpr const char* LATIN = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";
constexpr const char* FALLBACK = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Fonts and the atlas live for the whole program, like the game's.
struct Shared {
    gfx::Window& window = gfx::testing::headlessWindow();
    // Declared before the fonts because members are built in order and each font takes the
    // library.
    FontLibrary library;
    std::shared_ptr<const Font> latin = std::make_shared<Font>(library, LATIN);
    std::shared_ptr<const Font> fallback = std::make_shared<Font>(library, FALLBACK);
    std::shared_ptr<const Font> cjk = std::make_shared<Font>(library, CJK, 2);
    // The order sets the indexes that fontFor() returns: 0 for Latin, 1 for the fallback, 2 for
    // CJK.
    FontChain chain{{latin, fallback, cjk}};
    GlyphAtlas atlas;
};

Shared& shared() {
    // Built at the first call, not at program start, and then reused by the following tests.
    static Shared s;
    return s;
}

// Ink bounds (pixels brighter than the black background) of a rendered text, in screen pixels.
struct Ink {
    // The start values lie outside the picture, so the first ink pixel replaces all four. Without
    // ink they stay, so check count before using the bounds.
    int minX = 100000, minY = 100000, maxX = -1, maxY = -1, count = 0;
};

class TextTest : public ::testing::Test {
protected:
    Shared& s = shared();

    // Draws at the screen centre, one text pixel per screen pixel (270x480 at 100 px per world unit).
    gfx::Image render(const TextMesh& mesh, glm::vec4 background = {0, 0, 0, 1}) {
        gfx::Renderer renderer;
        renderer.submit(mesh.draw(glm::scale(glm::mat4(1.0f), glm::vec3(0.01f))));
        gfx::Camera cam;
        // Half the visible height in world units: 2 * 2.4 * 100 px gives the 480 px of the screen.
        cam.orthographicSize = 2.4f;
        cam.clearColor = background;
        renderer.render(cam, s.window.screen());
        return gfx::Image::capture(s.window.screen());
    }

    static Ink ink(const gfx::Image& img) {
        Ink k;
        // Only red and green are looked at, so pure blue text would not count, and a background
        // above 60 in either channel would count everywhere.
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (channel(img.pixel(x, y), 0) > 60 || channel(img.pixel(x, y), 1) > 60) {
                    k.minX = std::min(k.minX, x);
                    k.maxX = std::max(k.maxX, x);
                    k.minY = std::min(k.minY, y);
                    k.maxY = std::max(k.maxY, y);
                    ++k.count;
                }
        return k;
    }
};

TEST_F(TextTest, LatinLineInksInsideItsMeasuredBox) {
    TextStyle style;
    style.size = 40;
    style.align = HAlign::Center;
    style.verticalAlign = VAlign::Middle;
    const TextMesh mesh = layoutText(s.chain, s.atlas, "Grove Cleave", style);
    EXPECT_EQ(mesh.lineCount, 1);
    // A centred box is symmetric about the origin, so its two edges differ only in sign; the next
    // check says the same for the height.
    EXPECT_NEAR(mesh.boundsMin.x, -mesh.boundsMax.x, 0.01f);
    EXPECT_NEAR(mesh.boundsMin.y, -mesh.boundsMax.y, 0.01f);
    EXPECT_GT(mesh.size().x, 150.0f);
    EXPECT_LT(mesh.size().x, 270.0f);

    const gfx::Image img = render(mesh);
    img.writePng(gfx::testing::pictureDir() / "text_latin.png");
    const Ink k = ink(img);
    // Stops here when nothing was drawn, as the ink bounds below would then be meaningless.
    ASSERT_GT(k.count, 300);
    // Ink spans nearly the measured width and stays inside the box (screen centre 135, 240).
    EXPECT_NEAR(k.maxX - k.minX, mesh.size().x, 6.0f);
    EXPECT_GE(k.minX, 135 + mesh.boundsMin.x - 3);
    EXPECT_LE(k.maxX, 135 + mesh.boundsMax.x + 3);
    // Text y grows upwards and picture rows grow downwards, so the box's upper edge, boundsMax.y,
    // gives the smallest row.
    EXPECT_GE(k.minY, 240 - mesh.boundsMax.y - 1);
    EXPECT_LE(k.maxY, 240 - mesh.boundsMin.y + 1);
}

TEST_F(TextTest, ChineseLineComesFromTheCjkFace) {
    EXPECT_FALSE(s.latin->hasGlyph(U'开'));
    // Index 2 also shows that the fallback face lacks this character, since the first face that
    // has it is taken.
    EXPECT_EQ(s.chain.fontFor(U'开'), 2u);
    TextStyle style;
    style.size = 40;
    style.color = {0, 1, 0, 1};
    style.align = HAlign::Center;
    style.verticalAlign = VAlign::Middle;
    const TextMesh mesh = layoutText(s.chain, s.atlas, "开始游戏", style);
    EXPECT_NEAR(mesh.size().x, 160.0f, 1.0f); // four full-width characters of one em
    // One quad per character, made of two triangles with six indices.
    EXPECT_EQ(mesh.indices.size(), 4u * 6u);

    const gfx::Image img = render(mesh);
    img.writePng(gfx::testing::pictureDir() / "text_chinese.png");
    const Ink k = ink(img);
    ASSERT_GT(k.count, 300);
    // A little under the 160 px measured, because the strokes do not reach the edges of their
    // full-width cells.
    EXPECT_NEAR(k.maxX - k.minX, 155, 8);
    EXPECT_LT(k.maxY - k.minY, 45);
    const std::uint32_t p = img.pixel(k.minX + 3, (k.minY + k.maxY) / 2);
    EXPECT_EQ(channel(p, 0), 0); // green only: the fill colour
}

TEST_F(TextTest, MixedScriptsWrapWithOutlinesOnEveryFace) {
    TextStyle style;
    style.size = 28;
    style.align = HAlign::Center;
    style.verticalAlign = VAlign::Middle;
    style.wrapWidth = 240;
    style.outline = 2;
    style.outlineColor = {0.2f, 0.1f, 0.0f, 1.0f};
    style.color = {1.0f, 0.85f, 0.3f, 1.0f};
    const TextMesh mesh = layoutText(s.chain, s.atlas, "Best run: 12,345\n最高分 12,345 开始游戏吧！Chop ♥", style);
    EXPECT_GE(mesh.lineCount, 3);
    const gfx::Image img = render(mesh, {0.3f, 0.6f, 0.4f, 1.0f});
    img.writePng(gfx::testing::pictureDir() / "text_mixed.png");
    // Every line has ink: scan rows inside each line band for the fill colour.
    const float lineBand = mesh.size().y / static_cast<float>(mesh.lineCount);
    for (int line = 0; line < mesh.lineCount; ++line) {
        const int y0 = static_cast<int>(240 - mesh.boundsMax.y + line * lineBand);
        // The fill is about (255, 217, 77), the outline (51, 26, 0) and the background (77, 153,
        // 102), so red above 230 with green above 190 picks out the fill alone.
        int fill = 0;
        for (int y = y0; y < y0 + static_cast<int>(lineBand); ++y)
            for (int x = 0; x < img.width; ++x)
                fill += channel(img.pixel(x, y), 0) > 230 && channel(img.pixel(x, y), 1) > 190;
        EXPECT_GT(fill, 40) << "line " << line;
    }
}

TEST_F(TextTest, FallbackTakesTheFirstFaceThatHasTheCharacter) {
    // The checks below depend on which characters the installed fonts hold, so a different font
    // version stops the test here.
    ASSERT_FALSE(s.latin->hasGlyph(U'♥'));
    ASSERT_TRUE(s.fallback->hasGlyph(U'♥'));
    EXPECT_EQ(s.chain.fontFor(U'A'), 0u);
    EXPECT_EQ(s.chain.fontFor(U'♥'), 1u);
    EXPECT_EQ(s.chain.fontFor(U'\U0001F9FF'), 0u); // nobody has it: the first face's .notdef
    TextStyle style;
    const TextMesh mixed = layoutText(s.chain, s.atlas, "A♥开", style);
    // Three characters from three faces still make one mesh with one quad each.
    EXPECT_EQ(mixed.indices.size(), 3u * 6u);
    // An unknown character falls back to the first face, so a chain needs at least one.
    EXPECT_THROW(FontChain({}), std::invalid_argument);
}

TEST_F(TextTest, AlignmentPlacesTheBoxAroundTheOrigin) {
    struct Case {
        HAlign h;
        VAlign v;
        float minX, maxY; // as fractions of the box size
    };
    // Left and Top put the box to the right of and below the origin, so both values are 0. Right
    // and Bottom put it to the left and above: the left edge is one width away and the upper edge
    // one height up.
    const Case cases[] = {
        {HAlign::Left, VAlign::Top, 0.0f, 0.0f},
        {HAlign::Center, VAlign::Middle, -0.5f, 0.5f},
        {HAlign::Right, VAlign::Bottom, -1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        TextStyle style;
        style.align = c.h;
        style.verticalAlign = c.v;
        const TextMesh mesh = layoutText(s.chain, s.atlas, "Chop", style);
        EXPECT_NEAR(mesh.boundsMin.x, c.minX * mesh.size().x, 0.01f);
        EXPECT_NEAR(mesh.boundsMax.y, c.maxY * mesh.size().y, 0.01f);
    }
}

TEST_F(TextTest, RightAlignedLinesEndTogether) {
    TextStyle style;
    style.size = 30;
    style.align = HAlign::Right;
    const TextMesh mesh = layoutText(s.chain, s.atlas, "short\nmuch longer line", style);
    ASSERT_EQ(mesh.lineCount, 2);
    EXPECT_FLOAT_EQ(mesh.boundsMax.x, 0.0f);
    float maxRightTop = -1e9f, maxRightBottom = -1e9f;
    // Half the block's height separates the two lines: vertices above it belong to the first line,
    // the others to the second.
    const float split = mesh.boundsMax.y - mesh.size().y / 2;
    for (const auto& v : mesh.vertices)
        (v.y > split ? maxRightTop : maxRightBottom) = std::max(v.y > split ? maxRightTop : maxRightBottom, v.x);
    // The vertices follow the glyph shapes, whose right margins differ from letter to letter,
    // hence the few pixels of tolerance.
    EXPECT_NEAR(maxRightTop, maxRightBottom, 4.0f);
}

TEST_F(TextTest, WrappingBreaksAtSpacesBetweenCjkCharactersAndInsideOverlongWords) {
    struct Case {
        const char* name;
        const char* text;
        const char* widestLine; // the wrap width is this text's width plus a pixel; null: no wrapping
        int lines;
    };
    // Eight Chinese characters at a width of three give 3 + 3 + 2, so three lines. In the
    // punctuation case the full stop does not fit after two characters and may not start a line
    // alone, so the character before it moves down with it.
    const Case cases[] = {
        {"no wrap width", "one two three four five", nullptr, 1},
        {"words wrap at spaces", "one two three four five", "one two three", 2},
        {"a space at the break is not counted", "one two one two", "one two", 2},
        {"explicit newline", "one\ntwo", nullptr, 2},
        {"chinese wraps per character", "开始游戏开始游戏", "开始游", 3},
        {"a word longer than the width is cut", "woodchopperwoodchopper", "woodchopper", 2},
        {"closing punctuation stays with its character", "开始。", "开始", 2},
    };
    TextStyle style;
    style.size = 32;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the width left by the previous case; otherwise the measuring layout below could
        // wrap and come out too narrow.
        style.wrapWidth = 0;
        if (c.widestLine != nullptr)
            style.wrapWidth = layoutText(s.chain, s.atlas, c.widestLine, style).size().x + 1.0f;
        const TextMesh mesh = layoutText(s.chain, s.atlas, c.text, style);
        EXPECT_EQ(mesh.lineCount, c.lines);
        if (style.wrapWidth > 0) {
            // Holds even for a line broken at a space, because that trailing space is not
            // measured.
            EXPECT_LE(mesh.size().x, style.wrapWidth);
        }
    }
}

TEST_F(TextTest, CaretFollowsTrailingSpacesForInlineSprites) {
    TextStyle style;
    const TextMesh word = layoutText(s.chain, s.atlas, "1,234", style);
    const TextMesh spaced = layoutText(s.chain, s.atlas, "1,234 ", style);
    EXPECT_FLOAT_EQ(spaced.size().x, word.size().x); // a trailing space is not measured
    EXPECT_GT(spaced.caret.x, word.caret.x + 3.0f);  // but the next element goes after it
    // Without a trailing space the caret sits at the end of the measured box.
    EXPECT_NEAR(word.caret.x, word.size().x, 0.01f);
    const TextMesh two = layoutText(s.chain, s.atlas, "a\nb", style);
    EXPECT_LT(two.caret.y, word.caret.y); // on the second line's baseline
}

TEST_F(TextTest, LineSpacingStretchesTheBlock) {
    TextStyle style;
    const float single = layoutText(s.chain, s.atlas, "a\nb\nc", style).size().y;
    style.lineSpacing = 2.0f;
    const float doubled = layoutText(s.chain, s.atlas, "a\nb\nc", style).size().y;
    const float oneLine = layoutText(s.chain, s.atlas, "a", style).size().y;
    // The first line's own height is not spaced; the two gaps below it double.
    EXPECT_NEAR(doubled - oneLine, 2.0f * (single - oneLine), 0.5f);
}

TEST_F(TextTest, OutlineAndShadowDrawUnderTheFill) {
    TextStyle style;
    style.size = 48;
    style.align = HAlign::Center;
    style.verticalAlign = VAlign::Middle;
    style.color = {1, 1, 1, 1};
    style.outline = 3;
    style.outlineColor = {0, 0, 1, 1};
    style.shadowOffset = {4, -4};
    style.shadowColor = {1, 0, 0, 1};
    const TextMesh mesh = layoutText(s.chain, s.atlas, "Ax", style);
    const TextMesh plain = layoutText(s.chain, s.atlas, "Ax", TextStyle{.size = 48});
    // Each glyph is drawn three times, as shadow, outline and fill, against once in the plain
    // style.
    EXPECT_EQ(mesh.indices.size(), 3 * plain.indices.size());

    const gfx::Image img = render(mesh, {0.5f, 0.5f, 0.5f, 1});
    img.writePng(gfx::testing::pictureDir() / "text_outline.png");
    int white = 0, blue = 0, red = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const std::uint32_t p = img.pixel(x, y);
            // Pixels read as red, green, blue, alpha from the highest byte down. The exact
            // comparison leaves out the blended edge pixels, so these counts cover the pure
            // colours only.
            white += p == 0xffffffffu;
            blue += p == 0x0000ffffu;
            red += p == 0xff0000ffu;
        }
    EXPECT_GT(white, 100);
    EXPECT_GT(blue, 100);
    EXPECT_GT(red, 50);
}

TEST_F(TextTest, BrokenUtf8BecomesReplacementCharacters) {
    TextStyle style;
    // \xff never occurs in UTF-8, \xc3 lacks its second byte because a bracket follows, and
    // \xe5\xbc is a three-byte sequence cut short by the end of the text.
    const TextMesh mesh = layoutText(s.chain, s.atlas, std::string_view("a\xff\xc3(b\xe5\xbc", 7), style);
    EXPECT_EQ(mesh.lineCount, 1);
    EXPECT_GE(mesh.indices.size(), 3u * 6u); // a, (, b at least
}

TEST_F(TextTest, FullAtlasStartsAgainAndTheLayoutStaysCurrent) {
    // Too small for both strings at 40 px, so the second layout forces the atlas to start again.
    GlyphAtlas small(128);
    TextStyle style;
    style.size = 40;
    const TextMesh first = layoutText(s.chain, small, "ABCDEFGH", style);
    const TextMesh second = layoutText(s.chain, small, "IJKLMNOP", style);
    EXPECT_GT(small.generation(), 0u);
    // The mesh must carry the generation reached after the restart; an older number would mark it
    // as out of date although it was just laid out.
    EXPECT_EQ(second.atlasGeneration, small.generation());
    EXPECT_FALSE(second.vertices.empty());
    (void)first;
}

TEST_F(TextTest, FontLoadsFromBytesAndKeepsThem) {
    std::vector<std::uint8_t> bytes;
    {
        std::ifstream in(LATIN, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The vector is moved in, so from here on the font alone holds the bytes it reads glyphs from.
    auto font = std::make_shared<Font>(s.library, std::move(bytes), "bundle:Comfortaa");
    FontChain chain({font});
    EXPECT_TRUE(font->hasGlyph(U'G'));
    const TextMesh fromBytes = layoutText(chain, s.atlas, "Grove", TextStyle{});
    const TextMesh fromFile = layoutText(FontChain({s.latin}), s.atlas, "Grove", TextStyle{});
    // The same font from memory and from its file must measure exactly alike.
    EXPECT_EQ(fromBytes.size(), fromFile.size());
    EXPECT_THROW(Font(s.library, std::vector<std::uint8_t>{}, "empty"), std::runtime_error);
    EXPECT_THROW(Font(s.library, std::vector<std::uint8_t>(100, 7), "garbage"), std::runtime_error);
}

// A file that cannot be opened gives an empty vector, which Font then refuses with an exception.
std::vector<std::uint8_t> readBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads up to four bytes, highest first: 0x01 0x02 gives 258. Reading past the end throws through
// at().
std::uint32_t bigEndian(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | b.at(at + i);
    return v;
}

std::size_t tableOffset(const std::vector<std::uint8_t>& font, const std::string& tag) {
    for (std::size_t i = 0, n = bigEndian(font, 4, 2); i < n; ++i) {
        // The table directory starts at byte 12 with 16 bytes per record, so record 2 begins at
        // 44. The tag comes first and the table's offset 8 bytes in.
        const std::size_t record = 12 + 16 * i;
        if (std::string(font.begin() + record, font.begin() + record + 4) == tag)
            return bigEndian(font, record + 8, 4);
    }
    throw std::runtime_error("no table " + tag);
}

// Gives 0, the .notdef glyph, when the font lacks the character.
std::uint32_t glyphOf(const Font& font, char32_t c) {
    hb_codepoint_t glyph = 0;
    hb_font_get_nominal_glyph(font.shaper(48), c, &glyph);
    return glyph;
}

// DejaVu Sans with the accent of one composite glyph moved 30,000 font units up: that glyph alone spans
// hundreds of ems, the rest of the font is sound.
std::vector<std::uint8_t> accentFlungFar(FontLibrary& library, char32_t composite) {
    std::vector<std::uint8_t> bytes = readBytes(FALLBACK);
    const std::uint32_t glyph = glyphOf(Font(library, bytes, "probe"), composite);
    const std::size_t head = tableOffset(bytes, "head"), loca = tableOffset(bytes, "loca");
    // The head table says how loca stores glyph offsets: 1 means four bytes each, otherwise two
    // bytes holding half the offset, which is why the short form is doubled below.
    const bool longOffsets = bigEndian(bytes, head + 50, 2) == 1;
    std::size_t at = tableOffset(bytes, "glyf") +
                     (longOffsets ? bigEndian(bytes, loca + 4 * glyph, 4) : 2 * bigEndian(bytes, loca + 2 * glyph, 2));
    // A composite glyph stores -1 as its contour count, which reads as 0xFFFF without a sign.
    EXPECT_EQ(bigEndian(bytes, at, 2), 0xFFFFu) << "not a composite glyph";
    // Skips the glyph header: the contour count and four bounds, two bytes each.
    at += 10;
    // Components: flags, glyph, two arguments (words when flag 1), then an optional scale or matrix.
    for (int component = 0;; ++component) {
        const std::uint32_t flags = bigEndian(bytes, at, 2);
        // Component 0 is passed over as the base letter; the second one is taken as the accent.
        if (component == 1) {
            // Bit 1 says the arguments are words and bit 2 that they are x and y offsets; both are
            // needed before the bytes below may be overwritten as a y offset.
            EXPECT_EQ(flags & 3u, 3u) << "the accent's offset is not two words";
            // The y offset follows flags, glyph and x offset, two bytes each. 30000 is 0x7530,
            // written as 0x75 and 0x30, and still fits a signed 16-bit value.
            bytes.at(at + 6) = 30000 >> 8;
            bytes.at(at + 7) = 30000 & 0xFF;
            return bytes;
        }
        // Steps over this component: with word arguments and no scale that is 4 + 4 = 8 bytes. A
        // single scale adds 2, separate x and y scales 4, a full matrix 8.
        at += 4 + ((flags & 1) ? 4 : 2) + ((flags & 0x08) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0);
        // Flag 0x20 announces another component; without it there is no accent to move.
        if (!(flags & 0x20))
            throw std::runtime_error("one component only");
    }
}

TEST_F(TextTest, GlyphFarOverItsPixelSizeIsLeftOutWithAnErrorAndTheRestDraws) {
    std::vector<std::string> errors;
    Log::setSink([&](LogLevel level, std::string_view, std::string_view line) {
        if (level == LogLevel::Error)
            errors.emplace_back(line);
    });
    // Resets the sink on every way out, also when an ASSERT returns early. Declared after errors,
    // so it is destroyed first and the sink never refers to a dead vector.
    struct SinkReset {
        ~SinkReset() { Log::setSink(nullptr); }
    } sinkReset;
    const auto far = std::make_shared<Font>(s.library, accentFlungFar(s.library, U'\u00c1'), "far.ttf");
    // 30,000 units of 2,048 per em: about 700 px at 48 px, far over the bound, filled or outlined; and a sound
    // glyph at a size from a damaged configuration, larger than any glyph atlas.
    struct Case {
        const Font& font;
        char32_t character;
        int pixelSize, outline;
        const char* name;
    };
    for (const Case& c : {Case{*far, U'\u00c1', 48, 0, "far.ttf"}, Case{*far, U'\u00c1', 48, 3, "far.ttf"},
                          Case{*s.fallback, U'A', 20000, 0, "DejaVuSans.ttf"}}) {
        // Packs size and outline into one number for the failure message: 48 px with outline 3
        // shows as 483.
        SCOPED_TRACE(c.pixelSize * 10 + c.outline);
        errors.clear();
        const GlyphBitmap refused = c.font.rasterise(glyphOf(c.font, c.character), c.pixelSize, c.outline);
        // A refused glyph comes back as an empty bitmap and one error line, not as an exception,
        // so a layout can go on without it.
        EXPECT_EQ(refused.width, 0);
        EXPECT_TRUE(refused.coverage.empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.name), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("over the bound of " + std::to_string(Font::maxGlyphSide(c.pixelSize, c.outline))),
                  std::string::npos)
            << errors[0];
        // The same font object must still give a normal glyph after the refusal.
        const GlyphBitmap sound = c.font.rasterise(glyphOf(c.font, U'B'), 48, c.outline);
        EXPECT_GT(sound.width, 20);
        EXPECT_LE(sound.height, Font::maxGlyphSide(48, c.outline));
    }
    // The bound stops growing at GLYPH_SIDE_LIMIT, so a huge pixel size cannot raise it further.
    EXPECT_EQ(Font::maxGlyphSide(20000, 0), Font::GLYPH_SIDE_LIMIT);
    // The same glyph of the untouched font fits: the bound leaves room for tall accented capitals.
    const GlyphBitmap accented = s.fallback->rasterise(glyphOf(*s.fallback, U'\u00c1'), 48, 3);
    // The accent makes the glyph taller than the 48 px size itself, so a bound equal to the size
    // would refuse it.
    EXPECT_GT(accented.height, 48);

    TextStyle style;
    style.size = 48;
    style.align = HAlign::Center;
    style.verticalAlign = VAlign::Middle;
    const TextMesh mesh = layoutText(FontChain({far}), s.atlas, "A\u00c1A", style);
    EXPECT_EQ(mesh.indices.size(), 2u * 6u) << "the two sound glyphs still draw";
    EXPECT_GT(ink(render(mesh)).count, 300);
}

TEST(FontTest, MissingFileFailsWithTheNamedMessage) {
    FontLibrary library;
    try {
        Font font(library, "/nonexistent/font.ttf");
        FAIL();
    } catch (const std::runtime_error& e) {
        // The full text is compared, so the message must be ERR_LOAD followed by just the path.
        EXPECT_EQ(std::string(e.what()), std::string(Font::ERR_LOAD) + "/nonexistent/font.ttf");
    }
}

} // namespace
} // namespace engine::text
