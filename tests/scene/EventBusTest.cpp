/*
 * Checks the static event bus and the GameController that listens and raises on it. The bus tests
 * cover who is called when subscriptions change during a raise, and when followers are disabled or
 * destroyed. The controller tests raise events or call the controller directly, then look at its
 * multiplier, its session flag and the callbacks it makes through the service links. The bus is
 * static, so a subscription belongs to whoever holds it and ends when it is reset or cleared.
 */
#include "SceneTestSupport.h"

#include "scene/EventFollowings.h"
#include "scene/EventsController.h"
#include "scene/GameController.h"

#include "engine/core/Behaviour.h"

#include <optional>
#include <string>
#include <vector>

namespace grove::test {
namespace {

// Follows two bus events while enabled, as every scene follower does.
class Follower : public engine::Behaviour {
public:
    // Null until the test sets it, which must happen before the first event is raised. The
    // callbacks read it at call time, so subscribing earlier does no harm.
    std::vector<std::string>* log = nullptr;

protected:
    void onEnable() override {
        followings_.follow(*this, EventsController::OnGameStart, [this] { log->push_back("start"); });
        followings_.follow(*this, EventsController::OnLogHit,
                           [this](LogDirection d, int score) { log->push_back(toString(d) + std::to_string(score)); });
    }
    // Without this, disabling would not silence the follower, and enabling it again would
    // subscribe it twice.
    void onDisable() override { followings_.clear(); }

private:
    EventFollowings followings_;
};

using EventBusTest = SceneTest;

TEST_F(EventBusTest, RaisingWithoutListenersDoesNothing) {
    EXPECT_EQ(EventsController::OnPassiveGameOver.listenerCount(), 0u);
    EventsController::TriggerOnPassiveGameOver();
    EventsController::TriggerOnPreGameOverEvent();
}

TEST_F(EventBusTest, ListenersChangedDuringARaiseFollowTheSnapshot) {
    std::vector<std::string> log;
    // Both handles are declared before `first`, whose callback refers to them, so they outlive it.
    engine::Subscription late;
    engine::Subscription second;
    auto first = EventsController::OnPointsChange.subscribe([&] {
        log.push_back("first");
        // Added now: first called by the next raise. Removed now: not called later in this one.
        late = EventsController::OnPointsChange.subscribe([&] { log.push_back("late"); });
        second.reset();
    });
    second = EventsController::OnPointsChange.subscribe([&] { log.push_back("second"); });
    EventsController::TriggerOnPointsChange();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    // Left subscribed, `first` would run again in the next raise, log itself and replace `late`.
    // With `second` already removed, only `late` remains.
    first.reset();
    EventsController::TriggerOnPointsChange();
    EXPECT_EQ(log, (std::vector<std::string>{"late"}));
}

TEST_F(EventBusTest, PreGameOverCarriesMissedUnlessTold) {
    std::vector<std::string> messages;
    auto s = EventsController::OnPreGameOver.subscribe([&](const std::string& m) { messages.push_back(m); });
    // Called without a message, the trigger sends "MISSED"; the TNT constant reads "FAILED".
    EventsController::TriggerOnPreGameOverEvent();
    EventsController::TriggerOnPreGameOverEvent(EventsController::TNT_GAME_OVER_MESSAGE);
    EXPECT_EQ(messages, (std::vector<std::string>{"MISSED", "FAILED"}));
}

TEST_F(EventBusTest, FollowersAreCalledOnlyWhileEnabledAndNeverOnceDestroyed) {
    std::vector<std::string> log;
    auto& object = world().createObject("follower");
    auto& follower = object.addComponent<Follower>();
    follower.log = &log;

    EventsController::TriggerOnGameStart();
    EventsController::TriggerOnLogHit(LogDirection::Right, 7);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "Right7"}));

    log.clear();
    object.setActive(false);
    EventsController::TriggerOnGameStart();
    EXPECT_TRUE(log.empty());
    // A single "start" after re-enabling shows that the old subscription was really dropped.
    object.setActive(true);
    EventsController::TriggerOnGameStart();
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));

    // Between the destroy request and the end of the frame the follower is still subscribed but dead.
    log.clear();
    world().destroy(object);
    EventsController::TriggerOnGameStart();
    EXPECT_TRUE(log.empty());
    // Finishing the frame completes the destruction, and only then do both listener counts fall to
    // 0.
    step();
    EXPECT_EQ(EventsController::OnGameStart.listenerCount(), 0u);
    EXPECT_EQ(EventsController::OnLogHit.listenerCount(), 0u);
}

class GameControllerTest : public SceneTest {
protected:
    GameController& makeController() {
        // Must be set before the component is added: a controller that finds the core
        // uninitialised does not become the instance.
        world().services().get<CoreLink>().coreInited = [] { return true; };
        return world().createObject("GameController").addComponent<GameController>();
    }
};

TEST_F(GameControllerTest, RunStartResetsThenRaisesStartBeforePoints) {
    std::vector<std::string> log;
    world().services().get<CoreLink>().showBanner = [&](bool show) {
        log.push_back(show ? "banner on" : "banner off");
    };
    auto& gc = makeController();
    auto a = EventsController::OnGameStart.subscribe([&] { log.push_back("OnGameStart"); });
    auto b = EventsController::OnPointsChange.subscribe([&] { log.push_back("OnPointsChange"); });
    // A value other than 1, so that the reset at the start of a run can be seen.
    gc.Multiplier = 3;
    gc.OnGameStart();
    EXPECT_EQ(log, (std::vector<std::string>{"OnGameStart", "OnPointsChange", "banner off"}));
    EXPECT_EQ(gc.Multiplier, 1);
    EXPECT_TRUE(gc.isGameSessionActive);
    EXPECT_EQ(GameController::Instance(), &gc);
}

TEST_F(GameControllerTest, BonusHitSetsTheMultiplierWhileEnabled) {
    auto& gc = makeController();
    EventsController::TriggerOnTNTBonusHit(3);
    EXPECT_EQ(gc.Multiplier, 3);
    gc.setEnabled(false);
    // The disabled controller must ignore this 2 and keep the 3 from before.
    EventsController::TriggerOnTNTBonusHit(2);
    EXPECT_EQ(gc.Multiplier, 3);
}

TEST_F(GameControllerTest, GameOverOpensTheScreenWithTheResult) {
    std::optional<GameEndedResult> shown;
    world().services().get<ScreensLink>().openGameOverScreen = [&](GameEndedResult r) { shown = std::move(r); };
    auto& gc = makeController();
    gc.OnGameStart();
    // Raises the multiplier to 2 so that the game over has something to put back to 1.
    EventsController::TriggerOnTNTBonusHit(2);
    // The 12 is the score and the second flag the new highscore; both must reach the screen
    // callback unchanged.
    gc.OnGameOver(GameEndedResult(false, true, 12, 30, Character::None));
    EXPECT_EQ(gc.Multiplier, 1);
    EXPECT_FALSE(gc.isGameSessionActive);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->score, 12);
    EXPECT_TRUE(shown->hasNewHighscore);
}

TEST_F(GameControllerTest, ScreenManagerConfirmationReachesTheTransitioner) {
    int confirmed = 0;
    world().services().get<ScreensLink>().confirmSceneReady = [&] { ++confirmed; };
    makeController();
    EventsController::TriggerOnScreenManagerInitialConfig();
    EXPECT_EQ(confirmed, 1);
}

// With the core not initialised, the controller does not register itself and asks for the start-up
// scene instead. The scene is built once, and the check follows a frame because the switch need
// not happen inside addComponent.
TEST_F(GameControllerTest, UninitialisedCoreFallsBackToTheStartUpScene) {
    int built = 0;
    engine().scenes().registerScene(GameController::INITIAL_SCENE, [&](engine::World&) { ++built; });
    world().services().get<CoreLink>().coreInited = [] { return false; };
    world().createObject("GameController").addComponent<GameController>();
    EXPECT_EQ(GameController::Instance(), nullptr);
    step();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(engine().scenes().activeSceneName(), GameController::INITIAL_SCENE);
}

TEST_F(GameControllerTest, InstanceIsForgottenWhenDestroyed) {
    auto& gc = makeController();
    // Destruction completes at the end of the frame, so the step is needed before looking, and
    // `gc` must not be used after it.
    world().destroy(gc.gameObject());
    step();
    EXPECT_EQ(GameController::Instance(), nullptr);
}

} // namespace
} // namespace grove::test
