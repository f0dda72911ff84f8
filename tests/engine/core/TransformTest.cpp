/*
 * Checks how a Transform converts between local and world values, and what setParent() does to
 * them. Positions are compared with a small tolerance, since rotations go through floating-point
 * quaternions.
 */
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

void expectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformTest, WorldPoseComposesParents) {
    World w;
    Transform& p = w.createObject("p").transform();
    Transform& c = w.createObject("c", &p).transform();
    p.setLocalPosition({10, 0, 0});
    p.setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    p.setLocalScale({2, 2, 2});
    c.setLocalPosition({1, 0, 0});
    // The local (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and then moved by the
    // parent's (10, 0, 0).
    expectNear(c.position(), {10, 2, 0});
    c.setPosition({10, 0, 0});
    expectNear(c.localPosition(), {0, 0, 0});
    expectNear(c.inverseTransformPoint(c.transformPoint({3, 4, 5})), {3, 4, 5});
    expectNear(c.lossyScale(), {2, 2, 2});
}

TEST(TransformTest, ReparentingKeepsTheWorldPoseAndRefusesCycles) {
    World w;
    Transform& a = w.createObject("a").transform();
    Transform& b = w.createObject("b").transform();
    a.setPosition({5, 0, 0});
    b.setPosition({1, 1, 1});
    EXPECT_TRUE(b.setParent(&a));
    expectNear(b.position(), {1, 1, 1});
    expectNear(b.localPosition(), {-4, 1, 1});
    // A refused parent returns false and leaves the hierarchy as it was.
    EXPECT_FALSE(a.setParent(&b));
    EXPECT_FALSE(a.setParent(&a));
    EXPECT_EQ(a.parent(), nullptr);
    // With false the local values are kept instead of the world pose, so (-4, 1, 1) becomes the
    // world position.
    EXPECT_TRUE(b.setParent(nullptr, false));
    expectNear(b.position(), {-4, 1, 1});
}

} // namespace
} // namespace engine
