#include "ChopperSkeleton.h"
#include "SceneTestSupport.h"

#include "scene/AxeController.h"
#include "scene/CharacterManager.h"
#include "scene/CharactersController.h"
#include "scene/EventsController.h"
#include "scene/Player.h"
#include "scene/SkeletonView.h"

#include "engine/skeleton/SkeletonLoader.h"

#include <functional>
#include <string>
#include <vector>

namespace grove::test {
namespace {

// A figure template: a chopper named `name` with its Player.
engine::Prefab figure(const std::string& name) {
    return {name, [](engine::GameObject& o) {
                auto& view = o.addComponent<SkeletonInstance>(engine::skeleton::SkeletonLoader::loadText(kChopper));
                auto& p = o.addComponent<Player>();
                p.skeletonAnimation = engine::handleOf(static_cast<SkeletonView&>(view));
                p.idleAnimationKey = "idle";
                p.idleAnimation2Key = "idle2";
                p.hitAnimationKey = "swing";
            }};
}

class CharacterTest : public SceneTest {
protected:
    CharacterTest() {
        auto& links = GameplayLinks::current();
        links.getCurrentCharacter = [] { return Character::Character2; };
        links.useChineseCharacterData = [this] { return chinese; };
        links.loadCharacterConfiguration = [this](const std::string& key, auto done) {
            requested.push_back(key);
            pending.push_back([key, done = std::move(done)] {
                auto data = std::make_unique<CharacterConfigurationData>();
                data->characterSpineObj = figure(key + " normal");
                data->characterRageSpineObj = figure(key + " rage");
                data->characterAxeOffset = static_cast<float>(key.size());
                done(std::move(data));
            });
        };
        cache = EventsController::ChacheLogs.subscribe([this] { announced.push_back("ChacheLogs"); });
        change = EventsController::OnChangeCharacter.subscribe(
            [this](Character c) { announced.push_back("OnChangeCharacter " + toString(c)); });
    }
    CharacterManager& makeManager() {
        auto& m = world().createObject("CharacterManager").addComponent<CharacterManager>();
        m.defaultCharacterData = {{Character::Character1, "c1"},
                                  {Character::Character2, "c2"},
                                  {Character::Character2, "c2 again"},
                                  {Character::None, "nobody"}};
        m.cheneseCharacterData = {{Character::Character2, "c2 cn"}};
        return m;
    }
    void finishLoads() {
        auto loads = std::move(pending);
        pending.clear();
        for (auto& f : loads)
            f();
    }

    bool chinese = false;
    std::vector<std::string> requested, announced;
    std::vector<std::function<void()>> pending;
    engine::Subscription cache, change;
};

TEST_F(CharacterTest, TheStoredCharacterLoadsFirstAndTheFirstEntryOfACharacterWins) {
    auto& m = makeManager();
    step();
    EXPECT_EQ(m.CurrentCharacter, Character::Character2);
    EXPECT_EQ(requested, (std::vector<std::string>{"c2"}));
    EXPECT_EQ(m.dataByCharacter.count(Character::None), 0u);
    EXPECT_TRUE(announced.empty()); // not loaded yet
    finishLoads();
    EXPECT_EQ(announced, (std::vector<std::string>{"ChacheLogs", "OnChangeCharacter Character2"}));
    ASSERT_NE(m.CurrentCharacterData(), nullptr);
}

TEST_F(CharacterTest, TheChineseEditionUsesItsOwnKeys) {
    chinese = true;
    makeManager();
    step();
    EXPECT_EQ(requested, (std::vector<std::string>{"c2 cn"}));
}

TEST_F(CharacterTest, ALoadOvertakenByAnotherChoiceIsDropped) {
    makeManager();
    step();
    EventsController::TriggerOnPreChangeCharacter(Character::Character1);
    finishLoads(); // c2 ends after Character1 was chosen: dropped; c1 announced
    EXPECT_EQ(announced, (std::vector<std::string>{"ChacheLogs", "OnChangeCharacter Character1"}));
}

TEST_F(CharacterTest, TheAxeMovesToTheLoadedCharactersOffset) {
    auto& axe = world().createObject("Axe").addComponent<AxeController>();
    makeManager();
    step();
    finishLoads();
    EXPECT_FLOAT_EQ(axe.transform().position().x, 2.0f); // "c2" is two long
}

TEST_F(CharacterTest, FiguresSwapWithTheModeAndComeBackAfterADelay) {
    auto& controller = world().createObject("Characters").addComponent<CharactersController>();
    makeManager();
    step();
    finishLoads();
    auto* normal = controller.currentNormalMode.get();
    auto* rage = controller.currentRageMode.get();
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(rage, nullptr);
    EXPECT_EQ(normal->name(), "c2 normal");
    EXPECT_EQ(normal->transform().parent(), &controller.transform());
    EXPECT_TRUE(normal->activeSelf());
    EXPECT_FALSE(rage->activeSelf());
    EXPECT_FLOAT_EQ(normal->getComponent<SkeletonInstance>()->skeleton()->alpha, 0.0f); // until the run's fade-in

    EventsController::TriggerOnGameplayModeChange(GameMode::Rage);
    EXPECT_FALSE(normal->activeSelf());
    EXPECT_TRUE(rage->activeSelf());
    EventsController::TriggerOnGameplayModeChange(GameMode::God); // rage to god: the figure stays
    EXPECT_TRUE(rage->activeSelf());
    EventsController::TriggerOnGameplayModeChange(GameMode::Normal);
    stepSeconds(0.4);
    EXPECT_TRUE(rage->activeSelf());
    stepSeconds(0.2);
    EXPECT_FALSE(rage->activeSelf());
    EXPECT_TRUE(normal->activeSelf());

    // A new character replaces both figures.
    EventsController::TriggerOnPreChangeCharacter(Character::Character1);
    finishLoads();
    step();
    ASSERT_NE(controller.currentNormalMode.get(), nullptr);
    EXPECT_EQ(controller.currentNormalMode.get()->name(), "c1 normal");
    EXPECT_EQ(controller.transform().childCount(), 2u);
}

TEST_F(CharacterTest, ARaiseDuringTheReturnToNormalKeepsTheRageFigure) {
    auto& controller = world().createObject("Characters").addComponent<CharactersController>();
    makeManager();
    step();
    finishLoads();
    EventsController::TriggerOnGameplayModeChange(GameMode::Rage);
    EventsController::TriggerOnGameplayModeChange(GameMode::Normal);
    stepSeconds(0.2);
    EventsController::TriggerOnGameplayModeChange(GameMode::Rage);
    stepSeconds(0.5);
    EXPECT_TRUE(controller.currentRageMode.get()->activeSelf());
    EXPECT_FALSE(controller.currentNormalMode.get()->activeSelf());
}

} // namespace
} // namespace grove::test
