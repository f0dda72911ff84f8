/*
 * Runs the Player component on a skeleton loaded from text and checks when its swing strikes, how
 * it freezes at a loss and how it returns to idle. A tap enters through
 * Player::TriggerOnPlayerHitEvent, the animation's events come back out as OnPlayerProperHit and
 * OnPlayerLateHit, and the fixture notes the clock time of each. At speed 1 the swing's marks lie
 * at 0.4 s for the strike, 0.6 s for the late mark and 0.8 s for the freeze pose, and the waits in
 * the tests are chosen around them.
 */
#include "ChopperSkeleton.h"
#include "SceneTestSupport.h"

#include "scene/AxeController.h"
#include "scene/EventsController.h"
#include "scene/Player.h"
#include "scene/PlayerStats.h"
#include "scene/SkeletonView.h"

#include "engine/skeleton/SkeletonLoader.h"

#include <cmath>
#include <vector>

namespace grove::test {
namespace {

class PlayerTest : public SceneTest {
protected:
    PlayerTest() {
        auto& object = world().createObject("Chopper");
        view = &object.addComponent<SkeletonInstance>(engine::skeleton::SkeletonLoader::loadText(kChopper));
        player = &object.addComponent<Player>();
        stats.isGameOver = false; // a run is on
        player->playerStats = &stats;
        // The cast makes the handle one to the SkeletonView base that Player works with, while
        // view keeps the concrete type for the checks.
        player->skeletonAnimation = engine::handleOf(static_cast<SkeletonView&>(*view));
        // These names have to match the animations and events in kChopper, or the swing and its
        // marks are not found.
        player->idleAnimationKey = "idle";
        player->idleAnimation2Key = "idle2";
        player->hitAnimationKey = "swing";
        player->hitStartEvent = "hit";
        player->lateHitEvent = "late";
        player->hitDieEvent = "die";
        player->InitPlayerSkeleton();
        strikes = EventsController::OnPlayerProperHit.subscribe([this] { strikeTimes.push_back(now()); });
        lates = EventsController::OnPlayerLateHit.subscribe([this] { lateTimes.push_back(now()); });
        step();
    }
    double now() { return engine().clock().time(); }
    engine::skeleton::AnimationState& state() { return *view->animationState(); }
    // Looks the entry up afresh on each call, because a new swing or the return to idle puts
    // another one on the track. Something must be playing there.
    const engine::skeleton::TrackEntry& current() { return *state().entry(state().current(Player::SWING_TRACK)); }

    PlayerStats stats;
    SkeletonInstance* view = nullptr;
    Player* player = nullptr;
    std::vector<double> strikeTimes, lateTimes;
    engine::Subscription strikes, lates;
};

constexpr double FRAME = 1.0 / 60.0;

TEST_F(PlayerTest, TheStrikeComesAtTheSwingsEventAtTheGroupsPace) {
    for (float pace : {1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE(pace);
        strikeTimes.clear();
        stats.playerTimeScale = pace;
        const double tapped = now();
        Player::TriggerOnPlayerHitEvent();
        // Long enough for the slowest pass: at pace 0.5 the strike comes after 0.4 / 0.5 = 0.8 s
        // and the rest of the swing is stretched likewise.
        stepSeconds(2.5);
        ASSERT_EQ(strikeTimes.size(), 1u);
        EXPECT_NEAR(strikeTimes[0] - tapped, 0.4 / pace, FRAME + 1e-6);
        // The swing over, the character idles again at the default speed.
        EXPECT_TRUE(current().animation()->name == "idle" || current().animation()->name == "idle2");
        EXPECT_TRUE(current().loop);
        EXPECT_FLOAT_EQ(state().timeScale, stats.defaultPlayerTimeScale);
    }
}

TEST_F(PlayerTest, ATapAfterTheStrikeRestartsTheSwingAndSilencesTheOldOne) {
    Player::TriggerOnPlayerHitEvent();
    // Between the strike at 0.4 and the late mark at 0.6, so the second tap cuts the first swing
    // off with one mark still ahead.
    stepSeconds(0.45);
    ASSERT_EQ(strikeTimes.size(), 1u);
    const double retapped = now();
    Player::TriggerOnPlayerHitEvent();
    stepSeconds(1.5);
    // Only the new swing's strike and late mark: the first swing's late mark at 0.6 never came.
    ASSERT_EQ(strikeTimes.size(), 2u);
    EXPECT_NEAR(strikeTimes[1] - retapped, 0.4, FRAME + 1e-6);
    ASSERT_EQ(lateTimes.size(), 1u);
    EXPECT_NEAR(lateTimes[0] - retapped, 0.6, FRAME + 1e-6);
}

TEST_F(PlayerTest, AtTheLossTheSwingSettlesOnItsFreezePose) {
    stats.isGameOver = false;
    Player::TriggerOnPlayerHitEvent();
    stepSeconds(0.45);
    // Set before the event so that its handlers already see a lost run.
    stats.isGameOver = true;
    EventsController::TriggerOnPreGameOverEvent();
    EXPECT_FLOAT_EQ(state().timeScale, Player::GAME_OVER_TIME_SCALE);
    // The track has about 0.35 s left to the pose at 0.8. It is covered at the reduced speed, then
    // the time scale drops to 0.
    stepSeconds(1.0);
    EXPECT_FLOAT_EQ(state().timeScale, 0.0f);
    EXPECT_FALSE(player->moveToStopFrame);
    EXPECT_FLOAT_EQ(current().trackTime(), 0.8f);
    EXPECT_EQ(current().animation()->name, "swing");

    // Already past the pose: it is moved back to it.
    player->moveToStopFrame = true;
    state().setTrackTime(state().current(Player::SWING_TRACK), 0.95f);
    step();
    // One frame is not enough to get back from 0.95 to 0.8: the track returns over several frames,
    // and the flag stays set until it arrives.
    EXPECT_TRUE(player->moveToStopFrame);
    EXPECT_LT(current().trackTime(), 0.95f);
    step(20);
    EXPECT_FALSE(player->moveToStopFrame);
    EXPECT_FLOAT_EQ(current().trackTime(), 0.8f);

    // The next run restores the speed and fades the character in.
    EventsController::TriggerOnGameStart();
    EXPECT_FLOAT_EQ(state().timeScale, stats.defaultPlayerTimeScale);
    step();
    EXPECT_GT(view->skeleton()->alpha, 0.0f);
    stepSeconds(1.0);
    EXPECT_FLOAT_EQ(view->skeleton()->alpha, 1.0f);
}

TEST_F(PlayerTest, ASwingWithoutAFreezeEventKeepsThePreviousFreezeTime) {
    Player::TriggerOnPlayerHitEvent();
    // The freeze time is looked up as the swing starts, so it is known before a frame has played.
    EXPECT_FLOAT_EQ(player->deathEndTime, 0.8f);
    player->hitAnimationKey = "swing_plain";
    Player::TriggerOnPlayerHitEvent();
    EXPECT_FLOAT_EQ(player->deathEndTime, 0.8f);
}

TEST_F(PlayerTest, TheStrikeTurnsDepthReorderingOnFor15FramesAfterTheFreezeMark) {
    Player::TriggerOnPlayerHitEvent();
    stepSeconds(0.45);
    EXPECT_TRUE(view->skeleton()->depthReorder);
    // About 0.85 s into the swing, some three frames past the mark, so the countdown has begun but
    // not run out.
    stepSeconds(0.4); // past the freeze mark at 0.8 with the run on
    EXPECT_TRUE(view->skeleton()->depthReorder);
    step(Player::RESET_Z_FRAMES + 1);
    EXPECT_FALSE(view->skeleton()->depthReorder);
}

TEST_F(PlayerTest, ADisabledPlayerIgnoresTapsAndFallsBackToTheDefaultSpeed) {
    EventsController::TriggerOnPreGameOverEvent();
    player->setEnabled(false);
    // The speed changes inside setEnabled, without a step.
    EXPECT_FLOAT_EQ(state().timeScale, stats.defaultPlayerTimeScale);
    Player::TriggerOnPlayerHitEvent();
    // Well past the 0.4 s at which a swing would have struck.
    stepSeconds(1.0);
    EXPECT_TRUE(strikeTimes.empty());
}

TEST_F(PlayerTest, AModeSwitchReturnsTheCharacterToIdle) {
    Player::TriggerOnPlayerHitEvent();
    // The strike is still 0.3 s away, so the mode switch has to cancel it. A swing left running
    // would strike during the next second.
    stepSeconds(0.1);
    player->OnRageModeChange();
    stepSeconds(1.0);
    EXPECT_TRUE(strikeTimes.empty());
    EXPECT_TRUE(current().loop);
}

TEST_F(PlayerTest, ARequestedTimeScaleRampsBackUpToOne) {
    EventsController::TriggerOnPlayerChangeTimeScale(0.2f);
    EXPECT_FLOAT_EQ(state().timeScale, 0.2f);
    // Part of the way up: the requested scale applies at once, but the climb back takes more than
    // one frame and is over by 1.5 s.
    stepSeconds(0.5);
    EXPECT_GT(state().timeScale, 0.2f);
    stepSeconds(1.0);
    EXPECT_FLOAT_EQ(state().timeScale, 1.0f);
    EXPECT_FALSE(player->slowIncrease);
}

TEST(ChopTimingTest, TheCentreWindowIncludesItsBounds) {
    // The window reaches 0.3 to either side of the axe, not of the origin: with the axe at 0.5,
    // logs at 0.2 and 0.8 are central and one at 0.81 is not.
    const struct {
        float log, axe;
        bool central;
    } cases[] = {
        {0.0f, 0.0f, true}, {0.3f, 0.0f, true}, {-0.3f, 0.0f, true},  {0.30001f, 0.0f, false}, {-0.30001f, 0.0f, false},
        {0.8f, 0.5f, true}, {0.2f, 0.5f, true}, {0.81f, 0.5f, false}, {-1.5f, 0.5f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AxeController::IsCentralHit(c.log, c.axe), c.central) << c.log << " vs axe " << c.axe;
}

} // namespace
} // namespace grove::test
