#include "scene/AxeController.h"
#include "scene/CombinedLog.h"
#include "scene/LogBreakDownMovement.h"
#include "scene/LogGeometry.h"
#include "scene/LogView.h"

#include "engine/app/Engine.h"
#include "engine/components/Collider.h"
#include "engine/components/ParticleSystem.h"
#include "engine/components/PhysicsSystem.h"
#include "engine/components/Rigidbody.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace grove {
namespace {

// A headless engine with physics, and one flying log as the scene's templates build it: its kinematic body, its
// break-down and its view, with the scene's shared splinter emitter. The log is frozen in place (no flight
// stats), which is all the view needs to see it fly, be chopped or be dropped.
class LogViewTest : public ::testing::Test {
protected:
    LogViewTest() { engine.addHook(physics); }
    ~LogViewTest() override {
        engine.shutdown();
        engine.removeHook(physics);
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.step();
    }
    LogView& makeLog(glm::vec3 at) {
        auto& o = engine.world().createObject("Log_1");
        o.transform().setPosition(at);
        auto& cl = o.addComponent<CombinedLog>();
        auto& b = o.addComponent<LogBreakDownMovement>();
        b.combinedLog = engine::handleOf(cl);
        engine::physics::BodyDef def;
        def.kinematic = true;
        def.mass = vell::LOG_MASS;
        def.collisionMask = 0;
        auto& rb = o.addComponent<engine::Rigidbody>(def);
        o.addComponent<engine::BoxCollider>(glm::vec3(2.0f, 0.7f, 1.0f));
        auto& view = o.addComponent<LogView>();
        view.log = engine::handleOf(cl);
        view.breakdown = engine::handleOf(b);
        view.body = engine::handleOf(rb);
        engine::particles::EmitterDef burst;
        burst.lifetime = {5.0f, 5.0f};
        auto& chips = engine.world().createObject("Splinters").addComponent<engine::ParticleSystem>(burst);
        view.splinters = engine::handleOf(chips);
        step();
        // Launched: in flight from now on.
        cl.movementStoppedFromHit = false;
        cl.movementStopedForGameOver = true;
        step();
        return view;
    }
    // The loss's break-down has begun: the flight is over while frozen for the loss.
    static void breakDown(LogView& view) { view.log.get()->movementStoppedFromHit = true; }

    engine::Engine engine;
    engine::PhysicsSystem physics{engine.world()};
};

TEST_F(LogViewTest, AtTheLossALogDropsOutwardAndUpAtHalfItsMassPulledDownAndAway) {
    struct Case {
        float x;
        float outward;
    };
    for (const Case c : {Case{-3.0f, -1.0f}, Case{2.5f, 1.0f}, Case{0.0f, 1.0f}}) {
        SCOPED_TRACE(c.x);
        LogView& view = makeLog({c.x, -6.09f, 0.0f});
        auto* body = view.body.get();
        breakDown(view);
        step();
        ASSERT_FALSE(body->kinematic());
        // Impulses of (outward + (up - outward) * 0.8) * 12 and (0, 0, -5) at half of 1.5.
        const float mass = vell::LOG_MASS / 2.0f;
        const glm::vec3 v = body->velocity();
        EXPECT_NEAR(v.x, c.outward * 0.2f * 12.0f / mass, 0.01f);
        EXPECT_NEAR(v.y, 0.8f * 12.0f / mass, 0.01f);
        EXPECT_NEAR(v.z, -5.0f / mass, 0.01f);
        // Pulled down by 250 for one physics step only; gravity does the rest.
        const double droppedAt = engine.world().clock().time();
        step(30);
        const float dt = engine.world().clock().fixedDeltaTime();
        const auto elapsed = static_cast<float>(engine.world().clock().time() - droppedAt);
        const float pull = 250.0f / mass * dt;
        EXPECT_LT(body->velocity().y, v.y - pull - 9.81f * (elapsed - 2.0f * dt));
        EXPECT_GT(body->velocity().y, v.y - pull - 9.81f * (elapsed + 2.0f * dt));
        engine.world().destroy(view.gameObject());
        step();
    }
}

TEST_F(LogViewTest, TheNextLaunchFliesKinematicAgainAndDropsTheSameWay) {
    LogView& view = makeLog({-3.0f, -6.09f, 0.0f});
    auto* body = view.body.get();
    breakDown(view);
    step();
    const glm::vec3 first = body->velocity();
    step(20);

    view.log.get()->movementStoppedFromHit = false; // launched again from the pool
    step();
    EXPECT_TRUE(body->kinematic());
    view.transform().setPosition({-3.0f, -6.09f, 0.0f});
    step();
    breakDown(view);
    step();
    EXPECT_NEAR(body->velocity().x, first.x, 0.01f); // at half of the full mass again, not of half of it
    EXPECT_NEAR(body->velocity().z, first.z, 0.01f);
}

TEST_F(LogViewTest, SplintersBurstATenthOfASecondAfterTheChopWhereTheLogWas) {
    LogView& view = makeLog({1.0f, -6.09f, 0.0f});
    auto* chips = view.splinters.get();
    view.breakdown.get()->currentLogCombination = LogCombination::Central;
    step();
    EXPECT_EQ(chips->emitter().particleCount(), 0u);
    const double choppedAt = engine.world().clock().time();
    while (engine.world().clock().time() - choppedAt < LogBreakDownMovement::SPLINTER_DELAY - 1e-6) {
        EXPECT_EQ(chips->emitter().particleCount(), 0u);
        step();
    }
    step();
    EXPECT_GE(chips->emitter().particleCount(), 5u);
    EXPECT_FLOAT_EQ(chips->transform().position().x, 1.0f);
}

// An incoming log shows over the chopper until the axe can reach it; from there, and once past, it is behind him.
TEST_F(LogViewTest, AnIncomingLogIsDrawnOverTheChopperUntilTheAxeCanReachIt) {
    auto& axe = engine.world().createObject("Axe").addComponent<AxeController>();
    axe.transform().setPosition({0.5f, -6.09f, 0.0f});
    LogView& view = makeLog({-9.0f, -6.09f, 0.0f});
    auto& segment = engine.world().createObject("Segment", &view.transform()).addComponent<engine::SpriteRenderer>();
    segment.orderInLayer = vell::FLYING_ORDER;
    view.whole.push_back(engine::handleOf(segment));
    auto* log = view.log.get();
    log->axeController = engine::handleOf(axe);
    struct Case {
        float from, to, x;
        int order;
    };
    const float reach = vell::STRIKE_REACH;
    for (const Case c : {Case{-10, 10, -9.0f, vell::APPROACH_ORDER}, Case{-10, 10, 0.5f - reach - 0.05f, vell::APPROACH_ORDER},
                         Case{-10, 10, 0.5f - reach + 0.05f, vell::FLYING_ORDER}, Case{-10, 10, 3.0f, vell::FLYING_ORDER},
                         Case{10, -10, 9.0f, vell::APPROACH_ORDER}, Case{10, -10, 0.5f + reach - 0.05f, vell::FLYING_ORDER},
                         Case{10, -10, -4.0f, vell::FLYING_ORDER}}) {
        SCOPED_TRACE(c.x);
        log->startPosition = {c.from, -6.09f, 0.0f};
        log->target = {c.to, -6.09f, 0.0f};
        view.transform().setPosition({c.x, -6.09f, 0.0f});
        step();
        EXPECT_EQ(segment.orderInLayer, c.order);
    }
    log->movementStoppedFromHit = true; // chopped: nothing incoming any more
    view.transform().setPosition({-9.0f, -6.09f, 0.0f});
    step();
    EXPECT_EQ(segment.orderInLayer, vell::FLYING_ORDER);
}

} // namespace
} // namespace grove
