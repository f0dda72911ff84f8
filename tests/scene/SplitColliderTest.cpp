/*
 * Checks that a log half taken from the pool again starts at rest, whatever its last chop did to
 * it. A real engine runs the physics on its fixed step, and the pooled prefab has one child with a
 * body, a box and the component under test. The tests throw the half by impulses, hide and show it
 * through the pool or by hand, and read its velocity.
 */
#include "scene/PoolManager.h"
#include "scene/ReusableSplitCollider.h"

#include "engine/app/Engine.h"
#include "engine/components/Collider.h"
#include "engine/components/PhysicsSystem.h"
#include "engine/components/Rigidbody.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace grove {
namespace {

// A headless engine with physics on its fixed step, and a pooled log whose one half is a floating body.
class SplitColliderTest : public ::testing::Test {
protected:
    // The physics only takes part in the engine's steps once it is hooked in.
    SplitColliderTest() { engine.addHook(physics); }
    ~SplitColliderTest() override {
        // Shut down first, with the physics still hooked in; both members are alive throughout
        // this body.
        engine.shutdown();
        engine.removeHook(physics);
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.step();
    }
    static engine::Rigidbody* halfOf(engine::GameObject& log) {
        return log.transform().child(0)->gameObject().getComponent<engine::Rigidbody>();
    }

    engine::Engine engine;
    // Must follow the engine, whose world it is built on.
    engine::PhysicsSystem physics{engine.world()};
    engine::Prefab log{"Log_1", [](engine::GameObject& o) {
                           auto& half = o.world().createObject("Half_L", &o.transform());
                           engine::physics::BodyDef def;
                           // Without gravity or drag, motion comes from the impulses alone, and
                           // the angular drag tested below can only come from the component.
                           def.useGravity = false;
                           def.angularDrag = 0.0f;
                           half.addComponent<engine::Rigidbody>(def);
                           half.addComponent<engine::BoxCollider>(glm::vec3(0.5f));
                           half.addComponent<ReusableSplitCollider>(); // finds its body itself
                       }};
};

TEST_F(SplitColliderTest, AHalfTakesItsAngularDragAtItsFirstFrame) {
    auto& o = QMK::PoolManager::Spawn(log, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    step();
    EXPECT_FLOAT_EQ(halfOf(o)->angularDrag(), ReusableSplitCollider::ANGULAR_DRAG);
}

TEST_F(SplitColliderTest, AReusedHalfStartsAtRestWhateverItsLastChopThrewItWith) {
    auto& o = QMK::PoolManager::Spawn(log, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    step();
    auto* half = halfOf(o);
    half->applyImpulse({3, 4, 0});
    half->applyTorqueImpulse({0, 0, 2});
    step(5);
    // Proves the half was really moving, so that the zeros further down mean something.
    EXPECT_GT(glm::length(half->velocity()), 1.0f);
    EXPECT_GT(glm::length(half->angularVelocity()), 1.0f);

    QMK::PoolManager::Despawn(o);
    // The rest comes with the despawn itself, before the object is handed out again.
    EXPECT_EQ(half->velocity(), glm::vec3(0.0f));
    auto& again = QMK::PoolManager::Spawn(log, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_EQ(&again, &o); // the same object back from the pool
    EXPECT_EQ(half->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(half->angularVelocity(), glm::vec3(0.0f));
    const glm::vec3 at = half->transform().position();
    step(10);
    // Exact equality is meant: even a small leftover speed would shift it within ten frames.
    EXPECT_EQ(half->transform().position(), at); // it stays put until the next chop throws it
}

TEST_F(SplitColliderTest, AHalfShownAgainIsCalmedWhileAThrowAfterwardsCounts) {
    auto& o = QMK::PoolManager::Spawn(log, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    step();
    auto& halfObject = o.transform().child(0)->gameObject();
    auto* half = halfOf(o);
    half->applyImpulse({2, 0, 0});
    // Hiding and showing happen within one frame, with no step between them.
    halfObject.setActive(false);
    halfObject.setActive(true);
    EXPECT_EQ(half->velocity(), glm::vec3(0.0f));
    half->applyImpulse({0, 2, 0});
    step();
    // The calming is over when setActive returns, so this later throw survives in full. Put off
    // until the next step, it would wipe out the 2 in y as well; the x of 0 shows that the first
    // throw is gone.
    EXPECT_NEAR(half->velocity().y, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(half->velocity().x, 0.0f);
}

} // namespace
} // namespace grove
