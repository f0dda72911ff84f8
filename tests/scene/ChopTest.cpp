/*
 * Checks what follows when the axe meets a log in flight: how the log splits, what the hit scores,
 * when a group's last log earns a rating, how the halves are launched and how a flight ends. The
 * fixture fills the spawner's group and starts each log by hand, then chops by raising a bus event
 * that carries the log's collider. Results return through the core link's score callback and three
 * bus subscriptions, which append to vectors. A group must be set before a log is made, because
 * the log reads its weight and last flag from its slot.
 */
#include "SceneTestSupport.h"

#include "scene/AxeController.h"
#include "scene/BounceMovementStats.h"
#include "scene/CombinedLog.h"
#include "scene/EventsController.h"
#include "scene/GameController.h"
#include "scene/LogBreakDownMovement.h"
#include "scene/LogMovementStats.h"
#include "scene/LogSpawner.h"
#include "scene/PlayerStats.h"
#include "scene/PoolManager.h"

#include "game/MersenneTwister.h"

#include <cmath>
#include <string>
#include <vector>

namespace grove::test {
namespace {

class ChopTest : public SceneTest {
protected:
    ChopTest() {
        auto& services = world().services();
        services.get<CoreLink>().coreInited = [] { return true; };
        // The two scores differ so that the points list alone tells a centre hit (20) from a side
        // hit (10).
        services.get<CoreLink>().onLogHit = [this](bool central) {
            scored.push_back(central);
            return central ? 20 : 10;
        };
        stats.isGameOver = false;
        bounce.hitCurve = engine::AnimationCurve::linear(0, 1, 1, 1);
        bounce.minHitY = 0.0f;
        movement.zCurve = engine::AnimationCurve::constant(0.0f);
        controller = &world().createObject("GameController").addComponent<GameController>();
        axe = &world().createObject("Axe").addComponent<AxeController>();
        spawner = &world().createObject("LogSpawner").addComponent<LogSpawner>();
        spawner->playerStats = &stats;
        hits = EventsController::OnLogHit.subscribe([this](LogDirection, int p) { points.push_back(p); });
        ends = EventsController::OnLogGroupEnd.subscribe([this](LogDirection, int n) { ratings.push_back(n); });
        modes = EventsController::OnGameplayModeChange.subscribe([this](GameMode m) { modeChanges.push_back(m); });
        step();
    }

    // A group of `count` logs from the left, all of weight `weight`.
    void setGroup(int count, bool canBeAwesome, int scoreMultiplier, int weight = 50) {
        LogGroup g(Character::Character1, 2.0f, false, canBeAwesome, scoreMultiplier, count);
        for (int i = 0; i < count; ++i)
            g.addLogData(rand, LogType::Log_1, LogDirection::Left, weight);
        g.calculateWeights(0);
        spawner->CurrentLogGroup = std::move(g);
        // Starts as true so that a test can see whether chopping the last log releases the
        // spawner.
        spawner->WaitForLastLog = true;
    }
    // A log at x, flying, as the spawner would have launched slot i of the current group.
    CombinedLog& makeLog(float x, std::size_t slot) {
        auto& o = world().createObject("Log_1");
        auto& log = o.addComponent<CombinedLog>();
        auto& breakdown = o.addComponent<LogBreakDownMovement>();
        log.logMovementStats = &movement;
        log.bounceStats = &bounce;
        breakdown.playerStats = &stats;
        breakdown.bounceStats = &bounce;
        // The slot sets the collider id, so logs of one group differ (100, 101, 102) and an axe
        // event can be matched to one of them. Logs made for the same slot share an id.
        breakdown.logCollider = {static_cast<std::uint32_t>(100 + slot), 1};
        const auto& s = spawner->CurrentLogGroup->getLogData()[slot];
        log.LogSpawner = engine::handleOf(*spawner);
        log.IsLatestObject = s.isLast();
        o.transform().setPosition({x, -6.1f, -10.0f});
        // The weight is passed as a fraction of 100: the default 50 becomes 0.5.
        log.StartMovement(2.5f, {15.4f, 0, 0}, nullptr, static_cast<float>(s.getWeightInGroup()) / 100.0f,
                          engine::handleOf(*axe), s);
        return log;
    }
    void chop(CombinedLog& log) {
        EventsController::TriggerOnAxeHit(log.gameObject().getComponent<LogBreakDownMovement>()->logCollider);
    }

    MersenneTwister rand{3};
    PlayerStats stats;
    BounceMovementStats bounce;
    LogMovementStats movement;
    GameController* controller = nullptr;
    AxeController* axe = nullptr;
    LogSpawner* spawner = nullptr;
    std::vector<bool> scored;
    std::vector<int> points, ratings;
    std::vector<GameMode> modeChanges;
    // Declared after the vectors their callbacks write to, so they are destroyed first.
    engine::Subscription hits, ends, modes;
};

// The window includes its edges: 0.3 and -0.3 are central, 0.31 is not. Outside it, a positive x
// gives the Left pair and a negative x the Right pair.
TEST_F(ChopTest, TheCentreWindowDecidesThePairAndTheCounter) {
    const struct {
        float x;
        bool central;
        LogCombination pair;
    } cases[] = {
        {0.0f, true, LogCombination::Central},  {0.3f, true, LogCombination::Central},
        {-0.3f, true, LogCombination::Central}, {0.31f, false, LogCombination::Left},
        {-0.31f, false, LogCombination::Right}, {4.0f, false, LogCombination::Left},
    };
    for (const auto& c : cases) {
        setGroup(1, false, 1);
        // Starting from 1 separates the two outcomes: a centre hit counts on to 2, a side hit
        // resets to 0.
        spawner->CenterLogCounter = 1;
        scored.clear();
        // Each round uses slot 0, so the logs of earlier rounds carry the same collider. The
        // single score expected below also requires that a log already chopped does not score
        // again.
        auto& log = makeLog(c.x, 0);
        chop(log);
        auto* b = log.gameObject().getComponent<LogBreakDownMovement>();
        EXPECT_EQ(b->currentLogCombination, c.pair) << c.x;
        ASSERT_EQ(scored.size(), 1u) << c.x;
        EXPECT_EQ(scored[0], c.central) << c.x;
        EXPECT_EQ(spawner->CenterLogCounter, c.central ? 2 : 0) << c.x;
        EXPECT_TRUE(log.logHitWithAxe);
        EXPECT_TRUE(b->leftMovement.has_value() && b->rightMovement.has_value());
    }
}

TEST_F(ChopTest, ALogIsChoppedOnceAndOnlyByItsOwnShape) {
    setGroup(2, false, 1);
    auto& a = makeLog(0.0f, 0);
    // Also inside the centre window, so it would add a second 20 if it reacted to the first log's
    // collider.
    makeLog(0.1f, 1);
    chop(a);
    chop(a);
    EXPECT_EQ(points, (std::vector<int>{20}));
    EXPECT_EQ(scored.size(), 1u);
}

TEST_F(ChopTest, EveryLogUnderTheAxeIsChoppedAndScores) {
    setGroup(2, false, 1);
    auto& a = makeLog(0.1f, 0);
    auto& b = makeLog(0.5f, 1);
    chop(a);
    chop(b);
    EXPECT_EQ(points, (std::vector<int>{20, 10}));
}

// The counter decides the first two cases. Side, centre, centre runs 0, 1, 2 and earns a rating of
// 2; centre, centre, side runs 1, 2, 0 and earns none. The third case also ends on 2, but its
// group raises the multiplier from 1 to 2, and that mode change takes the place of the rating.
TEST_F(ChopTest, TheLastLogEarnsARatingOnlyWithTwoCentreHitsAndNoModeChange) {
    const struct {
        const char* what;
        std::vector<float> xs;
        int scoreMultiplier;
        std::vector<int> ratings;
        int multiplierAfter;
        bool released;
    } cases[] = {
        {"side, centre, centre", {1.0f, 0.0f, 0.2f}, 1, {2}, 1, false},
        {"centre, centre, side", {0.0f, 0.0f, 1.0f}, 1, {}, 1, true},
        {"mode raised to rage", {1.0f, 0.0f, 0.2f}, 2, {}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ratings.clear();
        modeChanges.clear();
        // The controller and spawner are shared by all the cases, so what the previous one left
        // must be reset before the next group.
        controller->Multiplier = 1;
        spawner->CenterLogCounter = 0;
        setGroup(3, true, c.scoreMultiplier);
        for (std::size_t i = 0; i < c.xs.size(); ++i)
            chop(makeLog(c.xs[i], i));
        EXPECT_EQ(ratings, c.ratings);
        EXPECT_EQ(controller->Multiplier, c.multiplierAfter);
        // A rating leaves the spawner waiting; without one, the last chop releases it.
        EXPECT_EQ(!spawner->WaitForLastLog, c.released);
        if (c.scoreMultiplier == 2)
            EXPECT_EQ(modeChanges, (std::vector<GameMode>{GameMode::Rage}));
        else
            EXPECT_TRUE(modeChanges.empty());
    }
}

TEST_F(ChopTest, SplintersFollowTheChopWeight) {
    const struct {
        int weight;
        int splinters;
    } cases[] = {{0, 5}, {10, 5}, {50, 8}, {70, 10}, {100, 15}};
    // For these weights the expected counts match 15 times the weight fraction, rounded, with a
    // floor of 5: 50 gives 7.5 and so 8, 70 gives 10.5 and expects 10, and 10 gives 1.5, lifted to
    // 5.
    for (const auto& c : cases) {
        setGroup(1, false, 1, c.weight);
        auto& log = makeLog(0.0f, 0);
        chop(log);
        EXPECT_EQ(log.gameObject().getComponent<LogBreakDownMovement>()->SplinterCount(), c.splinters) << c.weight;
    }
}

// The push is shared out linearly by angle over 90 degrees, not by sine and cosine: 45 degrees at
// 20 gives 10 outwards and 10 up, where a cosine would give about 14.1. Angles beyond 90 count as
// 90, so 120 degrees at 12 is straight up. The turn multiplies the two vectors component by
// component, 10 * 80 = 800 about z on the left, and the right half takes the opposite sign about y
// and z.
TEST(HalfLaunchTest, HalvesArePushedOutAndUpByTheirAngleAndSpunMirrored) {
    // Built without a world or game object: the launch is worked out from the arguments alone.
    const LogBreakDownMovement b;
    const struct {
        const char* what;
        LogMovement m;
        bool isRight;
        glm::vec3 push, turn;
    } cases[] = {
        {"flat to the left", {0.0f, 10.0f, {0, 0, 10}, {0, 0, 80}}, false, {-10, 0, 0}, {0, 0, 800}},
        {"flat to the right", {0.0f, 10.0f, {0, 0, 10}, {0, 0, 80}}, true, {10, 0, 0}, {0, 0, -800}},
        {"half way up on the left", {45.0f, 20.0f, {0, 0, 0}, {0, 0, 0}}, false, {-10, 10, 0}, {0, 0, 0}},
        {"half way up on the right, spun about y and z",
         {45.0f, 20.0f, {0, 90, 50}, {0, 170, 120}},
         true,
         {10, 10, 0},
         {0, -15300, -6000}},
        {"straight up past 90 degrees", {120.0f, 12.0f, {0, 0, 0}, {0, 0, 0}}, true, {0, 12, 0}, {0, 0, 0}},
        {"an x spin turns about the negative x axis", {0.0f, 0.0f, {2, 0, 0}, {3, 0, 0}}, false, {0, 0, 0}, {-6, 0, 0}},
    };
    for (const auto& c : cases) {
        const HalfLaunch l = b.HalfLaunchOf(c.m, c.isRight);
        EXPECT_NEAR(l.push.x, c.push.x, 1e-4f) << c.what;
        EXPECT_NEAR(l.push.y, c.push.y, 1e-4f) << c.what;
        EXPECT_FLOAT_EQ(l.push.z, c.push.z) << c.what;
        EXPECT_EQ(l.turn, c.turn) << c.what;
        EXPECT_EQ(l.escape, glm::vec3(0, 0, -5)) << c.what;
    }
}

TEST_F(ChopTest, AFlightCrossesInItsDurationHopsAtAStrikeAndReturnsToThePool) {
    setGroup(1, false, 1);
    const engine::Prefab prefab{"Log_1", [this](engine::GameObject& o) {
                                    auto& log = o.addComponent<CombinedLog>();
                                    log.logMovementStats = &movement;
                                    log.bounceStats = &bounce;
                                    o.addComponent<LogBreakDownMovement>().playerStats = &stats;
                                }};
    // Spawned through the pool, unlike the logs of makeLog, so that the end of the flight returns
    // the object to the pool instead of destroying it.
    auto& o = QMK::PoolManager::Spawn(prefab, {-15.4f, -6.1f, -10.0f}, glm::quat(1, 0, 0, 0));
    auto& log = *o.getComponent<CombinedLog>();
    step(); // its first frame
    log.StartMovement(2.5f, {15.4f, 0, 0}, nullptr, 1.0f, engine::handleOf(*axe),
                      spawner->CurrentLogGroup->getLogData()[0]);
    // Half of the 2.5 s flight from -15.4 to 15.4, so x should be near 0. The log covers 30.8 /
    // 2.5 = 12.32 units a second, which makes the tolerance of 0.3 about 0.024 s of flight.
    stepSeconds(1.25);
    EXPECT_NEAR(o.transform().position().x, 0.0f, 0.3f);
    EXPECT_FLOAT_EQ(o.transform().position().y, log.yOffset);
    bounce.multiplier = 1.0f;
    EventsController::TriggerOnPlayerHitEvent();
    step();
    EXPECT_GT(o.transform().position().y, log.yOffset); // hopping
    // Together with the 1.25 s above this passes the 2.5 s duration, so the flight has ended.
    stepSeconds(1.5);
    EXPECT_FALSE(o.activeSelf());
    EXPECT_EQ(QMK::PoolManager::GetInactivePoolSize("Log_1"), 1);
}

TEST_F(ChopTest, ALossFreezesFlightsAndDropsTheLogsLater) {
    setGroup(1, false, 1);
    auto& log = makeLog(-10.0f, 0);
    // The handle can still be asked about the object after it is destroyed, when the `log`
    // reference may no longer be used.
    const auto object = log.gameObject().handle();
    step();
    // makeLog has already started a flight; this one starts after the log's first frame, as in the
    // pooled flight above.
    log.StartMovement(2.5f, {15.4f, 0, 0}, nullptr, 0.5f, engine::handleOf(*axe),
                      spawner->CurrentLogGroup->getLogData()[0]);
    stepSeconds(0.2);
    EventsController::TriggerOnPreGameOverEvent();
    // Read before another frame runs, so any movement after the loss shows up as a difference.
    const float x = log.transform().position().x;
    stepSeconds(0.3);
    EXPECT_FLOAT_EQ(log.transform().position().x, x);
    EXPECT_FLOAT_EQ(bounce.multiplier, 0.0f);
    // Now 0.6 s after the loss: the log is marked as stopped but still exists. It must be gone by
    // 3.2 s.
    stepSeconds(0.3);
    EXPECT_TRUE(log.movementStoppedFromHit);
    // Not pooled here (made by hand), so the delayed return destroys it.
    EXPECT_TRUE(object.alive());
    stepSeconds(2.6);
    EXPECT_FALSE(object.alive());
}

} // namespace
} // namespace grove::test
