#include "UiFixture.h"
#include "UiGl.h"

#include "engine/core/World.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/RichText.h"
#include "engine/ui/RichTextMarkup.h"

#include <clocale>
#include <gtest/gtest.h>
#include <locale>

namespace engine::ui {
namespace {

using namespace testing;

// A C++ locale that writes numbers the German way, so any use of the global locale would show.
struct GermanPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The character with value 3 means groups of three digits. Without a grouping the separator
    // above would not be used, and code that reads the global locale could pass unnoticed.
    std::string do_grouping() const override { return "\3"; }
};

class NumberFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the number punctuation differs from the classic locale. The new locale owns the
        // facet and deletes it. A locale mixed like this has no name, so the C library's locale
        // stays as it was and needs the separate call below.
        saved_ = std::locale::global(std::locale(std::locale::classic(), new GermanPunct));
        // This must come before setlocale, because an empty locale name makes it read the
        // environment, where LC_ALL outranks the other variables.
        setenv("LC_ALL", "de_DE.UTF-8", 1);
        std::setlocale(LC_ALL, ""); // may fall back to C where de_DE is not installed; the C++ locale still differs
    }
    void TearDown() override {
        // Both locales belong to the whole process, so leaving them changed would affect the tests
        // that run after this fixture.
        std::locale::global(saved_);
        unsetenv("LC_ALL");
        std::setlocale(LC_ALL, "C");
    }
    std::locale saved_;
};

TEST_F(NumberFormatTest, GroupsWithCommasAndUsesADotWhateverTheLocale) {
    struct Case {
        std::string got, want;
    };
    // The strings are built here, inside the test body, so the formatting happens after SetUp()
    // has switched the locale. The smallest long long is included because its magnitude does not
    // fit a positive long long: a formatter that negated it first would overflow.
    const Case cases[] = {
        {formatNumber(1234567LL), "1,234,567"},
        {formatNumber(0LL), "0"},
        {formatNumber(999LL), "999"},
        {formatNumber(1000LL), "1,000"},
        {formatNumber(-1234LL), "-1,234"},
        {formatNumber(std::numeric_limits<long long>::min()), "-9,223,372,036,854,775,808"},
        {formatNumber(1234.5, 2), "1,234.50"},
        {formatNumber(2.5, 0), "3"}, // half away from zero
        {formatNumber(-2.5, 0), "-3"},
        {formatNumber(-0.4, 0), "0"}, // no "-0"
        {formatNumber(1234567LL, 2), "1,234,567.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST_F(NumberFormatTest, PlaceholdersTakeArgumentsAndFormats) {
    EXPECT_EQ(format("{0:N0} <sprite=0>", 1234567), "1,234,567 <sprite=0>");
    EXPECT_EQ(format("+{0:N0}<sprite=0>", 250), "+250<sprite=0>");
    EXPECT_EQ(format("{0}", 1234), "1234"); // plain digits: the floating score text
    // Placeholders choose arguments by index, not by order of appearance. 2.25 is exact in binary,
    // so one decimal is a true tie, and it goes away from zero to 2.3.
    EXPECT_EQ(format("{1} of {0:N1}", 2.25, "x"), "x of 2.3");
    // N without a digit count means two decimals.
    EXPECT_EQ(format("{0:N}", 1.5), "1.50");
    EXPECT_EQ(format("{{0}} {0}", 7), "{0} 7");
    // A broken pattern shows what it can instead of failing.
    EXPECT_EQ(format("{3} {0:X2} {x} {0", 5), "{3} {0:X2} {x} {0");
}

TEST(RichTextMarkup, SplitsColoursSpritesAndLines) {
    // The colours nest: closing the inner one returns to red, and closing the outer one returns to
    // no colour at all. The first line therefore gives the five runs a, b, c, d and e.
    const auto lines = parseRichText("a<color=#ff0000>b<color=#00ff0080>c</color>d</color>e\n<sprite=2>x");
    ASSERT_EQ(lines.size(), 2u);
    const auto& r = lines[0].runs;
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0], (RichRun{"a", std::nullopt, -1}));
    EXPECT_EQ(r[1], (RichRun{"b", glm::vec4(1, 0, 0, 1), -1}));
    EXPECT_EQ(r[2].text, "c");
    // The optional fourth pair of hex digits is the alpha: 80 is 128 of 255, about 0.502. Without
    // it the alpha is 1.
    EXPECT_NEAR(r[2].color->a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(r[3], (RichRun{"d", glm::vec4(1, 0, 0, 1), -1}));
    EXPECT_EQ(r[4], (RichRun{"e", std::nullopt, -1}));
    ASSERT_EQ(lines[1].runs.size(), 2u);
    EXPECT_EQ(lines[1].runs[0].sprite, 2);
}

TEST(RichTextMarkup, UnknownAndBrokenTagsStayAsText) {
    for (const char* s :
         {"<b>bold</b>", "a < b > c", "<color=red>x", "<color=#12>x", "<sprite=-1>", "<sprite=x>", "open <"}) {
        // A tag that is not understood must not split the text either, so the whole input comes
        // back as one run, character for character.
        const auto lines = parseRichText(s);
        ASSERT_EQ(lines.size(), 1u) << s;
        ASSERT_EQ(lines[0].runs.size(), 1u) << s;
        EXPECT_EQ(lines[0].runs[0].text, s);
        EXPECT_FALSE(hasRichTags(s)) << s;
    }
    // The dropped tag still ends the run before it, which leaves x and y apart.
    EXPECT_EQ(parseRichText("x</color>y")[0].runs.size(), 2u); // a stray close is dropped
}

// Parsing into a kept list reuses its lines and runs: nothing of an earlier, differently shaped text may stay.
TEST(RichTextMarkup, ParsingIntoAKeptListGivesWhatAFreshParseGives) {
    const char* texts[] = {"a<color=#ff0000>b</color>c\nsecond line\n<sprite=1>", "12,345 <sprite=0>",
                           "<color=#00ff00>green</color>", "", "one\ntwo\nthree\nfour", "<sprite=3>x<sprite=4>"};
    std::vector<RichLine> kept;
    for (const char* first : texts)
        for (const char* second : texts) {
            parseRichText(first, kept);
            parseRichText(second, kept);
            const auto fresh = parseRichText(second);
            ASSERT_EQ(kept.size(), fresh.size()) << first << " then " << second;
            for (std::size_t i = 0; i < fresh.size(); ++i)
                EXPECT_EQ(kept[i].runs, fresh[i].runs) << first << " then " << second << ", line " << i;
        }
}

// A canvas of 1080 x 1920 units on a screen of the same size, so one unit is one pixel. The member
// order matters: the GL side comes up first, and the world must exist before the canvas is created
// in it.
struct TextScene {
    Gl& g = gl();
    World world;
    GameObject& root = createCanvas(world, "Canvas");
    TextScene() {
        root.getComponent<Canvas>()->setScreenSize(glm::ivec2{1080, 1920});
        root.getComponent<Canvas>()->rebuildLayout();
    }
    // Anchors, pivot and position all sit at the centre, so the default box runs from -400 to 400
    // across and from -100 to 100 up. The world owns the label, and the reference is good while
    // the scene lives.
    RichText& label(const std::string& text, TextAnchor align, glm::vec2 size = {800, 200}) {
        GameObject& o = box(root, "label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
        auto& t = o.addComponent<RichText>();
        t.setFonts(&g.chain, &g.atlas);
        t.setFontSize(40);
        t.setAlignment(align);
        t.setText(text);
        return t;
    }
};

TEST(RichText, AnInlineSpriteFollowsTheNumberAndCountsInTheBounds) {
    TextScene s;
    auto sprites = std::make_shared<TextSpriteSet>();
    static const auto tex = solid(8, 8, 0xff00ffff);
    sprites->sprites.push_back(gfx::Sprite::fromTexture(*tex));
    RichText& plain = s.label(format("{0:N0}", 1234567), TextAnchor::MiddleLeft);
    RichText& withSprite = s.label(format("{0:N0} <sprite=0>", 1234567), TextAnchor::MiddleLeft);
    withSprite.setSpriteSet(sprites);
    const Rect a = plain.textBounds(), b = withSprite.textBounds();
    EXPECT_NEAR(a.x, -400.0f, 0.5f); // left aligned in the 800-wide box
    EXPECT_NEAR(b.x, a.x, 0.5f);
    // The sprite is as tall as a line, square for a square picture, after the number and a space.
    const float lineHeight = b.height;
    // The sprite adds one line height and the space adds a little more, so the extra width lies
    // between 0.9 and 1.6 line heights.
    EXPECT_GT(b.width, a.width + lineHeight * 0.9f);
    EXPECT_LT(b.width, a.width + lineHeight * 1.6f);
    EXPECT_NEAR(withSprite.caret().x, b.x + b.width, 0.5f);
    // Centred, the block is centred on the box.
    RichText& centred = s.label(format("{0:N0} <sprite=0>", 1234567), TextAnchor::MiddleCenter);
    centred.setSpriteSet(sprites);
    EXPECT_NEAR(centred.textBounds().center().x, 0.0f, 0.5f);
    EXPECT_NEAR(centred.textBounds().center().y, 0.0f, 0.5f);
}

TEST(RichText, WrapsPlainTextToTheRectangleIncludingChinese) {
    TextScene s;
    // Seventeen full-width characters at size 40 need roughly 680 units, far more than the 200 of
    // the box. There are no spaces, so wrapping has to break between characters.
    RichText& t = s.label("长按屏幕以挥动斧头，砍断飞来的木头", TextAnchor::UpperLeft, {200, 400});
    EXPECT_EQ(t.lineCount(), 1);
    t.setWrap(true);
    EXPECT_GT(t.lineCount(), 2);
    EXPECT_LE(t.textBounds().width, 200.5f);
    EXPECT_NEAR(t.textBounds().max().y, 200.0f, 0.5f); // the top of the box
    // The preferred size follows the wrapped layout, for fitters.
    EXPECT_NEAR(t.preferredSize()->y, t.textBounds().height, 0.01f);
}

TEST(RichText, KeepsItsCanvasSizeWhenRasterisedForASmallerScreen) {
    TextScene big, small;
    small.root.getComponent<Canvas>()->setScreenSize(glm::ivec2{270, 480}); // glyphs at a quarter of the size
    small.root.getComponent<Canvas>()->rebuildLayout();
    // Taken before either label exists, because both scenes put their glyphs into the same atlas.
    const std::size_t before = gl().atlas.glyphCount();
    RichText& a = big.label("Best run 1,234", TextAnchor::MiddleCenter);
    RichText& b = small.label("Best run 1,234", TextAnchor::MiddleCenter);
    // Glyphs of 10 pixels and of 40 pixels need not have exactly proportional metrics, hence the
    // five percent.
    EXPECT_NEAR(b.textBounds().width, a.textBounds().width, a.textBounds().width * 0.05f);
    EXPECT_NEAR(b.textBounds().height, a.textBounds().height, a.textBounds().height * 0.05f);
    EXPECT_GT(gl().atlas.glyphCount(), before); // two sizes of glyphs
}

TEST(RichText, TextsLaidOutBeforeTheAtlasStartsOverAreLaidOutAgainBeforeDrawing) {
    TextScene s;
    text::GlyphAtlas small(128); // about a dozen glyphs of this size
    text::TextStyle style;
    style.size = 40;
    // The three strings share no letter, so no glyph is reused: six here, three for a and four for
    // b make thirteen. The atlas runs out only after a has been laid out, which leaves a with
    // outdated glyph positions unless it is laid out again.
    text::layoutText(s.g.chain, small, "QRSTUV", style); // fills half of it
    RichText& a = s.label("ABC", TextAnchor::MiddleCenter);
    RichText& b = s.label("WXYZ", TextAnchor::MiddleCenter);
    a.setFontSize(40);
    b.setFontSize(40);
    a.setFonts(&s.g.chain, &small);
    b.setFonts(&s.g.chain, &small);
    gfx::Renderer renderer;
    s.root.getComponent<Canvas>()->submit(renderer);
    EXPECT_GE(small.generation(), 1u); // it did start over while the canvas was drawn
    EXPECT_TRUE(a.layoutCurrent());
    EXPECT_TRUE(b.layoutCurrent());
}

TEST(RichText, TwoLinesOfTaggedTextStackByLineHeight) {
    TextScene s;
    RichText& one = s.label("<color=#ff0000>Best</color> run", TextAnchor::UpperCenter);
    RichText& two = s.label("<color=#ff0000>Best</color> run\n12", TextAnchor::UpperCenter);
    EXPECT_EQ(two.lineCount(), 2);
    EXPECT_GT(two.textBounds().height, one.textBounds().height * 1.8f);
    // Upper alignment fixes the top edge, so the second line grows downwards.
    EXPECT_NEAR(two.textBounds().max().y, one.textBounds().max().y, 0.01f);
}

} // namespace
} // namespace engine::ui
