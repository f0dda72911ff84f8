#include "UiFixture.h"
#include "UiGl.h"

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIPass.h"

#include <gtest/gtest.h>

namespace engine::ui {
namespace {

using namespace testing;
using gfx::testing::channel;

// One test screen on a 270 x 480 screen (a quarter of the 1080 x 1920 reference: 4 canvas units a pixel).
struct Screen {
    Gl& g = gl();
    World world;
    GameObject& root = createCanvas(world, "Canvas");
    std::shared_ptr<gfx::Texture> panel = solid(16, 16, 0x20c020ff, 4, 0xe02020ff);
    std::shared_ptr<gfx::Texture> coin = solid(8, 8, 0xff00ffff);
    std::shared_ptr<TextSpriteSet> sprites = std::make_shared<TextSpriteSet>();

    Screen() {
        root.getComponent<Canvas>()->setScreenSize(glm::ivec2{270, 480});
        sprites->sprites.push_back(gfx::Sprite::fromTexture(*coin));

        GameObject& bg = box(root, "background", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        bg.addComponent<Image>().setColor({0.1f, 0.1f, 0.3f, 1.0f});

        // A sliced panel 800 x 400 at the top: 16-unit borders stay 4 pixels wide however big it is.
        GameObject& p = box(root, "panel", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -80}, {800, 400});
        auto& pi = p.addComponent<Image>();
        pi.setSprite(gfx::Sprite::fromTexture(*panel), {64, 64}, glm::vec4(16));
        pi.setType(ImageType::Sliced);

        // A bar filled half way from the bottom.
        GameObject& bar = box(root, "bar", {0, 0}, {0, 0}, {0, 0}, {100, 300}, {80, 800});
        auto& bi = bar.addComponent<Image>();
        bi.setColor({1, 1, 0, 1});
        bi.setType(ImageType::Filled);
        bi.setFillMethod(FillMethod::Vertical);
        bi.setFillAmount(0.5f);

        // A white square in a half-transparent group.
        GameObject& group = box(root, "group", {0, 0}, {0, 0}, {0, 0}, {600, 300}, {300, 300});
        group.addComponent<CanvasGroup>().setAlpha(0.5f);
        GameObject& sq = box(group, "square", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        sq.addComponent<Image>();

        // The score line with its inline sprite, and a Chinese line.
        GameObject& score = box(root, "score", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 1100}, {1000, 120});
        auto& st = score.addComponent<RichText>();
        st.setFonts(&g.chain, &g.atlas);
        st.setFontSize(80);
        st.setSpriteSet(sprites);
        st.setText(format("{0:N0} <sprite=0>", 1234567));
        GameObject& zh = box(root, "zh", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 950}, {1000, 120});
        auto& zt = zh.addComponent<RichText>();
        zt.setFonts(&g.chain, &g.atlas);
        zt.setFontSize(80);
        zt.setColor({0.3f, 1, 1, 1});
        zt.setText("最高纪录");

        // A viewport 400 x 200 whose content (a white 400 x 600 image) sticks out above and below.
        GameObject& view = box(root, "view", {0, 0}, {0, 0}, {0, 0}, {600, 700}, {400, 200});
        GameObject& content = box(view, "content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 200}, {0, 600});
        content.addComponent<Image>();
        view.addComponent<ScrollRect>().setContent(&rectOf(content));
    }

    gfx::Image render() {
        UIPass::layout(world);
        gfx::Renderer renderer;
        gfx::Camera clearOnly;
        clearOnly.cullingMask = UIPass::worldCullingMask();
        renderer.render(clearOnly, g.window.screen());
        UIPass::draw(world, renderer, g.window.screen());
        return gfx::Image::capture(g.window.screen());
    }
};

glm::ivec3 rgb(const gfx::Image& img, int x, int y) {
    const std::uint32_t p = img.pixel(x, y);
    return {channel(p, 0), channel(p, 1), channel(p, 2)};
}

void expectColor(const gfx::Image& img, int x, int y, glm::ivec3 want, const char* what, int tolerance = 6) {
    const glm::ivec3 got = rgb(img, x, y);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], want[k], tolerance) << what << " at " << x << "," << y << " channel " << k;
}

TEST(UIRender, TestScreenShowsPanelFillGroupTextAndClip) {
    Screen s;
    const gfx::Image img = s.render();
    img.writePng(gfx::testing::pictureDir() / "ui_test_screen.png");
    const glm::ivec3 bg(26, 26, 77);

    // Panel: x 135 +- 100 px, rows 20..120 from the top; borders 4 px red, inside green.
    expectColor(img, 135, 70, {32, 192, 32}, "panel centre");
    expectColor(img, 37, 70, {224, 32, 32}, "panel left border");
    expectColor(img, 41, 70, {32, 192, 32}, "inside the 4 px border");
    expectColor(img, 135, 25, {32, 192, 32}, "below the top border");
    expectColor(img, 135, 21, {224, 32, 32}, "panel top border");
    expectColor(img, 30, 70, bg, "left of the panel");

    // Bar: x 25..45, canvas y 300..1100 = rows 405..205; filled up to row 305.
    expectColor(img, 35, 380, {255, 255, 0}, "filled half");
    expectColor(img, 35, 250, bg, "empty half");

    // Group at half alpha over the background.
    expectColor(img, 187, 367, (glm::ivec3(255) + bg) / 2, "half-transparent square", 8);

    // Viewport x 150..250, rows 255..305: white inside, background just above and below it.
    expectColor(img, 200, 280, {255, 255, 255}, "content in the viewport");
    expectColor(img, 200, 250, bg, "content clipped above");
    expectColor(img, 200, 310, bg, "content clipped below");

    // Score row (canvas y 1100 = row 205): white digits, then the magenta sprite to their right.
    int lastWhite = -1, firstMagenta = -1;
    for (int x = 0; x < 270; ++x)
        for (int y = 190; y < 220; ++y) {
            const glm::ivec3 c = rgb(img, x, y);
            if (c.r > 200 && c.g > 200 && c.b > 200)
                lastWhite = std::max(lastWhite, x);
            if (c.r > 200 && c.g < 60 && c.b > 200 && firstMagenta < 0)
                firstMagenta = x;
        }
    ASSERT_GT(lastWhite, 0);
    ASSERT_GT(firstMagenta, 0);
    EXPECT_GT(firstMagenta, lastWhite);

    // Chinese line (canvas y 950 = row 242): cyan ink from the CJK fallback font.
    int cyan = 0;
    for (int x = 0; x < 270; ++x)
        for (int y = 228; y < 256; ++y) {
            const glm::ivec3 c = rgb(img, x, y);
            cyan += c.r < 150 && c.g > 200 && c.b > 200;
        }
    EXPECT_GT(cyan, 40);
}

} // namespace
} // namespace engine::ui
