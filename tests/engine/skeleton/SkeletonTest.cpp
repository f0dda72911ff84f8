/*
 * Follows a skeleton from its setup pose to its draw list. An AnimationState is advanced with
 * update and written into the skeleton with apply, and draw then turns the pose into quads and
 * meshes in draw order. Tests that change the skeleton by hand refresh the world transforms before
 * they read bone positions. The last test exercises the key curves alone.
 */
#include "SkeletonFixture.h"

#include "engine/skeleton/AnimationState.h"

#include <gtest/gtest.h>

using namespace engine::skeleton;

namespace {

void expectNear(glm::vec3 v, glm::vec3 want) {
    EXPECT_NEAR(v.x, want.x, 1e-4f);
    EXPECT_NEAR(v.y, want.y, 1e-4f);
    EXPECT_NEAR(v.z, want.z, 1e-4f);
}

} // namespace

// The body is 2 by 4 and centred on the root at (10, 20), so its corners are (9, 18) and (11, 22).
// Vertices 0 and 2 are opposite corners. The hand sits at x 10 + 1 + 2 = 13, and half of the 1 by
// 1 axe off each axis gives (12.5, 19.5).
TEST(Skeleton, SetupPoseDrawsQuadsInWorldSpace) {
    Skeleton sk(fixture::chopper(), 99);
    sk.position = {10, 20, -3};
    sk.updateWorldTransform();
    SkeletonDrawList out;
    sk.draw(out);
    ASSERT_EQ(out.quads.size(), 2u);
    const AttachmentQuad& body = out.quads[0];
    EXPECT_EQ(body.region, "chopper_body");
    EXPECT_EQ(body.drawIndex, 0);
    expectNear(body.vertices[0], {9, 18, -3});
    expectNear(body.vertices[2], {11, 22, -3});
    const AttachmentQuad& axe = out.quads[1];
    EXPECT_EQ(axe.region, "axe_head");
    EXPECT_EQ(axe.drawIndex, 1);
    expectNear(axe.vertices[0], {12.5f, 19.5f, -3}); // hand at root + 3 on x
    // The slot colour ends in hex 80, which is 128 of 255.
    EXPECT_NEAR(axe.color.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(axe.uvs[2], glm::vec2(1, 1));
}

TEST(Skeleton, AnimatedPoseRotatesChildrenMirrorsAndReorders) {
    auto data = fixture::chopper();
    Skeleton sk(data);
    AnimationState s(data);
    s.setAnimation(0, "swing", false);
    s.update(0.5f); // arm at -45 degrees, axe blurred, axe drawn behind the body
    s.apply(sk);
    SkeletonDrawList out;
    sk.draw(out);
    ASSERT_EQ(out.quads.size(), 2u);
    EXPECT_EQ(out.quads[0].region, "axe_blur");
    EXPECT_EQ(out.quads[0].drawIndex, 0);
    // Sine and cosine of 45 degrees. The arm stays at (1, 0) and swings the hand's offset of 2 to
    // (2h, -2h), which gives (1 + 2h, -2h).
    const float h = std::sqrt(0.5f);
    const glm::vec2 hand = sk.boneWorldPosition("hand");
    EXPECT_NEAR(hand.x, 1 + 2 * h, 1e-4f);
    EXPECT_NEAR(hand.y, -2 * h, 1e-4f);

    // The mirror flips the whole x position, the arm's offset included, but shows in bone
    // positions only after the transforms are updated.
    sk.scaleX = -1;
    sk.updateWorldTransform();
    EXPECT_NEAR(sk.boneWorldPosition("hand").x, -(1 + 2 * h), 1e-4f);

    // The time is now 0.95, and the draw order key at 0.9 carries no order, which means the setup
    // order.
    s.update(0.45f); // past the reset key: setup order again
    s.apply(sk);
    sk.draw(out);
    EXPECT_EQ(out.quads[0].region, "chopper_body");
}

// Both slots share the skeleton's z of 1 until the flag is set. Then each adds its own depth: 0
// for the body, and 0.5 for the axe, giving 1.5.
TEST(Skeleton, DepthReorderLiftsSlotsByTheirDepth) {
    Skeleton sk(fixture::chopper());
    sk.position.z = 1;
    SkeletonDrawList out;
    sk.draw(out);
    EXPECT_FLOAT_EQ(out.quads[1].vertices[0].z, 1.0f);
    sk.depthReorder = true;
    sk.draw(out);
    EXPECT_FLOAT_EQ(out.quads[0].vertices[0].z, 1.0f);
    EXPECT_FLOAT_EQ(out.quads[1].vertices[0].z, 1.5f);
}

TEST(Skeleton, AlphaAndHiddenSlotsDrawNothing) {
    auto data = fixture::chopper();
    Skeleton sk(data);
    AnimationState s(data);
    s.setAnimation(0, "idle", true);
    // A linear fade would leave alpha near 0.005 here. The arm's y is interpolated linearly in the
    // same animation: 1.99 / 2 = 0.995.
    s.update(1.99f); // stepped white until the last key
    s.apply(sk);
    SkeletonDrawList out;
    sk.draw(out);
    ASSERT_EQ(out.quads.size(), 2u);
    EXPECT_FLOAT_EQ(out.quads[1].color.a, 1.0f);
    EXPECT_NEAR(sk.boneWorldPosition("arm").y, 0.995f, 1e-4f);

    sk.alpha = 0.5f;
    sk.draw(out);
    EXPECT_FLOAT_EQ(out.quads[0].color.a, 0.5f);
    // The list still held two quads, so an empty result also shows that draw replaces the old
    // contents.
    sk.alpha = 0.0f;
    sk.draw(out);
    EXPECT_TRUE(out.quads.empty());

    sk.alpha = 1.0f;
    // The pose stores an index into the slot's attachments, with -1 for none. The handle is a
    // mesh, so it leaves the quads but keeps its place, 1, in the shared draw order.
    sk.pose().slotAttachments[1] = data->slots[1].findAttachment("handle");
    sk.draw(out);
    ASSERT_EQ(out.meshes.size(), 1u);
    EXPECT_EQ(out.meshes[0].drawIndex, 1);
    EXPECT_EQ(out.meshes[0].triangles.size(), 3u);
    sk.pose().slotAttachments[1] = -1;
    sk.draw(out);
    EXPECT_EQ(out.quads.size(), 1u);
    EXPECT_TRUE(out.meshes.empty());
}

// The curve is symmetric about its middle, so 0.5 maps to itself while 0.2 lags and 0.8 leads. A
// stepped curve holds 0 right up to the next key.
TEST(Skeleton, BezierCurveEasesBetweenKeys) {
    Curve c;
    c.kind = Curve::Kind::Bezier;
    c.bezier = {0.42f, 0.0f, 0.58f, 1.0f}; // ease in and out
    EXPECT_NEAR(c.apply(0.5f), 0.5f, 1e-4f);
    EXPECT_LT(c.apply(0.2f), 0.2f);
    EXPECT_GT(c.apply(0.8f), 0.8f);
    EXPECT_FLOAT_EQ(c.apply(1.0f), 1.0f);
    c.kind = Curve::Kind::Stepped;
    EXPECT_EQ(c.apply(0.99f), 0.0f);
}
