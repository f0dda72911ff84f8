#include "SceneTestSupport.h"

#include "scene/SceneryWings.h"

#include "engine/components/SkeletonAnimation.h"
#include "engine/components/SpriteRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/skeleton/SkeletonLoader.h"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace grove::test {
namespace {

// A strip of `width` design pixels whose middle sits 30 px right of the object (its bone's offset), 100 px a unit.
std::string strip(int width) {
    return R"({"format": 1, "name": "strip", "bones": [{"name": "root"}, {"name": "part", "parent": "root", "x": 30}],
              "slots": [{"name": "part", "bone": "part", "attachment": "strip"}],
              "attachments": {"part": {"strip": {"x": 0, "y": 150, "width": )" +
           std::to_string(width) + R"(, "height": 300}}},
              "animations": {"burn": {"duration": 1}}})";
}

class SceneryWingsTest : public SceneTest {
protected:
    engine::GameObject& manager() {
        auto& o = world().createObject("Foreground");
        o.addComponent<SceneryWings>();
        return o;
    }
    engine::SkeletonAnimation& skeleton(engine::GameObject& parent, int width) {
        engine::skeleton::SkeletonLoadOptions options;
        options.scale = 0.01f;
        auto& o = world().createObject("Fire", &parent.transform());
        return o.addComponent<engine::SkeletonAnimation>(
            engine::skeleton::SkeletonLoader::loadText(strip(width), options), nullptr);
    }
    static float mapped(const glm::mat4& m, float x) { return (m * glm::vec4(x, 0.0f, 0.0f, 1.0f)).x; }
};

TEST_F(SceneryWingsTest, AFullWidthSkeletonIsDrawnMirroredOnEitherSideAboutItsPiecesMiddle) {
    auto& fg = manager();
    auto& wide = skeleton(fg, 1080);
    auto& narrow = skeleton(fg, 400);
    step(3);
    ASSERT_EQ(wide.copies.size(), 2u);
    EXPECT_TRUE(narrow.copies.empty());
    // The piece spans -5.1 .. 5.7 around its middle at 0.3: the copies span -15.9 .. -5.1 and 5.7 .. 16.5, mirrored.
    for (const auto& [copy, side] : {std::pair{wide.copies[0], -1.0f}, std::pair{wide.copies[1], 1.0f}}) {
        EXPECT_NEAR(mapped(copy, 0.3f), 0.3f + side * 10.8f, 1e-4f);
        EXPECT_NEAR(mapped(copy, 5.7f), 0.3f + side * 10.8f - 5.4f, 1e-4f); // the right edge lands on the left
    }
    // Seamless: each copy's edge meets the original's edge it mirrors.
    EXPECT_NEAR(mapped(wide.copies[0], -5.1f), -5.1f, 1e-4f);
    EXPECT_NEAR(mapped(wide.copies[1], 5.7f), 5.7f, 1e-4f);
}

TEST_F(SceneryWingsTest, TheMirroredCopiesOfAPictureLayItsPatchOverTheirSun) {
    auto& bg = world().createObject("Background");
    bg.addComponent<SceneryWings>();
    auto& layer = world().createObject("Layer_0", &bg.transform());
    engine::gfx::Sprite picture;
    picture.size = {10.8f, 19.2f};
    auto& s = layer.addComponent<engine::SpriteRenderer>(picture);
    s.orderInLayer = -100;
    auto& patch = layer.addComponent<SceneryWingPatch>();
    patch.sprite.size = {6.1f, 6.6f};
    patch.offset = {2.35f, 2.0f};
    step(2);

    std::vector<engine::GameObject*> wings;
    for (const auto* c : layer.transform().children())
        wings.push_back(&c->gameObject());
    // Beside it on both sides, above it and in the upper corners: five copies, each with its patch.
    ASSERT_EQ(wings.size(), 5u);
    for (auto* wing : wings) {
        const auto* w = wing->getComponent<engine::SpriteRenderer>();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(wing->transform().childCount(), 1u) << wing->name();
        const auto& p = wing->transform().child(0)->gameObject();
        const auto* r = p.getComponent<engine::SpriteRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->sprite.size, patch.sprite.size);
        EXPECT_EQ(r->orderInLayer, -99);
        EXPECT_EQ(r->flipX, w->flipX);
        EXPECT_EQ(r->flipY, w->flipY);
        const glm::vec3 at = p.transform().localPosition();
        EXPECT_FLOAT_EQ(at.x, w->flipX ? -2.35f : 2.35f);
        EXPECT_FLOAT_EQ(at.y, w->flipY ? -2.0f : 2.0f);
        EXPECT_TRUE(p.getComponent<SceneryWing>());
    }
    // The picture itself shows its own sun: no patch of its own, and the copies are not copied again.
    step(2);
    EXPECT_EQ(layer.transform().childCount(), 5u);
}

} // namespace
} // namespace grove::test
