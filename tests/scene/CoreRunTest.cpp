#include "NotedFlight.h"

#include "../game/CoreFixture.h"

#include "scene/AxeController.h"
#include "scene/CameraView.h"
#include "scene/CoreLinks.h"
#include "scene/EventsController.h"
#include "scene/GameController.h"
#include "scene/LogSpawner.h"
#include "scene/PlayerStats.h"

#include "engine/app/Engine.h"

#include <memory>
#include <optional>

namespace grove::test {
namespace {

// The gameplay scene on the real game core (simulator bridge, stores in a temporary directory).
class CoreRunTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        NotedFlight::launches = &launches;
        init();
        linkGameplayToCore(core(), engine->world().services().get<CoreLink>());
        engine->world().services().get<ScreensLink>().openGameOverScreen = [this](GameEndedResult r) {
            shown = std::move(r);
        };
        auto& world = engine->world();
        world.createObject("Main Camera").addComponent<CameraDescription>();
        controller = &world.createObject("GameController").addComponent<GameController>();
        auto& axe = world.createObject("Axe").addComponent<AxeController>();
        spawner = &world.createObject("LogSpawner").addComponent<LogSpawner>();
        spawner->playerStats = &stats;
        spawner->axeObj = engine::handleOf(axe);
        spawner->logs = notedLogTemplates();
        engine->step();
    }
    void TearDown() override {
        NotedFlight::launches = nullptr;
        // The core's driver lives in the engine's world: let the core finish before the world goes.
        CoreFixture::TearDown();
        engine.reset();
    }
    void frames(double seconds) {
        const double until = engine->clock().time() + seconds;
        while (engine->clock().time() < until)
            engine->step();
    }

    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
    PlayerStats stats;
    std::vector<Launch> launches;
    std::optional<GameEndedResult> shown;
    GameController* controller = nullptr;
    LogSpawner* spawner = nullptr;
};

TEST_F(CoreRunTest, ARunFromPlayToTheGameOverScreen) {
    ASSERT_EQ(GameController::Instance(), controller);
    ASSERT_EQ(LogSpawner::Instance(), spawner);
    controller->OnGameStart();
    EXPECT_TRUE(core().isGamePlaying());
    frames(2.0);
    ASSERT_FALSE(launches.empty());
    // The first group of a run opens with an empty beat, then launches the core's logs.
    EXPECT_NE(launches[0].type, LogType::Empty);

    // Two chops score through the core, then a swing at empty air loses the run.
    engine->world().services().get<CoreLink>().onLogHit(true);
    engine->world().services().get<CoreLink>().onLogHit(false);
    const int score = core().getCurrentScore();
    EXPECT_GT(score, 0);
    EventsController::TriggerOnPlayerProperHit();
    EXPECT_TRUE(stats.isGameOver);
    frames(1.2);
    settle();
    frames(1.2);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->score, score);
    EXPECT_FALSE(core().isGamePlaying());
    EXPECT_FALSE(controller->isGameSessionActive);
}

TEST_F(CoreRunTest, TheStoredCharacterComesFromTheCore) {
    core().setCurrentCharacter(Character::Character4);
    EXPECT_EQ(engine->world().services().get<CoreLink>().getCurrentCharacter(), Character::Character4);
    EXPECT_EQ(engine->world().services().get<CoreLink>().useChineseCharacterData(), core().isChineseVersion());
}

} // namespace
} // namespace grove::test
