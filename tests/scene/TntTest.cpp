/*
 * Plays out axe strikes and missed logs with a log and a barrel taken from the object pool. The
 * fixture fakes the physics query, so a test chooses what lies under the axe by filling a list of
 * collider ids and then triggers the hit event or calls the pass zone directly. The results come
 * back through recorders in the fixture: a count of chops, the sounds asked for and the messages
 * sent before a game over. Flags on the flyers and the player stats show the rest.
 */
#include "SceneTestSupport.h"

#include "scene/AxeController.h"
#include "scene/BounceMovementStats.h"
#include "scene/CombinedLog.h"
#include "scene/EventsController.h"
#include "scene/GameController.h"
#include "scene/LogBreakDownMovement.h"
#include "scene/LogGameOverSpot.h"
#include "scene/LogMovementStats.h"
#include "scene/LogSpawner.h"
#include "scene/PlayerStats.h"
#include "scene/PoolManager.h"
#include "scene/SkeletonView.h"
#include "scene/TntController.h"

#include "engine/skeleton/SkeletonLoader.h"
#include "game/MersenneTwister.h"

#include <string>
#include <vector>

namespace grove::test {
namespace {

// The length of 1 s sets the times used in the explosion test.
constexpr const char* kBoom = R"({"format": 1, "name": "boom", "bones": [{"name": "root"}],
                                  "animations": {"boom": {"duration": 1}}})";

// A spawner mid-run with one log and one barrel in flight.
class TntTest : public SceneTest {
protected:
    // The order matters: services come first, then the objects that use them, then one frame for
    // their start-up. The group and the run flags are written after that frame, so they hold the
    // values the tests expect, and the flyers come last because they read the group.
    TntTest() {
        auto& services = world().services();
        services.get<CoreLink>().coreInited = [] { return true; };
        services.get<CoreLink>().onLogHit = [this](bool) { return ++chops; };
        // The position, radius and mask of the query are ignored. The answer is whatever the test
        // has put into underAxe, and nothing until then.
        services.get<PhysicsProbe>().overlapSphere = [this](glm::vec3, float, std::uint32_t, auto& out) { out = underAxe; };
        services.get<SoundLink>().playGameOverSound = [this](bool tnt) { sounds.push_back(tnt ? "boom" : "miss"); };
        services.get<SoundLink>().playMissedSound = [this] { sounds.push_back("passed"); };
        movement.zCurve = engine::AnimationCurve::constant(0.0f);
        world().createObject("GameController").addComponent<GameController>();
        axe = &world().createObject("Axe").addComponent<AxeController>();
        spawner = &world().createObject("LogSpawner").addComponent<LogSpawner>();
        spawner->playerStats = &stats;
        spawner->axeObj = engine::handleOf(*axe);
        lost = EventsController::OnPreGameOver.subscribe([this](const std::string& m) { losses.push_back(m); });
        step();
        LogGroup g(Character::Character1, 2.0f, false, false, 1, 1);
        // The barrel's entry is added first and the log's second; makeFlyer relies on this order
        // when it picks front or back.
        g.addLogData(rand, LogType::TNT_1, LogDirection::Right, 40);
        g.addLogData(rand, LogType::Log_1, LogDirection::Left, 40);
        g.calculateWeights(0);
        spawner->CurrentLogGroup = std::move(g);
        stats.isGameOver = false;
        stats.isGameOverFromTNT = false;
        spawner->discountGameOver = false;

        log = &makeFlyer("Log_1", false);
        barrel = &makeFlyer("TNT_1", true);
    }
    // Spawns a flyer by name and starts its movement. The function in the prefab builds the
    // components, while the lines after the spawn run on each call, so a barrel taken back from
    // the pool also gets its spawner, slot and movement again.
    CombinedLog& makeFlyer(const char* name, bool isTNT) {
        auto& o = QMK::PoolManager::Spawn(engine::Prefab{name,
                                                         [this, isTNT](engine::GameObject& obj) {
                                                             auto& c = obj.addComponent<CombinedLog>();
                                                             c.isTNTBox = isTNT;
                                                             c.logMovementStats = &movement;
                                                             c.bounceStats = &bounce;
                                                             if (isTNT) {
                                                                 auto& boom =
                                                                     world().createObject("Boom", &obj.transform());
                                                                 auto& view = boom.addComponent<SkeletonInstance>(
                                                                     engine::skeleton::SkeletonLoader::loadText(kBoom));
                                                                 auto& tnt = obj.addComponent<TntController>();
                                                                 tnt.playerStats = &stats;
                                                                 tnt.bounceStats = &bounce;
                                                                 tnt.boomAnimationKey = "boom";
                                                                 // This id, and {1, 1} for the log, are what the
                                                                 // tests put into underAxe; a strike finds its flyer
                                                                 // by matching them.
                                                                 tnt.barrelCollider = {2, 1};
                                                                 tnt.skeletonAnimation =
                                                                     engine::handleOf(static_cast<SkeletonView&>(view));
                                                             } else {
                                                                 auto& b = obj.addComponent<LogBreakDownMovement>();
                                                                 b.playerStats = &stats;
                                                                 b.bounceStats = &bounce;
                                                                 b.logCollider = {1, 1};
                                                             }
                                                         }},
                                          {0.0f, -6.1f, -10.0f}, glm::quat(1, 0, 0, 0));
        auto& c = *o.getComponent<CombinedLog>();
        c.LogSpawner = engine::handleOf(*spawner);
        const auto& slots = spawner->CurrentLogGroup->getLogData();
        // The slots come from the spawner's current group, which must therefore be set before the
        // first flyer is made.
        const auto& slot = isTNT ? slots.front() : slots.back();
        c.StartMovement(2.5f, {15.4f, 0, 0}, nullptr, 0.4f, engine::handleOf(*axe), slot);
        return c;
    }

    // The fixed seed makes the group's random choices the same on each run.
    MersenneTwister rand{9};
    PlayerStats stats;
    BounceMovementStats bounce;
    LogMovementStats movement;
    AxeController* axe = nullptr;
    LogSpawner* spawner = nullptr;
    CombinedLog* log = nullptr;
    CombinedLog* barrel = nullptr;
    std::vector<engine::physics::ColliderId> underAxe;
    std::vector<std::string> losses, sounds;
    int chops = 0;
    engine::Subscription lost;
};

// Both flyers are marked as hit, yet the chop counter rises once, for the log. The barrel adds the
// loss, its message and the explosion sound, and the log under the same strike does not prevent
// that.
TEST_F(TntTest, AStrikeOnALogAndABarrelChopsTheLogAndLosesWithFailed) {
    underAxe = {{1, 1}, {2, 1}};
    EventsController::TriggerOnPlayerProperHit();
    EXPECT_EQ(chops, 1);
    EXPECT_TRUE(log->logHitWithAxe);
    EXPECT_TRUE(barrel->logHitWithAxe);
    EXPECT_TRUE(stats.isGameOverFromTNT);
    EXPECT_EQ(losses, (std::vector<std::string>{"FAILED"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"boom"}));
}

TEST_F(TntTest, TheExplosionHidesTheBarrelThenReturnsItToThePool) {
    underAxe = {{2, 1}};
    EventsController::TriggerOnPlayerProperHit();
    auto* tnt = barrel->gameObject().getComponent<TntController>();
    EXPECT_TRUE(tnt->meshVisible);
    stepSeconds(0.45); // 1 s explosion: the mesh goes at 0.4 s
    EXPECT_FALSE(tnt->meshVisible);
    EXPECT_TRUE(barrel->gameObject().activeSelf());
    // Together with the 0.45 s before, this is 1.05 s, just past the explosion's end. Until then
    // the object stays active with its mesh hidden, so the animation can finish before the pool
    // takes it back.
    stepSeconds(0.6);
    EXPECT_FALSE(barrel->gameObject().activeSelf());
    EXPECT_EQ(QMK::PoolManager::GetInactivePoolSize("TNT_1"), 1);
    // Reused, it is whole again.
    auto& again = makeFlyer("TNT_1", true);
    // The same address proves that the pool handed out the used barrel, so the two checks below
    // are about resetting old state and not about a new object.
    EXPECT_EQ(&again, barrel);
    EXPECT_TRUE(again.gameObject().getComponent<TntController>()->meshVisible);
    EXPECT_FALSE(again.logHitWithAxe);
}

// With the discount set, the strike sends no loss message, but the barrel is still marked as hit
// and the stats still record it. The next game start clears that record.
TEST_F(TntTest, AForgivenBarrelStillExplodesAndMarksTheRun) {
    spawner->discountGameOver = true;
    underAxe = {{2, 1}};
    EventsController::TriggerOnPlayerProperHit();
    EXPECT_TRUE(barrel->logHitWithAxe);
    EXPECT_TRUE(losses.empty());
    EXPECT_TRUE(stats.isGameOverFromTNT);
    EventsController::TriggerOnGameStart();
    EXPECT_FALSE(stats.isGameOverFromTNT);
}

TEST_F(TntTest, OnlyAnUnchoppedLogPassingFromTheWatchedSideLosesTheRun) {
    auto& zone = world().createObject("Pass zone").addComponent<LogGameOverSpot>();
    zone.isDirectionRight = true; // catches logs flying from the left
    // The zone's entry method is called directly, so the result depends on its direction flags and
    // the flyer's state, not on where the flyer is.
    zone.OnLogEntered(*barrel);   // barrels never count
    EXPECT_TRUE(losses.empty());
    zone.isDirectionRight = false;
    zone.isDirectionLeft = true;
    zone.OnLogEntered(*log); // the wrong side
    EXPECT_TRUE(losses.empty());
    zone.isDirectionLeft = false;
    zone.isDirectionRight = true;
    zone.OnLogEntered(*log);
    EXPECT_EQ(losses, (std::vector<std::string>{"MISSED"}));
    EXPECT_EQ(sounds, (std::vector<std::string>{"passed"}));
}

// The log and the zone's direction are the same as in the losing case above; the strike beforehand
// is the difference that keeps the run alive.
TEST_F(TntTest, AChoppedLogPassesHarmlessly) {
    underAxe = {{1, 1}};
    EventsController::TriggerOnPlayerProperHit();
    auto& zone = world().createObject("Pass zone").addComponent<LogGameOverSpot>();
    zone.isDirectionRight = true;
    zone.OnLogEntered(*log);
    EXPECT_TRUE(losses.empty());
}

} // namespace
} // namespace grove::test
