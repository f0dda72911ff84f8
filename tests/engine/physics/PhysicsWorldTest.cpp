/*
 * Drives a PhysicsWorld through its public calls and checks motion, collision filtering, triggers,
 * queries and ids, often against hand-worked numbers. A body is created first and gets its shapes
 * through addCollider; later calls reach both by id. Forces, velocities and transforms are set
 * between steps, and step, which covers 1/60 s, moves the bodies and runs the trigger callbacks.
 * Worlds are local to a test, so no ids are shared between tests.
 */
#include "engine/physics/PhysicsWorld.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

using namespace engine::physics;

namespace {

void stepN(PhysicsWorld& w, int n) {
    for (int i = 0; i < n; ++i)
        w.step();
}

// Gravity and angular drag are off so that speeds and distances can be worked out on paper; a test
// that needs gravity switches it on itself.
BodyDef floating(glm::vec3 at, float mass = 1.0f) {
    BodyDef d;
    d.mass = mass;
    d.useGravity = false;
    d.angularDrag = 0.0f;
    d.position = at;
    return d;
}

ColliderDef box(glm::vec3 half) {
    ColliderDef c;
    c.kind = ShapeKind::Box;
    c.halfExtents = half;
    return c;
}

ColliderDef sphere(float r, glm::vec3 at = glm::vec3(0.0f)) {
    ColliderDef c;
    c.kind = ShapeKind::Sphere;
    c.radius = r;
    c.localPosition = at;
    return c;
}

// Folds n bytes into h one by one. The result of one call is passed as h to the next, so the order
// of the calls counts as well as the bytes.
uint64_t fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

} // namespace

TEST(PhysicsWorld, ImpulseMovesBodyByMomentumOverMass) {
    PhysicsWorld w;
    BodyId b = w.createBody(floating({0, 0, 0}, 2.0f));
    w.addCollider(b, box({0.5f, 0.5f, 0.5f}));
    w.applyImpulse(b, {4.0f, 0.0f, 0.0f}); // 2 m/s
    EXPECT_NEAR(w.linearVelocity(b).x, 2.0f, 1e-5f);
    stepN(w, 60);
    EXPECT_NEAR(w.transform(b).position.x, 2.0f, 1e-3f);
    EXPECT_NEAR(w.transform(b).position.y, 0.0f, 1e-6f);

    // Without force or drag the body would coast another 0.33 m in 10 steps, so an unchanged x
    // shows that the velocity is gone.
    ASSERT_TRUE(w.zeroVelocities(b));
    stepN(w, 10);
    EXPECT_NEAR(w.transform(b).position.x, 2.0f, 1e-3f);
}

TEST(PhysicsWorld, ImpulseAtPointOffCentreAlsoSpins) {
    PhysicsWorld w;
    BodyId b = w.createBody(floating({0, 0, 0}));
    w.addCollider(b, box({0.5f, 0.5f, 0.5f}));
    // The z part of the turning impulse is 0 * 0 - 0.5 * 1 = -0.5, hence the negative spin; the
    // linear part is the same as for a push through the centre.
    w.applyImpulseAtPoint(b, {1.0f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f});
    EXPECT_NEAR(w.linearVelocity(b).x, 1.0f, 1e-5f);
    EXPECT_LT(w.angularVelocity(b).z, -0.1f); // pushed above the centre towards +x: turns clockwise about z
}

TEST(PhysicsWorld, GravityOnlyForBodiesThatUseIt) {
    struct Case {
        bool useGravity;
        bool kinematic;
        bool falls;
    };
    for (Case c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}}) {
        PhysicsWorld w;
        BodyDef d = floating({1, 5, 0});
        d.useGravity = c.useGravity;
        d.kinematic = c.kinematic;
        BodyId b = w.createBody(d);
        w.addCollider(b, sphere(0.5f));
        stepN(w, 60);
        // After 1 s the formula gives 5 - 4.905 = 0.095. Moving in 60 steps falls slightly
        // further, about 4.99 m if velocity is updated before position, which the tolerance of 0.2
        // covers. Bodies that must not fall are compared exactly.
        const float y = w.transform(b).position.y;
        if (c.falls)
            EXPECT_NEAR(y, 5.0f - 0.5f * 9.81f, 0.2f) << "useGravity " << c.useGravity;
        else
            EXPECT_EQ(y, 5.0f) << "useGravity " << c.useGravity << " kinematic " << c.kinematic;
    }
}

TEST(PhysicsWorld, GravityCanBeSwitchedOnLater) {
    PhysicsWorld w;
    BodyId b = w.createBody(floating({0, 0, 0}));
    w.addCollider(b, sphere(0.5f));
    stepN(w, 30);
    EXPECT_EQ(w.transform(b).position.y, 0.0f);
    w.setUseGravity(b, true);
    // Re-entering the world on a collider change must not bring back the world's gravity on its own.
    w.setUseGravity(b, false);
    w.addCollider(b, box({0.2f, 0.2f, 0.2f}));
    stepN(w, 30);
    EXPECT_EQ(w.transform(b).position.y, 0.0f);
    w.setUseGravity(b, true);
    stepN(w, 30);
    EXPECT_LT(w.transform(b).position.y, -0.5f);
}

TEST(PhysicsWorld, StaticOrKinematicBodyThatBecomesDynamicMoves) {
    PhysicsWorld w;
    BodyDef still;
    still.mass = 0;
    BodyId a = w.createBody(still);
    BodyDef carried = floating({5, 0, 0});
    carried.kinematic = true;
    BodyId b = w.createBody(carried);
    for (BodyId id : {a, b})
        w.addCollider(id, sphere(0.5f));
    stepN(w, 10);
    // Each body leaves its unmoving state by its own route: a, static through mass 0, gets a mass,
    // and b stops being kinematic. Gravity and the impulse come after that, when both are dynamic.
    w.setMass(a, 1.0f);
    w.setKinematic(b, false);
    for (BodyId id : {a, b}) {
        w.setUseGravity(id, true);
        w.applyImpulse(id, {0, 0, 1});
    }
    stepN(w, 30);
    for (BodyId id : {a, b}) {
        EXPECT_LT(w.transform(id).position.y, -1.0f);
        EXPECT_GT(w.transform(id).position.z, 0.4f);
    }
}

TEST(PhysicsWorld, ForceActsForOneStepConstantForceEveryStep) {
    PhysicsWorld w;
    BodyId once = w.createBody(floating({0, 0, 0}));
    BodyId always = w.createBody(floating({0, 10, 0}));
    w.addForce(once, {60.0f, 0, 0});
    w.setConstantForce(always, {60.0f, 0, 0});
    stepN(w, 10);
    // 60 N on 1 kg for 1/60 s adds 1 m/s. addForce acts in the first of the 10 steps,
    // setConstantForce in all of them.
    EXPECT_NEAR(w.linearVelocity(once).x, 1.0f, 1e-4f);
    EXPECT_NEAR(w.linearVelocity(always).x, 10.0f, 1e-3f);
}

TEST(PhysicsWorld, LayersAndMasksDecideWhoCollides) {
    struct Case {
        uint32_t maskA, maskB;
        bool collide;
    };
    // Both sides have to agree: A is on layer 1 and B on layer 2, so a mask of layerBit(3) on A,
    // or layerBit(5) on B, is enough to let them pass through each other.
    for (Case c : {Case{kAllLayers, kAllLayers, true}, Case{layerBit(2), kAllLayers, true},
                   Case{layerBit(3), kAllLayers, false}, Case{kAllLayers, layerBit(5), false}}) {
        PhysicsWorld w;
        BodyDef a = floating({-2, 0, 0});
        a.layer = 1;
        a.collisionMask = c.maskA;
        BodyDef b = floating({2, 0, 0});
        b.layer = 2;
        b.collisionMask = c.maskB;
        BodyId ia = w.createBody(a), ib = w.createBody(b);
        w.addCollider(ia, sphere(0.5f));
        w.addCollider(ib, sphere(0.5f));
        w.setLinearVelocity(ia, {2, 0, 0});
        w.setLinearVelocity(ib, {-2, 0, 0});
        // The spheres start with a gap of 3 and close it at 4 m/s, so they meet after 0.75 s.
        // After 2 s an undisturbed A is at x = 2.
        stepN(w, 120);
        const bool crossed = w.transform(ia).position.x > 0.0f;
        EXPECT_EQ(crossed, !c.collide) << std::hex << c.maskA << " " << c.maskB;
    }
}

TEST(PhysicsWorld, DragSlowsEachStepAndAdvanceCapsCatchUp) {
    PhysicsWorld w;
    BodyDef d = floating({0, 0, 0});
    d.linearDrag = 6.0f;
    BodyId b = w.createBody(d);
    w.setLinearVelocity(b, {1, 0, 0});
    w.step();
    // Drag divides the velocity by 1 + drag * dt = 1 + 6 / 60 = 1.1.
    EXPECT_NEAR(w.linearVelocity(b).x, 1.0f / 1.1f, 1e-5f);

    EXPECT_EQ(w.advance(0.5f / 60.0f), 0);
    EXPECT_EQ(w.advance(0.6f / 60.0f), 1); // the half steps add up
    EXPECT_EQ(w.advance(1.0f), 5);         // a one-second stall runs the cap, not 60 steps
    EXPECT_EQ(w.advance(0.0f), 0);         // and the rest was dropped
    EXPECT_EQ(w.stepCount(), 7u);
}

TEST(PhysicsWorld, MovedKinematicBodyPushesDynamicOnes) {
    PhysicsWorld w;
    BodyDef pusher = floating({-2, 0, 0});
    pusher.kinematic = true;
    BodyId k = w.createBody(pusher);
    w.addCollider(k, box({0.5f, 0.5f, 0.5f}));
    BodyId ball = w.createBody(floating({0, 0, 0}));
    w.addCollider(ball, sphere(0.5f));
    for (int i = 1; i <= 60; ++i) {
        // Moving a kinematic body by 0.05 per step gives it a velocity of 0.05 * 60 = 3 m/s, and
        // that pushes the ball. Its centre ends at x = 1 and its front face at 1.5, so the ball's
        // centre must lie beyond that.
        w.setTransform(k, {{-2.0f + 0.05f * static_cast<float>(i), 0, 0}});
        w.step();
    }
    EXPECT_NEAR(w.linearVelocity(k).x, 3.0f, 1e-3f);
    EXPECT_GT(w.transform(ball).position.x, 1.0f + 0.5f);
    EXPECT_GT(w.linearVelocity(ball).x, 1.0f);
}

TEST(PhysicsWorld, StaleIdsAreRejected) {
    PhysicsWorld w;
    BodyId a = w.createBody(floating({0, 0, 0}));
    ColliderId c = w.addCollider(a, box({1, 1, 1}));
    ASSERT_TRUE(w.destroyBody(a));
    BodyId b = w.createBody(floating({3, 0, 0})); // reuses the slot
    // The index alone cannot tell the two apart, so an id has to carry more than the slot.
    // Otherwise the impulse below would hit b.
    EXPECT_EQ(a.index, b.index);
    EXPECT_FALSE(w.valid(a));
    EXPECT_FALSE(w.valid(c));
    EXPECT_FALSE(w.applyImpulse(a, {1, 0, 0}));
    EXPECT_FALSE(w.setColliderEnabled(c, false));
    // A stale id reads as the origin, not as the position of the body now in the slot.
    EXPECT_EQ(w.transform(a).position, glm::vec3(0.0f));
    EXPECT_FALSE(w.valid(BodyId{}));
    EXPECT_EQ(w.transform(b).position, glm::vec3(3, 0, 0));
}

TEST(PhysicsWorld, TriggerReportsEachEntryAndExitOnce) {
    PhysicsWorld w;
    std::vector<std::string> seen;
    TriggerDef t;
    t.halfExtents = {1, 1, 1};
    t.onEnter = [&](BodyId, uint64_t user) { seen.push_back("enter " + std::to_string(user)); };
    t.onExit = [&](BodyId, uint64_t user) { seen.push_back("exit " + std::to_string(user)); };
    w.createTrigger(t);

    BodyDef d = floating({-5, 0, 0});
    d.kinematic = true;
    d.userId = 42;
    BodyId log = w.createBody(d);
    w.addCollider(log, box({0.5f, 0.25f, 0.25f}));
    // Fly through, out the other side, and back in.
    for (int i = 0; i <= 100; ++i) {
        // With half lengths 1 and 0.5 the boxes overlap between x = -1.5 and 1.5, so many steps in
        // a row find the overlap and yet one entry is expected.
        w.setTransform(log, {{-5.0f + 0.1f * static_cast<float>(i), 0, 0}});
        w.step();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"enter 42", "exit 42"}));
    w.setTransform(log, {{0, 0, 0}});
    stepN(w, 5);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back(), "enter 42");

    // Switching the only collider off is leaving.
    w.setColliderEnabled(w.colliders(log)[0], false);
    w.step();
    EXPECT_EQ(seen.back(), "exit 42");
    EXPECT_EQ(seen.size(), 4u);
}

TEST(PhysicsWorld, TriggerUsesTheRealShapeNotItsBoundingBox) {
    PhysicsWorld w;
    int entered = 0;
    TriggerDef t;
    t.halfExtents = {1, 1, 1};
    t.rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)); // a diamond; its box reaches 1.41
    t.onEnter = [&](BodyId, uint64_t) { ++entered; };
    w.createTrigger(t);
    // The diamond holds points with |x| + |y| up to about 1.41. (1.2, 1.2) adds up to 2.4 and lies
    // outside by about 0.7, far more than the radius of 0.1, though inside the bounding box. (1.2,
    // 0) is inside.
    BodyId corner = w.createBody(floating({1.2f, 1.2f, 0}));
    w.addCollider(corner, sphere(0.1f));
    stepN(w, 3);
    EXPECT_EQ(entered, 0);
    w.setTransform(corner, {{1.2f, 0, 0}});
    w.step();
    EXPECT_EQ(entered, 1);
}

TEST(PhysicsWorld, ACallbackMayDestroyItsOwnTriggerAndTheOtherReportsStillArrive) {
    PhysicsWorld w;
    TriggerId first;
    std::vector<std::string> seen;
    // The captured string makes the callback big enough to live on the heap, so a use after its trigger is
    // freed would read freed memory (and the sanitizers would say so).
    const std::string name = "the first trigger, destroyed from inside its own callback";
    TriggerDef t;
    t.halfExtents = {1, 1, 1};
    // first is captured by reference because the id exists only after createTrigger returns; name
    // is captured by value so that the callback owns it.
    t.onEnter = [&w, &first, &seen, name](BodyId, uint64_t) {
        EXPECT_TRUE(w.destroyTrigger(first));
        EXPECT_FALSE(w.valid(first));
        seen.push_back(name);
    };
    first = w.createTrigger(t);
    TriggerDef second;
    second.halfExtents = {1, 1, 1};
    second.onEnter = [&](BodyId, uint64_t) { seen.push_back("second"); };
    w.createTrigger(second);
    w.addCollider(w.createBody(floating({0, 0, 0})), sphere(0.2f));
    stepN(w, 3);
    // Destroying the first trigger in the middle of reporting neither drops the entry of the
    // second nor brings a further report from the first in later steps.
    EXPECT_EQ(seen, (std::vector<std::string>{name, "second"}));
    EXPECT_FALSE(w.destroyTrigger(first));
}

TEST(PhysicsWorld, TriggerHonoursItsLayerMaskAndSurvivesAFailingCallback) {
    PhysicsWorld w;
    std::vector<std::string> logged;
    engine::Log::setSink([&](engine::LogLevel, std::string_view, std::string_view m) { logged.emplace_back(m); });
    int entered = 0;
    TriggerDef t;
    t.layerMask = layerBit(3);
    t.onEnter = [&](BodyId, uint64_t) {
        ++entered;
        throw std::runtime_error("boom");
    };
    w.createTrigger(t);
    // This body overlaps too but is on layer 1, outside the mask, so the count of 1 comes from the
    // other body.
    BodyDef other = floating({0, 0, 0});
    other.layer = 1;
    w.addCollider(w.createBody(other), sphere(0.2f));
    BodyDef logDef = floating({0, 0, 0});
    logDef.layer = 3;
    w.addCollider(w.createBody(logDef), sphere(0.2f));
    // The exception must not leave step; it ends as a log line instead.
    EXPECT_NO_THROW(w.step());
    engine::Log::setSink({});
    EXPECT_EQ(entered, 1);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("boom"), std::string::npos);
}

TEST(PhysicsWorld, OverlapSphereFindsCollidersOnMaskInCreationOrder) {
    PhysicsWorld w;
    auto make = [&](glm::vec3 at, int layer, uint64_t user, ColliderDef shape) {
        BodyDef d = floating(at);
        d.layer = layer;
        d.userId = user;
        BodyId b = w.createBody(d);
        return w.addCollider(b, shape);
    };
    // Created right to left so that creation order differs from any spatial order.
    ColliderId far = make({0.9f, 0, 0}, 1, 1, box({0.85f, 0.5f, 0.5f}));
    // The probe is a sphere of 0.1 about the origin. far begins at 0.9 - 0.85 = 0.05 and so
    // touches it, while near contains the origin; sorting by distance would put near first.
    ColliderId near = make({0.05f, 0, 0}, 1, 2, box({0.5f, 0.5f, 0.5f}));
    ColliderId otherLayer = make({0, 0, 0}, 2, 3, box({0.5f, 0.5f, 0.5f}));
    ColliderId miss = make({0.5f, 0, 0}, 1, 4, sphere(0.3f)); // 0.2 away from the probe's edge
    ColliderId off = make({0, 0, 0}, 1, 5, box({0.5f, 0.5f, 0.5f}));
    w.setColliderEnabled(off, false);
    (void)otherLayer;
    (void)miss;

    // Maps hits to user ids and keeps their order, so the comparisons check the order too.
    auto users = [&](uint32_t mask) {
        std::vector<uint64_t> out;
        for (const OverlapHit& h : w.overlapSphere({0, 0, 0}, 0.1f, mask))
            out.push_back(h.userId);
        return out;
    };
    EXPECT_EQ(users(layerBit(1)), (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(users(layerBit(2)), (std::vector<uint64_t>{3}));
    EXPECT_EQ(users(layerBit(1) | layerBit(2)), (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_TRUE(users(layerBit(7)).empty());

    auto hits = w.overlapSphere({0, 0, 0}, 0.1f, layerBit(1));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, far);
    EXPECT_EQ(hits[1].collider, near);
    EXPECT_EQ(w.colliderBody(near), hits[1].body);

    // A body with two colliders under the probe reports each of them.
    BodyDef d = floating({0, 0, 0});
    d.layer = 5;
    BodyId two = w.createBody(d);
    ColliderId c1 = w.addCollider(two, sphere(0.2f, {0.1f, 0, 0}));
    ColliderId c2 = w.addCollider(two, sphere(0.2f, {-0.1f, 0, 0}));
    auto both = w.overlapSphere({0, 0, 0}, 0.1f, layerBit(5));
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].collider, c1);
    EXPECT_EQ(both[1].collider, c2);

    // Disabling the body takes both of its colliders out of queries at once.
    w.setBodyEnabled(two, false);
    EXPECT_TRUE(w.overlapSphere({0, 0, 0}, 0.1f, layerBit(5)).empty());
}

TEST(PhysicsWorld, SteppingIsDeterministic) {
    auto run = [] {
        PhysicsWorld w;
        BodyDef ground;
        ground.mass = 0.0f;
        ground.position = {0, -1, 0};
        w.addCollider(w.createBody(ground), box({20, 1, 20}));
        std::vector<BodyId> bodies;
        for (int i = 0; i < 30; ++i) {
            BodyDef d;
            // A grid of 5 columns and 6 rows: i = 7 gives x = 2 * 0.7 - 1.4 = 0, y = 1 + 1 * 1.1 =
            // 2.1 and z = 1 * 0.3 = 0.3.
            d.position = {static_cast<float>(i % 5) * 0.7f - 1.4f, 1.0f + static_cast<float>(i / 5) * 1.1f,
                          static_cast<float>(i % 3) * 0.3f};
            d.rotation = glm::angleAxis(0.1f * static_cast<float>(i), glm::normalize(glm::vec3(1, 2, 3)));
            d.linearDrag = 0.1f;
            BodyId b = w.createBody(d);
            w.addCollider(b, i % 2 ? box({0.3f, 0.3f, 0.3f}) : sphere(0.35f));
            w.applyImpulseAtPoint(b, {0.5f, 0, 0.2f}, d.position + glm::vec3(0, 0.2f, 0));
            bodies.push_back(b);
        }
        uint64_t h = 1469598103934665603ull;
        for (int s = 0; s < 300; ++s) {
            // One body per step gets a torque, in turn: 300 steps over 30 bodies make 10 each.
            w.addTorque(bodies[static_cast<size_t>(s) % bodies.size()], {0, 1.0f, 0});
            w.step();
        }
        w.forEachBody([&](BodyId b) {
            Transform t = w.transform(b);
            // Position and rotation are hashed byte for byte, so even a difference in the last bit
            // of a float counts. Hashing them as separate fields keeps padding between them out of
            // the result.
            h = fnv(h, &t.position, sizeof t.position);
            h = fnv(h, &t.rotation, sizeof t.rotation);
        });
        return std::pair{h, w.transform(bodies.back()).position.y};
    };
    auto [first, topY] = run();
    auto [second, topY2] = run();
    EXPECT_EQ(first, second);
    EXPECT_LT(topY, 7.0f); // the scene really moved
}
