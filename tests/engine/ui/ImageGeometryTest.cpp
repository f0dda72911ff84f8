/*
 * Builds the mesh of a single image and measures what it covers, for partial fills, clamped
 * amounts and a preserved aspect ratio. Scene sets up a world, a canvas and the image, and its
 * build returns a Geometry that works out area and bounding box. Positions are relative to the
 * pivot in the centre, so the full image runs from -100, -50 to 100, 50.
 */
#include "UiFixture.h"

#include "engine/core/World.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

namespace engine::ui {
namespace {

using testing::box;

struct Geometry {
    std::vector<gfx::Vertex> v;
    std::vector<std::uint32_t> idx;
    // Sums half the absolute cross product of two edges per triangle, so winding does not matter.
    // Triangles that overlap are counted twice and show up as too large an area.
    float area() const {
        float a = 0;
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            const gfx::Vertex &p = v[idx[i]], &q = v[idx[i + 1]], &r = v[idx[i + 2]];
            a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        }
        return a;
    }
    // Takes in each vertex, whether an index uses it or not. Without vertices the result is the
    // inverted starting box, 1e9 to -1e9.
    glm::vec4 extent() const { // min x, min y, max x, max y
        glm::vec4 e(1e9f, 1e9f, -1e9f, -1e9f);
        for (const auto& p : v)
            e = {std::min(e.x, p.x), std::min(e.y, p.y), std::max(e.z, p.x), std::max(e.w, p.y)};
        return e;
    }
};

// The order of the members matters: root is created in world and image under root, and members are
// initialised as declared.
struct Scene {
    World world;
    GameObject& root = createCanvas(world, "Canvas");
    // A 200 x 100 image centred on its pivot.
    Image& image = box(root, "img", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}).addComponent<Image>();
    Geometry build() {
        Geometry g;
        image.buildGeometry(g.v, g.idx, glm::vec4(1.0f));
        return g;
    }
};

TEST(ImageGeometry, FillsCoverTheirShareFromTheirOrigin) {
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        float amount;
        glm::vec4 extent; // expected min x, min y, max x, max y
    };
    // Radial fills start at the top and turn to the right. An eighth is 45 degrees, and its edge
    // meets the top side at x = 50, so the extent ends there and not at 100.
    const Case cases[] = {
        {"vertical from the bottom", FillMethod::Vertical, 0, 0.25f, {-100, -50, 100, -25}},
        {"vertical from the top", FillMethod::Vertical, 1, 0.25f, {-100, 25, 100, 50}},
        {"horizontal from the left", FillMethod::Horizontal, 0, 0.5f, {-100, -50, 0, 50}},
        {"horizontal from the right", FillMethod::Horizontal, 1, 0.1f, {80, -50, 100, 50}},
        {"radial quarter", FillMethod::Radial360, 0, 0.25f, {0, 0, 100, 50}},
        {"radial eighth", FillMethod::Radial360, 0, 0.125f, {0, 0, 50, 50}},
        {"radial full", FillMethod::Radial360, 0, 1.0f, {-100, -50, 100, 50}},
    };
    for (const Case& c : cases) {
        Scene s;
        s.image.setType(ImageType::Filled);
        s.image.setFillMethod(c.method);
        s.image.setFillOrigin(c.origin);
        s.image.setFillAmount(c.amount);
        const Geometry g = s.build();
        const glm::vec4 e = g.extent();
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(e[k], c.extent[k], 0.01f) << c.name << " extent " << k;
        // Radial fills share by angle, which is the share of area only at quarters.
        if (c.method != FillMethod::Radial360 || c.amount == 1.0f || c.amount == 0.25f) {
            // The eighth is left out because it covers a triangle of 50 * 50 / 2 = 1250, not 20000
            // / 8 = 2500.
            EXPECT_NEAR(g.area(), 200.0f * 100.0f * c.amount, 0.5f) << c.name;
        }
    }
}

TEST(ImageGeometry, EmptyFillDrawsNothingAndAmountsAreClamped) {
    Scene s;
    s.image.setType(ImageType::Filled);
    s.image.setFillAmount(-3.0f);
    EXPECT_EQ(s.image.fillAmount(), 0.0f);
    EXPECT_TRUE(s.build().idx.empty());
    s.image.setFillAmount(7.0f);
    EXPECT_EQ(s.image.fillAmount(), 1.0f);
}

TEST(ImageGeometry, PreserveAspectFitsTheSpriteInsideTheRectangle) {
    Scene s;
    static gfx::Texture* none = nullptr;
    gfx::Sprite sprite;
    sprite.texture = none;
    s.image.setSprite(sprite, {50, 50});
    s.image.setPreserveAspect(true);
    // The height limits a square sprite: 100 by 100 fits into 200 by 100, so the 50 by 50 sprite
    // is doubled and centred.
    EXPECT_EQ(s.build().extent(), glm::vec4(-50, -50, 50, 50));
    // This changes the rectangle itself, where preserving the aspect changed just the mesh inside
    // it.
    s.image.setNativeSize();
    EXPECT_EQ(s.image.rectTransform().size(), glm::vec2(50, 50));
}

} // namespace
} // namespace engine::ui
