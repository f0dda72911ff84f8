/*
 * Runs rigid bodies and trigger zones inside a headless engine and checks that transforms and
 * physics stay in step. The scene hooks a physics system into the engine, each test places bodies
 * in the world, and engine steps carry changes both ways between transforms and simulation.
 * Trigger events arrive during those steps and carry handles to the objects that entered or left.
 */
#include "engine/app/Engine.h"
#include "engine/components/Collider.h"
#include "engine/components/PhysicsSystem.h"
#include "engine/components/Rigidbody.h"
#include "engine/components/TriggerZone.h"
#include "engine/core/Behaviour.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A headless engine with physics stepped on its fixed step (1/50 s by default).
struct PhysicsScene {
    Engine engine;
    // Declared after the engine because it is built from the engine's world, and so destroyed
    // before it.
    PhysicsSystem physics{engine.world()};
    PhysicsScene() { engine.addHook(physics); }
    ~PhysicsScene() {
        // Shutting down comes first, while the physics system is still hooked in and alive.
        engine.shutdown();
        engine.removeHook(physics);
    }
    GameObject& body(const char* name, glm::vec3 at, physics::BodyDef def = {}) {
        GameObject& o = engine.world().createObject(name);
        o.transform().setPosition(at);
        o.addComponent<Rigidbody>(def);
        o.addComponent<BoxCollider>(glm::vec3(0.25f));
        return o;
    }
};

// Without gravity a body moves only by what the test does to it.
physics::BodyDef floating() {
    physics::BodyDef d;
    d.useGravity = false;
    return d;
}

TEST(RigidbodyTest, AnImpulseMovesTheObjectsTransform) {
    PhysicsScene s;
    GameObject& o = s.body("log", {1, 2, 0}, floating());
    s.engine.step();
    EXPECT_FLOAT_EQ(o.transform().position().x, 1.0f);
    o.getComponent<Rigidbody>()->applyImpulse({2, 0, 0}); // mass 1: 2 units a second
    for (int i = 0; i < 30; ++i)
        s.engine.step(); // half a second of fixed steps
    // 2 units a second for half a second carries x from 1 to 2. One fixed step more or less shifts
    // it by 2 / 50 = 0.04, which the tolerance covers.
    EXPECT_NEAR(o.transform().position().x, 2.0f, 0.05f);
    EXPECT_FLOAT_EQ(o.transform().position().y, 2.0f);
}

TEST(RigidbodyTest, GravityPullsADynamicBodyAndATorqueImpulseTurnsIt) {
    PhysicsScene s;
    GameObject& o = s.body("half", {0, 0, 0});
    o.getComponent<Rigidbody>()->applyTorqueImpulse({0, 0, 0.05f});
    for (int i = 0; i < 20; ++i)
        s.engine.step();
    EXPECT_LT(o.transform().position().y, -0.5f);
    // The angle is in radians, so this asks for a turn of roughly 6 degrees.
    EXPECT_GT(glm::angle(o.transform().rotation()), 0.1f);
}

TEST(RigidbodyTest, KinematicBodiesFollowTheTransformAndATeleportMovesADynamicBody) {
    PhysicsScene s;
    physics::BodyDef k = floating();
    k.kinematic = true;
    GameObject& kin = s.body("kinematic", {0, 0, 0}, k);
    GameObject& dyn = s.body("dynamic", {5, 0, 0}, floating());
    s.engine.step();
    // Both objects are moved through their transforms between steps. The kinematic body must match
    // exactly, and the dynamic one must take the new place instead of being written back to x = 5.
    kin.transform().setPosition({3, 1, 0});
    dyn.transform().setPosition({-4, 0, 0});
    s.engine.step();
    physics::PhysicsWorld& w = s.physics.physics();
    EXPECT_EQ(w.transform(kin.getComponent<Rigidbody>()->id()).position, glm::vec3(3, 1, 0));
    EXPECT_NEAR(w.transform(dyn.getComponent<Rigidbody>()->id()).position.x, -4.0f, 1e-4f);
    EXPECT_NEAR(dyn.transform().position().x, -4.0f, 1e-4f);
}

TEST(RigidbodyTest, ADisabledBodyLeavesTheSimulationAndADestroyedOneIsRemoved) {
    PhysicsScene s;
    GameObject& o = s.body("log", {0, 0, 0});
    o.setActive(false);
    for (int i = 0; i < 10; ++i)
        s.engine.step();
    // Gravity is on for this body, so an unchanged height shows it was not simulated. It still
    // counts as a body, because deactivating does not remove it.
    EXPECT_EQ(o.transform().position().y, 0.0f);
    EXPECT_EQ(s.physics.physics().bodyCount(), 1u);
    o.setActive(true);
    s.engine.world().destroy(o);
    s.engine.step();
    EXPECT_EQ(s.physics.physics().bodyCount(), 0u);
}

// Records the handles it is given, in order of arrival, so tests can check both how many events
// came and whom they concern.
class TriggerWatcher : public Behaviour {
public:
    std::vector<ObjectHandle> entered, left;
    void watch(TriggerZone& zone) {
        // The callbacks capture this, so the watcher has to stay alive for as long as the zone can
        // call them. The returned subscription is released, not kept in a member.
        zone.onTriggerEnter.subscribe(gameObject().handle(), [this](ObjectHandle h) { entered.push_back(h); })
            .release();
        zone.onTriggerExit.subscribe(gameObject().handle(), [this](ObjectHandle h) { left.push_back(h); }).release();
    }
};

TEST(TriggerZoneTest, EnterAndExitReachABehaviourWithTheOtherObjectsHandle) {
    PhysicsScene s;
    GameObject& zoneObject = s.engine.world().createObject("pass zone");
    zoneObject.transform().setPosition({0, 0, 0});
    TriggerZone::Shape shape;
    // The zone reaches from -1 to 1 on each axis, so the log is outside at x = -3, inside at 0 and
    // outside again at 3.
    shape.halfExtents = glm::vec3(1.0f);
    auto& zone = zoneObject.addComponent<TriggerZone>(shape);
    auto& watcher = s.engine.world().createObject("watcher").addComponent<TriggerWatcher>();
    watcher.watch(zone);

    physics::BodyDef k = floating();
    k.kinematic = true;
    GameObject& log = s.body("log", {-3, 0, 0}, k);
    s.engine.step();
    EXPECT_TRUE(watcher.entered.empty());
    log.transform().setPosition({0, 0, 0});
    s.engine.step();
    ASSERT_EQ(watcher.entered.size(), 1u);
    EXPECT_EQ(watcher.entered[0], log.handle());
    EXPECT_EQ(watcher.entered[0].get(), &log);
    s.engine.step();
    EXPECT_EQ(watcher.entered.size(), 1u); // once per entry
    log.transform().setPosition({3, 0, 0});
    s.engine.step();
    ASSERT_EQ(watcher.left.size(), 1u);
    EXPECT_EQ(watcher.left[0], log.handle());

    // The zone follows its own transform.
    zoneObject.transform().setPosition({3, 0, 0});
    // Here the log stays still at x = 3 and the zone moves onto it, which must count as a second
    // entry.
    s.engine.step();
    EXPECT_EQ(watcher.entered.size(), 2u);
}

TEST(TriggerZoneTest, AThrowingListenerDoesNotStopTheOthersOrTheFrame) {
    PhysicsScene s;
    auto& zone = s.engine.world().createObject("zone").addComponent<TriggerZone>();
    int calls = 0;
    // The throwing listener is subscribed ahead of the counting one. Both subscriptions are held
    // in locals so that they last through the steps.
    auto a = zone.onTriggerEnter.subscribe([](ObjectHandle) { throw std::runtime_error("listener failed"); });
    auto b = zone.onTriggerEnter.subscribe([&](ObjectHandle) { ++calls; });
    s.body("log", {0, 0, 0}, floating());
    s.engine.step();
    s.engine.step();
    // The log overlaps the zone from the start and stays there, so two steps still make one entry.
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace engine
