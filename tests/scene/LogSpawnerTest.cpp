/*
 * Drives a LogSpawner, a GameController and an AxeController through stubbed services and the
 * static events, without rendering or real log flights. The stubs and event subscriptions write
 * what happens into launches, asked, log and screens, and the tests read those records. A test may
 * first queue hand-made groups, then calls startRun and steps the engine clock until the launches
 * or pauses it needs have passed. Taps, strikes and passed logs are simulated by triggering their
 * events directly. The end of a run takes two stages, because the core's callbacks are kept and a
 * test calls them itself.
 */
#include "NotedFlight.h"
#include "SceneTestSupport.h"

#include "scene/AxeController.h"
#include "scene/CameraView.h"
#include "scene/EventsController.h"
#include "scene/GameController.h"
#include "scene/LaunchedLog.h"
#include "scene/LogSpawner.h"
#include "scene/Player.h"
#include "scene/PlayerStats.h"
#include "scene/PoolManager.h"

#include "game/GenChar1.h"
#include "game/MersenneTwister.h"

#include <deque>
#include <string>
#include <vector>

namespace grove::test {
namespace {

class LogSpawnerTest : public SceneTest {
protected:
    LogSpawnerTest() {
        NotedFlight::launches = &launches;
        auto& services = world().services();
        services.get<CoreLink>().coreInited = [] { return true; };
        services.get<CoreLink>().onGameStarted = [this] { ++runsStarted; };
        // Queued groups are served first and in order. Once the queue is empty the seeded
        // generator supplies the rest, so a run that outlasts its hand-made groups still gets
        // logs.
        services.get<CoreLink>().getNewLogGroup = [this](int multiplier) {
            asked.push_back(multiplier);
            if (!groups.empty()) {
                LogGroup g = std::move(groups.front());
                groups.pop_front();
                return g;
            }
            return generator.generateGroup(multiplier, Character::Character1);
        };
        services.get<ScreensLink>().showScoreboard = [this](int, int) { log.push_back("scoreboard"); };
        // Whatever a test puts in underAxe is what the strike finds. It starts empty, so a strike
        // counts as a miss unless the test fills it.
        services.get<PhysicsProbe>().overlapSphere = [this](glm::vec3, float, std::uint32_t, auto& out) { out = underAxe; };
        // The callbacks are stored and not called, so a test decides when the result and the
        // rating arrive, and can check what happens before they do.
        services.get<CoreLink>().onGameEnded = [this](auto onResult, auto onRate) {
            ++runsEnded;
            pendingResult = std::move(onResult);
            pendingRate = std::move(onRate);
        };
        services.get<ScreensLink>().openGameOverScreen = [this](const GameEndedResult& r) {
            screens.push_back("score " + std::to_string(r.score));
        };
        services.get<ScreensLink>().openReviewScreen = [this](std::any) { screens.push_back("review"); };
        services.get<SoundLink>().playGameOverSound = [this](bool tnt) {
            log.push_back(tnt ? "boom sound" : "miss sound");
        };

        auto& cam = world().createObject("Main Camera").addComponent<CameraDescription>();
        (void)cam;
        controller = &world().createObject("GameController").addComponent<GameController>();
        axe = &world().createObject("Axe").addComponent<AxeController>();
        spawner = &world().createObject("LogSpawner").addComponent<LogSpawner>();
        spawner->playerStats = &stats;
        spawner->axeObj = engine::handleOf(*axe);
        spawner->logs = notedLogTemplates();
        warning = EventsController::OnLogGroupWarning.subscribe(
            [this](LogDirection d) { log.push_back(std::string("warning ") + toString(d)); });
        preGameOver = EventsController::OnPreGameOver.subscribe(
            [this](const std::string& m) { log.push_back("pre game over " + m); });
        gameOver = EventsController::OnGameOver.subscribe([this] { log.push_back("game over"); });
        swing = Player::OnPlayerHitStart.subscribe([this] { ++swings; });
        step(); // starts: spawn points from the camera, events followed
    }
    // The pointer is static and outlives this fixture, so left set it would dangle once launches
    // is destroyed.
    ~LogSpawnerTest() override { NotedFlight::launches = nullptr; }

    // Left Log_1, an empty beat, then two logs from the right.
    static LogGroup handMadeGroup(MersenneTwister& rand, float timeMultiplier, bool warn = false) {
        // Four slots give three launches: with interval i the logs leave at 0, 2i and 3i, because
        // the empty slot at i launches nothing.
        LogGroup g(Character::Character1, timeMultiplier, warn, false, 1, 3);
        g.addLogData(rand, LogType::Log_1, LogDirection::Left, 40);
        g.addLogData(rand, LogType::Empty, LogDirection::Left);
        g.addLogData(rand, LogType::Log_2, LogDirection::Right, 60);
        g.addLogData(rand, LogType::Log_3, LogDirection::Right, 100);
        g.calculateWeights(0);
        return g;
    }
    void startRun() { controller->OnGameStart(); }
    // Counts launches since the vector was last cleared, not new ones. The limit is in engine
    // clock seconds, so a spawner that stays silent fails the assertion and does not hang the
    // loop.
    void runUntilLaunches(std::size_t n, double limit = 20.0) {
        const double until = engine().clock().time() + limit;
        while (launches.size() < n && engine().clock().time() < until)
            step();
        ASSERT_GE(launches.size(), n);
    }

    MersenneTwister rand{7};
    GenChar1 generator{MersenneTwister(11)};
    PlayerStats stats;
    std::vector<Launch> launches;
    std::deque<LogGroup> groups;
    std::vector<int> asked;
    std::vector<std::string> log;
    std::vector<std::string> screens;
    std::vector<engine::physics::ColliderId> underAxe;
    // A run's result as the core would hand it over, told apart by its score.
    static GameEndedResult result(int score, bool playedAd) {
        return GameEndedResult(playedAd, false, score, 0, Character::None);
    }
    std::function<void(GameEndedResult)> pendingResult;
    std::function<void(std::any)> pendingRate;
    int runsStarted = 0, runsEnded = 0, swings = 0;
    GameController* controller = nullptr;
    AxeController* axe = nullptr;
    LogSpawner* spawner = nullptr;
    engine::Subscription warning, preGameOver, gameOver, swing;
};

// Tolerance for the timing checks: an event is noticed on a frame, so it can be up to one frame
// off its exact time.
constexpr double FRAME = 1.0 / 60.0;

TEST_F(LogSpawnerTest, AGroupLaunchesAtItsTimeMultipliersPace) {
    for (float tm : {1.0f, 2.0f}) {
        SCOPED_TRACE(tm);
        // The checks below index from 0 and runUntilLaunches counts the total, so the first pass's
        // launches have to go.
        launches.clear();
        groups.push_back(handMadeGroup(rand, tm));
        // Read before the run starts, because handing the group to the spawner moves it out of the
        // queue.
        const float characterPace = groups.back().getCharacterTimeMultiplier();
        startRun();
        runUntilLaunches(3);
        // A multiplier of 2 halves both the interval and the flight duration compared with the
        // pass at 1.
        const float interval = spawner->spawnTimeDiff / tm;
        // The empty beat launches nothing but still takes its interval.
        EXPECT_NEAR(launches[1].time - launches[0].time, 2 * interval, FRAME + 1e-6);
        EXPECT_NEAR(launches[2].time - launches[1].time, interval, FRAME + 1e-6);
        for (const auto& l : launches)
            EXPECT_FLOAT_EQ(l.duration, spawner->duration / tm);
        EXPECT_EQ(launches[0].type, LogType::Log_1);
        EXPECT_EQ(launches[2].type, LogType::Log_3);
        EXPECT_TRUE(launches[2].latest);
        EXPECT_FALSE(launches[0].latest);
        // The 60 given to Log_2 in handMadeGroup reaches its flight as 0.6.
        EXPECT_FLOAT_EQ(launches[1].bounce, 0.6f);
        EXPECT_FLOAT_EQ(stats.playerTimeScale, characterPace);
        // Spawn points lie offScreenPadding beyond the visible edges (1080 × 1920, size 9.6: half-width 5.4).
        EXPECT_FLOAT_EQ(launches[0].start.x, -15.4f);
        EXPECT_FLOAT_EQ(launches[0].end.x, 15.4f);
        EXPECT_FLOAT_EQ(launches[0].start.y, LogSpawner::SPAWN_Y);
        // Right-hand logs use the same two points swapped, so they cross the same distance.
        EXPECT_FLOAT_EQ(launches[2].start.x, 15.4f);
        EXPECT_FLOAT_EQ(launches[2].end.x, -15.4f);
        // Ends this pass's group routine before the next pass starts its own run.
        spawner->stopRoutine(spawner->logMovementRoutine);
    }
    EXPECT_EQ(runsStarted, 2);
}

TEST_F(LogSpawnerTest, TheScoreboardThenTheWarningThenTheFirstLog) {
    groups.push_back(handMadeGroup(rand, 2.5f, true));
    startRun();
    // The scoreboard is shown inside startRun itself, before a single step. The warning needs the
    // clock to move.
    EXPECT_EQ(log, (std::vector<std::string>{"scoreboard"}));
    const double started = engine().clock().time();
    runUntilLaunches(1);
    EXPECT_EQ(log, (std::vector<std::string>{"scoreboard", "warning Left"}));
    // Half the start delay, then the full start delay (no rating pause yet).
    EXPECT_NEAR(launches[0].time - started, 0.45, 2 * FRAME);
    // With a log in flight the grace for misses is over. The flag is what forgives a strike that
    // finds nothing.
    EXPECT_FALSE(spawner->discountGameOver);
    EXPECT_EQ(spawner->CenterLogCounter, 0);
    ASSERT_TRUE(spawner->CurrentLogGroup.has_value());
}

TEST_F(LogSpawnerTest, TheNextGroupWaitsForTheLastLogAndAfterARatingForTheExtraDelay) {
    groups.push_back(handMadeGroup(rand, 2.0f));
    groups.push_back(handMadeGroup(rand, 2.0f));
    startRun();
    runUntilLaunches(3);
    // Three seconds without a second request show that the hand-over hangs on WaitForLastLog and
    // not on time alone.
    stepSeconds(3.0);
    EXPECT_EQ(asked.size(), 1u);
    // The last log was chopped and a rating shown: the next group starts after its extra pause.
    spawner->ExtraDelay = 0.7f;
    spawner->WaitForLastLog = false;
    const double released = engine().clock().time();
    log.clear();
    step();
    // The group is requested within a frame of the release. The extra delay runs after the
    // request, which is why log stays empty here.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_TRUE(log.empty());
    while (log.empty())
        step();
    EXPECT_NEAR(engine().clock().time() - released, 0.7, 2 * FRAME);
    // The delay is spent on one hand-over and reset, so it does not carry over to the following
    // group.
    EXPECT_FLOAT_EQ(spawner->ExtraDelay, 0.0f);
}

TEST_F(LogSpawnerTest, AModeChangeForgivesMissesAndPausesBeforeTheNextGroup) {
    groups.push_back(handMadeGroup(rand, 3.0f));
    startRun();
    runUntilLaunches(3);
    controller->Multiplier = 2; // the group's last chop raised the mode
    // Changing the multiplier does not request a group by itself.
    EXPECT_EQ(asked, (std::vector<int>{1}));
    stepSeconds(0.6);
    EXPECT_TRUE(spawner->discountGameOver);
    spawner->WaitForLastLog = false;
    stepSeconds(0.5);
    // Unlike the delay after a rating, this pause comes before the request, so the count is still
    // 1.
    EXPECT_EQ(asked.size(), 1u); // still in the 1.5 s pause
    stepSeconds(1.0);
    // The multiplier is passed when the request is made, so the new mode's 2 follows the first
    // group's 1.
    EXPECT_EQ(asked, (std::vector<int>{1, 2}));
}

TEST_F(LogSpawnerTest, ATapDuringASwingDoesNothingAndTheStrikeFreesTheNext) {
    underAxe = {{1, 1}};
    startRun();
    EventsController::TriggerOnEmptySpaceClick();
    // The first swing has not struck yet, so this tap is dropped and swings stays at 1.
    EventsController::TriggerOnEmptySpaceClick();
    EXPECT_EQ(swings, 1);
    int hits = 0;
    auto s = EventsController::OnAxeHit.subscribe([&](engine::physics::ColliderId) { ++hits; });
    // Stands in for the swing's strike. The probe finds the one collider in underAxe, so OnAxeHit
    // fires once, and the next tap may swing again.
    EventsController::TriggerOnPlayerProperHit();
    EXPECT_EQ(hits, 1);
    EventsController::TriggerOnEmptySpaceClick();
    EXPECT_EQ(swings, 2);
}

TEST_F(LogSpawnerTest, TapsBetweenRunsAreIgnored) {
    // The constructor only builds and steps the scene. Without startRun a tap must not raise
    // OnPlayerHitStart.
    EventsController::TriggerOnEmptySpaceClick();
    EXPECT_EQ(swings, 0);
}

TEST_F(LogSpawnerTest, AMissAndAPassInTheSameMomentEndTheRunOnce) {
    groups.push_back(handMadeGroup(rand, 2.0f));
    startRun();
    runUntilLaunches(1);
    log.clear();
    EventsController::TriggerOnEmptySpaceClick();
    EventsController::TriggerOnPlayerProperHit(); // nothing under the axe: a miss
    EventsController::TriggerOnPassiveGameOver(); // and a log got past the player
    // Three entries and no more: had the passed log ended the run again, a second "pre game over"
    // would follow.
    EXPECT_EQ(log, (std::vector<std::string>{"pre game over MISSED", "miss sound", "game over"}));
    EXPECT_TRUE(stats.isGameOver);
    // The first of the group's three logs is out. The other two must not launch during the wait
    // below.
    const auto launched = launches.size();
    stepSeconds(1.1);
    EXPECT_EQ(runsEnded, 1);
    EXPECT_EQ(launches.size(), launched); // the group routine stopped
    ASSERT_TRUE(pendingResult);
    // Raised from 1 so that the reset to 1 by the result can be seen.
    controller->Multiplier = 3;
    pendingResult(result(5, false));
    // No ad was played, so the score screen opens inside the callback, without a step.
    EXPECT_EQ(screens, (std::vector<std::string>{"score 5"}));
    EXPECT_EQ(controller->Multiplier, 1);
    // Nothing more: a later pass or strike changes nothing.
    EventsController::TriggerOnPassiveGameOver();
    stepSeconds(2.0);
    EXPECT_EQ(runsEnded, 1);
}

TEST_F(LogSpawnerTest, AfterAnAdTheScreenWaitsAndARatingOpensTheReview) {
    groups.push_back(handMadeGroup(rand, 2.0f));
    startRun();
    runUntilLaunches(1);
    EventsController::TriggerOnPassiveGameOver();
    stepSeconds(1.1);
    ASSERT_TRUE(pendingResult);
    // Here playedAd is true, so neither callback opens its screen at once. The rating arrives
    // second but its review comes first: it is open after 0.55 s, and the score follows within
    // another 0.5 s.
    pendingResult(result(7, true));
    pendingRate(std::any{});
    EXPECT_TRUE(screens.empty());
    stepSeconds(0.55);
    EXPECT_EQ(screens, (std::vector<std::string>{"review"}));
    stepSeconds(0.5);
    EXPECT_EQ(screens, (std::vector<std::string>{"review", "score 7"}));
}

TEST_F(LogSpawnerTest, AStruckBarrelLosesWithFailed) {
    groups.push_back(handMadeGroup(rand, 2.0f));
    startRun();
    runUntilLaunches(1);
    log.clear();
    // This flag turns the loss message from MISSED to FAILED. The path through a passed log plays
    // neither of the two sounds, so log holds two entries.
    stats.isGameOverFromTNT = true;
    EventsController::TriggerOnPassiveGameOver();
    EXPECT_EQ(log, (std::vector<std::string>{"pre game over FAILED", "game over"}));
}

TEST_F(LogSpawnerTest, MissesAreForgivenBeforeTheFirstLogAndAfterARating) {
    startRun();
    // underAxe is empty, so after the first launch this same strike would lose the run.
    EventsController::TriggerOnPlayerProperHit(); // the group has not launched yet
    EXPECT_FALSE(stats.isGameOver);
    runUntilLaunches(1);
    // The end of a group with a rating brings the grace back, so the strike that follows is
    // forgiven although a log has already launched.
    EventsController::TriggerOnLogGroupEnd(LogDirection::Left, 3);
    EventsController::TriggerOnPlayerProperHit();
    EXPECT_FALSE(stats.isGameOver);
}

TEST_F(LogSpawnerTest, WarmingThePoolTakesTenOfEachTemplateOnceAndGivesThemBack) {
    EventsController::TriggerChacheLogs();
    // The objects are taken while the event is handled, so they count as active before a step has
    // run.
    EXPECT_EQ(QMK::PoolManager::GetActivePoolSize("Log_3"), LogSpawner::CACHED_LOGS_PER_TEMPLATE);
    // Two frames are enough for the objects to return to the pool, which leaves them inactive and
    // ready for launches.
    step(2);
    for (const auto& t : spawner->logs) {
        EXPECT_EQ(QMK::PoolManager::GetInactivePoolSize(t.name), LogSpawner::CACHED_LOGS_PER_TEMPLATE) << t.name;
        EXPECT_EQ(QMK::PoolManager::GetActivePoolSize(t.name), 0) << t.name;
    }
    EventsController::TriggerChacheLogs(); // used once: dropped
    // A second warming would show up here at once, as the first one did above.
    EXPECT_EQ(QMK::PoolManager::GetActivePoolSize("Log_3"), 0);
}

TEST_F(LogSpawnerTest, WithoutAReadyCoreThereIsNoInstance) {
    world().services().get<CoreLink>().coreInited = [] { return false; };
    // The instance is settled while the component is added. With the core not ready, the earlier
    // spawner stays the instance.
    auto& other = world().createObject("Late spawner").addComponent<LogSpawner>();
    EXPECT_EQ(LogSpawner::Instance(), spawner);
    world().services().get<CoreLink>().coreInited = [] { return true; };
    auto& newer = world().createObject("Newer spawner").addComponent<LogSpawner>();
    EXPECT_EQ(LogSpawner::Instance(), &newer);
    // The newcomer takes over and the earlier spawner is marked for destruction without waiting
    // for a step.
    EXPECT_TRUE(spawner->isDestroying());
    (void)other;
}

} // namespace
} // namespace grove::test
