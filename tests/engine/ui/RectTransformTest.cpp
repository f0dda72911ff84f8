/*
 * Checks how anchors, pivots, canvas scale and outside transform changes combine into world
 * rectangles, with world units equal to screen pixels and y up. Tables of screens and placements
 * are crossed, each expected box being computed in canvas units and then multiplied by the scale
 * factor. The other tests cover the scaler's formula, turning the screen, mapping screen points
 * into local space, and reading a changed transform back into the anchored position. A canvas
 * needs its screen size and one rebuild before its own size and scale can be used.
 */
#include "UiFixture.h"

#include "engine/core/World.h"
#include "engine/ui/CanvasScaler.h"

#include <gtest/gtest.h>

namespace engine::ui {
namespace {

using testing::box;

// A match of 0 scales by width, 1 by height, and 0.5 blends the two ratios in log space. For 1600
// x 1200 against 1920 x 1080 the ratios are 0.833 and 1.111, giving a scale of about 0.962.
struct Screen {
    const char* name;
    glm::ivec2 size;
    glm::vec2 reference;
    float match;
};

// Portrait and landscape screens with the reference pairs the screens switch between.
const Screen SCREENS[] = {
    {"design portrait", {1080, 1920}, {1080, 1920}, 0.0f},
    {"small portrait", {540, 960}, {1080, 1920}, 0.0f},
    {"tall phone", {1080, 2400}, {1080, 1920}, 0.0f},
    {"landscape by height", {1920, 1080}, {1920, 1080}, 1.0f},
    {"wide landscape by height", {2560, 1080}, {1920, 1080}, 1.0f},
    {"landscape blend", {1600, 1200}, {1920, 1080}, 0.5f},
};

// The size is added to the span between the anchors: with equal anchors it is the box's own size,
// and on a stretched axis it is the difference from that span.
struct Placement {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
    // Expected world box as a function of the canvas size in canvas units (c) and the scale factor (s).
    std::function<Rect(glm::vec2 c)> expected;
};

const Placement PLACEMENTS[] = {
    {"centre, centred pivot",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {200, 100},
     [](glm::vec2 c) {
         return Rect{c.x / 2 - 100, c.y / 2 - 50, 200, 100};
     }},
    {"top-left corner, top-left pivot",
     {0, 1},
     {0, 1},
     {0, 1},
     {20, -30},
     {200, 100},
     [](glm::vec2 c) {
         // The pivot is the top-left corner, at y c.y - 30, while the rectangle is given by its
         // lower edge, another 100 down. On a canvas 1920 high that is 1790.
         return Rect{20, c.y - 30 - 100, 200, 100};
     }},
    {"bottom-right, pivot bottom-right",
     {1, 0},
     {1, 0},
     {1, 0},
     {-10, 10},
     {50, 60},
     [](glm::vec2 c) {
         return Rect{c.x - 10 - 50, 10, 50, 60};
     }},
    {"stretched with insets",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-40, -60},
     [](glm::vec2 c) {
         // The box is 40 narrower and 60 lower than the canvas, and the centred pivot splits this
         // evenly into margins of 20 and 30.
         return Rect{20, 30, c.x - 40, c.y - 60};
     }},
    {"top bar, full width",
     {0, 1},
     {1, 1},
     {0.5f, 1},
     {0, 0},
     {0, 150},
     [](glm::vec2 c) {
         return Rect{0, c.y - 150, c.x, 150};
     }},
};

// World space is screen pixels: a canvas box maps to pixels through the scale factor.
TEST(RectTransform, AnchorsAndPivotsPlaceRectanglesOnEveryScreen) {
    for (const Screen& s : SCREENS) {
        World world;
        GameObject& root = createCanvas(world, "Canvas", s.reference, s.match);
        Canvas& canvas = *root.getComponent<Canvas>();
        canvas.setScreenSize(s.size);
        canvas.rebuildLayout();
        const float scale = canvas.scaleFactor();
        const glm::vec2 c = canvas.rectTransform().size();
        // The canvas size is the screen divided by the scale: 540 x 960 at scale 0.5 still gives
        // 1080 x 1920 units.
        EXPECT_NEAR(c.x * scale, s.size.x, 0.01f) << s.name;
        EXPECT_NEAR(c.y * scale, s.size.y, 0.01f) << s.name;
        for (const Placement& p : PLACEMENTS) {
            GameObject& o = box(root, p.name, p.anchorMin, p.anchorMax, p.pivot, p.position, p.size);
            // No rebuild runs after the box is added, so its world bounds must be right without
            // another pass.
            const Rect got = rectOf(o).worldBounds();
            const Rect want = p.expected(c);
            EXPECT_NEAR(got.x, want.x * scale, 0.05f) << s.name << " / " << p.name;
            EXPECT_NEAR(got.y, want.y * scale, 0.05f) << s.name << " / " << p.name;
            EXPECT_NEAR(got.width, want.width * scale, 0.05f) << s.name << " / " << p.name;
            EXPECT_NEAR(got.height, want.height * scale, 0.05f) << s.name << " / " << p.name;
        }
    }
}

TEST(CanvasScaler, MatchKeepsTheReferenceWidthOrHeight) {
    World world;
    CanvasScaler& scaler = *createCanvas(world, "Canvas").getComponent<CanvasScaler>();
    scaler.setReferenceResolution({1080, 1920});
    scaler.setMatchWidthOrHeight(0.0f);
    // Only the width counts here: 540 / 1080 = 0.5, although the height ratio would be 0.625.
    EXPECT_FLOAT_EQ(scaler.scaleFactorFor({540, 1200}), 0.5f);
    scaler.setMatchWidthOrHeight(1.0f);
    EXPECT_FLOAT_EQ(scaler.scaleFactorFor({540, 960}), 0.5f);
    EXPECT_FLOAT_EQ(scaler.scaleFactorFor({2000, 960}), 0.5f);
    // Half way between a factor of 1 and 4 in log space is 2.
    scaler.setMatchWidthOrHeight(0.5f);
    EXPECT_FLOAT_EQ(scaler.scaleFactorFor({1080, 7680}), 2.0f);
}

TEST(RectTransform, TurningTheScreenRelaysOutAnchoredChildren) {
    World world;
    GameObject& root = createCanvas(world, "Canvas");
    Canvas& canvas = *root.getComponent<Canvas>();
    canvas.setScreenSize(glm::ivec2{1080, 1920});
    canvas.rebuildLayout();
    GameObject& corner = box(root, "corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100});
    EXPECT_NEAR(rectOf(corner).worldBounds().max().x, 1080.0f, 0.01f);
    EXPECT_NEAR(rectOf(corner).worldBounds().max().y, 1920.0f, 0.01f);
    // Landscape with the landscape reference: the corner follows the new top-right.
    root.getComponent<CanvasScaler>()->setReferenceResolution({1920, 1080});
    // Reference and match change together with the screen, which keeps the scale at 1080 / 1080 =
    // 1. With the portrait reference matched by width it would be 1920 / 1080, and the corner box
    // would come out about 178 pixels wide instead of 100.
    root.getComponent<CanvasScaler>()->setMatchWidthOrHeight(1.0f);
    canvas.setScreenSize(glm::ivec2{1920, 1080});
    canvas.rebuildLayout();
    EXPECT_NEAR(rectOf(corner).worldBounds().max().x, 1920.0f, 0.01f);
    EXPECT_NEAR(rectOf(corner).worldBounds().max().y, 1080.0f, 0.01f);
    EXPECT_NEAR(rectOf(corner).worldBounds().width, 100.0f, 0.01f);
}

TEST(RectTransform, ScreenPointsConvertToLocalSpaceThroughScaleAndRotation) {
    World world;
    GameObject& root = createCanvas(world, "Canvas");
    Canvas& canvas = *root.getComponent<Canvas>();
    canvas.setScreenSize(glm::ivec2{540, 960}); // scale 0.5
    canvas.rebuildLayout();
    GameObject& o = box(root, "o", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {200, 100});
    RectTransform& r = rectOf(o);
    // The centre of o is at canvas (540 + 100, 960) = screen pixels (320, 480), y up = (320, 480) from the top.
    EXPECT_NEAR(r.screenToLocal({320, 480}).x, 0.0f, 0.01f);
    EXPECT_NEAR(r.screenToLocal({320, 480}).y, 0.0f, 0.01f);
    // At scale 0.5 the 200-unit width covers 100 pixels, so the right edge is 50 pixels from the
    // centre: 45 is inside and 55 outside.
    EXPECT_TRUE(r.containsScreenPoint({320 + 45, 480}));
    EXPECT_FALSE(r.containsScreenPoint({320 + 55, 480}));
    // Turned a quarter: the long side is vertical now.
    o.transform().setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    // After the turn the box reaches only 25 pixels sideways but 50 up and down, so the two
    // answers swap.
    EXPECT_FALSE(r.containsScreenPoint({320 + 45, 480}));
    EXPECT_TRUE(r.containsScreenPoint({320, 480 - 45}));
    EXPECT_NEAR(r.worldBounds().height, 100.0f, 0.01f);
}

TEST(RectTransform, MovingTheTransformFromOutsideUpdatesTheAnchoredPosition) {
    World world;
    GameObject& root = createCanvas(world, "Canvas");
    Canvas& canvas = *root.getComponent<Canvas>();
    canvas.setScreenSize(glm::ivec2{1080, 1920});
    canvas.rebuildLayout();
    GameObject& o = box(root, "o", {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {10, 10});
    o.transform().setPosition({300, 400, 0});
    // The anchors are at the canvas corner, so the world position set above reads back unchanged
    // as the anchored position after this pass.
    canvas.rebuildLayout();
    EXPECT_NEAR(rectOf(o).anchoredPosition().x, 300.0f, 0.01f);
    EXPECT_NEAR(rectOf(o).anchoredPosition().y, 400.0f, 0.01f);
    // Reparenting keeps the world place and re-derives the position in the new parent.
    GameObject& holder = box(root, "holder", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    o.transform().setParent(&holder.transform(), true);
    canvas.rebuildLayout();
    // The holder is 100 wide and centred at x 540, so its left edge, where o is anchored, is at
    // 490.
    EXPECT_NEAR(rectOf(o).anchoredPosition().x, 300.0f - 490.0f, 0.01f);
    EXPECT_NEAR(o.transform().position().x, 300.0f, 0.01f);
}

} // namespace
} // namespace engine::ui
