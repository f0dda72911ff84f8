/*
 * Follows a key press through the assembled scene to the axe probe, with the core's calls and the
 * physics query stubbed. The axe probe's answer hangs on logUnderAxe, so the one test can play a
 * hit, then a miss that loses the run, then a press that must do nothing. The spawner and the
 * Player share one PlayerStats, through which the group's pace reaches the swing and the loss
 * reaches both. Time moves only when the engine is stepped.
 */
#include "ChopperSkeleton.h"
#include "NotedFlight.h"
#include "SceneTestSupport.h"

#include "scene/AxeController.h"
#include "scene/CameraView.h"
#include "scene/EmptySpaceClick.h"
#include "scene/EventsController.h"
#include "scene/GameController.h"
#include "scene/LogSpawner.h"
#include "scene/Player.h"
#include "scene/PlayerStats.h"
#include "scene/SkeletonView.h"

#include "engine/skeleton/SkeletonLoader.h"
#include "game/GenChar1.h"

#include <SDL2/SDL.h>

namespace grove::test {
namespace {

SDL_Event space(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    // Space is identified by its scancode; no key symbol is filled in.
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    return e;
}

// The whole press-to-strike path: an injected key press, the empty-space area, the spawner, the chopper's
// swing and its strike event, the axe probe.
class ScenePathTest : public SceneTest {
protected:
    ScenePathTest() {
        NotedFlight::launches = &launches;
        auto& services = world().services();
        services.get<CoreLink>().coreInited = [] { return true; };
        services.get<CoreLink>().getNewLogGroup = [this](int m) {
            return generator.generateGroup(m, Character::Character1);
        };
        // Notes where the spawner probes, checks the radius, and reports one collider or none
        // depending on logUnderAxe.
        services.get<PhysicsProbe>().overlapSphere = [this](glm::vec3 at, float radius, std::uint32_t, auto& out) {
            probes.push_back(at);
            EXPECT_FLOAT_EQ(radius, LogSpawner::AXE_PROBE_RADIUS);
            out = logUnderAxe ? std::vector<engine::physics::ColliderId>{{4, 1}}
                              : std::vector<engine::physics::ColliderId>{};
        };
        auto& w = world();
        w.createObject("Main Camera").addComponent<CameraDescription>();
        controller = &w.createObject("GameController").addComponent<GameController>();
        auto& axe = w.createObject("Axe").addComponent<AxeController>();
        // Away from the origin, so the check on the probe's x can tell the axe's position from a
        // default one.
        axe.transform().setPosition({0.4f, -5.0f, -1.0f});
        auto& spawner = w.createObject("LogSpawner").addComponent<LogSpawner>();
        spawner.playerStats = &stats;
        spawner.axeObj = engine::handleOf(axe);
        spawner.logs = notedLogTemplates();
        auto& chopper = w.createObject("Chopper");
        view = &chopper.addComponent<SkeletonInstance>(engine::skeleton::SkeletonLoader::loadText(kChopper));
        auto& player = chopper.addComponent<Player>();
        player.playerStats = &stats;
        player.skeletonAnimation = engine::handleOf(static_cast<SkeletonView&>(*view));
        player.idleAnimationKey = "idle";
        player.idleAnimation2Key = "idle2";
        player.hitAnimationKey = "swing";
        player.hitStartEvent = "hit";
        player.lateHitEvent = "late";
        player.hitDieEvent = "die";
        player.InitPlayerSkeleton();
        w.createObject("Empty space").addComponent<EmptySpaceClick>();
        axeHits = EventsController::OnAxeHit.subscribe([this](engine::physics::ColliderId) { ++hits; });
        lost = EventsController::OnPreGameOver.subscribe([this](const std::string& m) { losses.push_back(m); });
        step();
    }
    // Clears the static pointer before launches is destroyed, so that a later flight cannot write
    // to it.
    ~ScenePathTest() override { NotedFlight::launches = nullptr; }

    // The press is handled in the step made here. The release is only queued and arrives with the
    // caller's next step, so two presses need a step between them.
    void press() {
        engine().pushEvent(space(true));
        step();
        engine().pushEvent(space(false));
    }

    GenChar1 generator{MersenneTwister(5)};
    PlayerStats stats;
    std::vector<Launch> launches;
    std::vector<glm::vec3> probes;
    std::vector<std::string> losses;
    bool logUnderAxe = true;
    int hits = 0;
    GameController* controller = nullptr;
    SkeletonInstance* view = nullptr;
    engine::Subscription axeHits, lost;
};

TEST_F(ScenePathTest, APressSwingsAndTheSwingStrikesAtTheAxe) {
    controller->OnGameStart();
    // Once a log is out, misses are no longer forgiven, which the second half of the test relies
    // on.
    while (launches.empty())
        step();
    const double pressed = engine().clock().time();
    press();
    // Gives up after 2 s of engine time, so a strike that does not come fails the assertion below
    // and does not hang.
    while (hits == 0 && engine().clock().time() < pressed + 2.0)
        step();
    ASSERT_EQ(hits, 1);
    // The swing plays at the group's character pace and strikes at its event.
    EXPECT_NEAR(engine().clock().time() - pressed, 0.4 / stats.playerTimeScale, 2.0 / 60.0);
    // One swing makes one probe, taken at the strike and not at the press.
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_FLOAT_EQ(probes[0].x, 0.4f);
    EXPECT_TRUE(losses.empty());

    // The next swing finds nothing: the run is lost and the chopper settles on its freeze pose.
    logUnderAxe = false;
    // The strike has already freed the next swing, so this press is accepted even if the first
    // animation is still playing.
    stepSeconds(0.2);
    press();
    // Covers the swing up to its strike, the loss, and the slowed run to the freeze pose.
    stepSeconds(3.0);
    EXPECT_EQ(losses, (std::vector<std::string>{"MISSED"}));
    EXPECT_TRUE(stats.isGameOver);
    auto& state = *view->animationState();
    // Speed 0 at track time 0.8 means the chopper rests on the swing's freeze mark and has not
    // gone back to idle.
    EXPECT_FLOAT_EQ(state.timeScale, 0.0f);
    EXPECT_FLOAT_EQ(state.entry(state.current(Player::SWING_TRACK))->trackTime(), 0.8f);

    // Presses after the loss change nothing.
    press();
    stepSeconds(1.0);
    // One probe for the hit and one for the miss. The third press adds none, so it did not lead to
    // a strike.
    EXPECT_EQ(probes.size(), 2u);
}

} // namespace
} // namespace grove::test
