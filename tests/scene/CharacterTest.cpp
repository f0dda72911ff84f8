/*
 * Drives character loading, axe placement and figure swapping through scene events, with asset
 * requests held open until a test ends them. The fixture first links the in-memory loader and a
 * small configuration builder into the world's services. A test then creates the manager, steps
 * once so that the stored character is requested, and calls finishLoads() to let the result
 * arrive. Later choices enter through TriggerOnPreChangeCharacter, and what comes out is read from
 * the shared `announced` list, the loader's hold counts and the scene objects.
 */
#include "CharacterAssets.h"
#include "ChopperSkeleton.h"
#include "SceneTestSupport.h"

#include "scene/AxeController.h"
#include "scene/CharacterManager.h"
#include "scene/CharactersController.h"
#include "scene/EventsController.h"
#include "scene/Player.h"
#include "scene/SkeletonView.h"

#include "engine/log/Log.h"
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
                // The view has to exist before the Player can be given a handle to it; the cast
                // makes that handle one to the SkeletonView base.
                p.skeletonAnimation = engine::handleOf(static_cast<SkeletonView&>(view));
                p.idleAnimationKey = "idle";
                p.idleAnimation2Key = "idle2";
                p.hitAnimationKey = "swing";
            }};
}

class CharacterTest : public SceneTest {
protected:
    // Runs before a test creates its manager, so the services are complete by the first load. The
    // lambdas capture `this`, which works because the members are already initialised when this
    // body starts.
    CharacterTest() {
        auto& services = world().services();
        assets.linkTo(services.get<CoreLink>());
        services.get<CoreLink>().getCurrentCharacter = [] { return Character::Character2; };
        // Reads the member at call time, so a test can still switch edition after the fixture is
        // built.
        services.get<CoreLink>().useChineseCharacterData = [this] { return chinese; };
        services.get<CharacterBuilder>().loadCharacterConfiguration =
            [](const std::string& key,
               const CharacterConfigAsset& asset) -> std::unique_ptr<CharacterConfigurationData> {
            // A document with "broken" set to true yields no data, which gives tests a load whose
            // asset is found but cannot be used. A missing field counts as false.
            if (asset.document().value("broken", false))
                return nullptr;
            auto data = std::make_unique<CharacterConfigurationData>();
            data->characterSpineObj = figure(key + " normal");
            data->characterRageSpineObj = figure(key + " rage");
            // The key's length doubles as the offset, so the axe's position tells which key was
            // loaded: "c2" gives 2, "c2 cn" would give 5.
            data->characterAxeOffset = static_cast<float>(key.size());
            return data;
        };
        // Both subscriptions write to one list, so a comparison checks the order between the two
        // events as well as their number.
        cache = EventsController::ChacheLogs.subscribe([this] { announced.push_back("ChacheLogs"); });
        change = EventsController::OnChangeCharacter.subscribe(
            [this](Character c) { announced.push_back("OnChangeCharacter " + toString(c)); });
    }
    CharacterManager& makeManager() {
        // The tables are filled before the first step, when the load begins. Character2 appears
        // twice to show which entry wins, None must be left out, and Character4 and Character5
        // have no entry at all.
        auto& m = world().createObject("CharacterManager").addComponent<CharacterManager>();
        m.defaultCharacterData = {{Character::Character1, "c1"},
                                  {Character::Character2, "c2"},
                                  {Character::Character2, "c2 again"},
                                  {Character::Character3, "c3"},
                                  {Character::None, "nobody"}};
        m.cheneseCharacterData = {{Character::Character2, "c2 cn"}};
        return m;
    }
    // The bundle's requests end; the waiting loads see it at the next frame.
    void finishLoads() {
        // The requests must end before the frame runs, or the waiting loads would find them still
        // open.
        assets.finishAll();
        step();
    }

    bool chinese = false;
    // "c2 again" has an asset too, so picking the wrong duplicate would load without error and
    // show up in the requested keys.
    CharacterAssets assets{{"c1", "c2", "c2 again", "c2 cn", "c3"}};
    std::vector<std::string> announced;
    // Declared after `announced`, so the subscriptions are destroyed before the list their
    // callbacks write to.
    engine::Subscription cache, change;
};

TEST_F(CharacterTest, TheStoredCharacterLoadsFirstAndTheFirstEntryOfACharacterWins) {
    auto& m = makeManager();
    step();
    EXPECT_EQ(m.CurrentCharacter, Character::Character2);
    // The exact list also proves that neither the duplicate entry nor another character was
    // requested.
    EXPECT_EQ(assets.requested(), (std::vector<std::string>{"c2"}));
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
    EXPECT_EQ(assets.requested(), (std::vector<std::string>{"c2 cn"}));
}

TEST_F(CharacterTest, ALoadOvertakenByAnotherChoiceIsDropped) {
    makeManager();
    step();
    // The c2 request is still open here, so finishLoads() ends a load that is no longer wanted
    // along with the wanted one.
    EventsController::TriggerOnPreChangeCharacter(Character::Character1);
    finishLoads(); // c2 ends after Character1 was chosen: dropped; c1 announced
    EXPECT_EQ(announced, (std::vector<std::string>{"ChacheLogs", "OnChangeCharacter Character1"}));
}

TEST_F(CharacterTest, EachShownCharacterHoldsItsBundleAndASwitchLetsThePreviousOneGo) {
    auto& m = makeManager();
    step();
    finishLoads();
    ASSERT_EQ(assets.loader->characterBundleHolds("c2"), 1);
    EventsController::TriggerOnPreChangeCharacter(Character::Character3);
    finishLoads();
    EXPECT_EQ(assets.loader->characterBundleHolds("c3"), 1);
    EXPECT_EQ(assets.loader->characterBundleHolds("c2"), 0);
    // Comparing the whole list shows that c2 was released once and that c3, now on screen, was
    // not.
    EXPECT_EQ(assets.source.released, std::vector<std::string>{"c2"});
    // Choosing the shown character again keeps one hold.
    EventsController::TriggerOnPreChangeCharacter(Character::Character3);
    finishLoads();
    EXPECT_EQ(assets.loader->characterBundleHolds("c3"), 1);
    // A load overtaken by another choice lets its bundle go.
    EventsController::TriggerOnPreChangeCharacter(Character::Character1);
    // No frame runs between the two choices, so c1 is overtaken while its load is pending. c3 is
    // both the shown character and the final choice, and must still end with one hold.
    EventsController::TriggerOnPreChangeCharacter(Character::Character3);
    finishLoads();
    EXPECT_EQ(assets.loader->characterBundleHolds("c1"), 0);
    EXPECT_EQ(assets.loader->characterBundleHolds("c3"), 1);
    // The manager's end lets the shown one go.
    world().destroy(m.gameObject());
    step();
    EXPECT_EQ(assets.loader->characterBundleHolds("c3"), 0);
}

TEST_F(CharacterTest, ACharacterWhoseBundleFailsKeepsTheShownOneAndSaysWhy) {
    std::vector<std::string> failures;
    auto failed = EventsController::OnCharacterLoadFailed.subscribe([&failures](Character c) {
        // The error is read inside the callback, so the manager must have stored it before raising
        // the event.
        failures.push_back(toString(c) + ": " + CharacterManager::Instance()->lastLoadError());
    });
    assets.failingBundles["c3"] = "Could not load AssetBundle 'c3'. Error: HTTP error 404";
    auto& m = makeManager();
    step();
    finishLoads();
    // Keeping the pointer lets the test check that the very same data object stays in place, not
    // an equal one built again.
    const auto* shown = m.CurrentCharacterData();
    announced.clear();
    EventsController::TriggerOnPreChangeCharacter(Character::Character3);
    finishLoads();
    EXPECT_TRUE(announced.empty());
    EXPECT_EQ(m.CurrentCharacter, Character::Character2);
    EXPECT_EQ(m.CurrentCharacterData(), shown);
    EXPECT_EQ(failures, std::vector<std::string>{"Character3: Could not load AssetBundle 'c3'. Error: HTTP error 404"});
    EXPECT_EQ(assets.loader->characterBundleHolds("c2"), 1);
    // A missing configuration says so too.
    assets.remove("c1");
    // c1's own bundle is available this time and just the configuration is absent, so the hold
    // count below shows that this failure leaves no bundle held.
    EventsController::TriggerOnPreChangeCharacter(Character::Character1);
    finishLoads();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[1], "Character1: No configuration asset \"c1\"");
    EXPECT_EQ(assets.loader->characterBundleHolds("c1"), 0);
}

TEST_F(CharacterTest, ACharacterWithoutAConfigurationKeepsTheShownOneLogsItAndRaisesNothing) {
    std::vector<std::string> warnings;
    engine::Log::setSink([&warnings](engine::LogLevel level, std::string_view, std::string_view message) {
        if (level >= engine::LogLevel::Warning)
            warnings.emplace_back(message);
    });
    assets.remove("c1");                  // Character1: its asset is not in the bundle
    assets.add("c3", {{"broken", true}}); // Character3: the asset describes no character
    // Each case fails at a different point: the asset lookup, the builder returning null, and the
    // table of keys.
    const Character cases[] = {Character::Character1, Character::Character3, Character::Character4 /* no entry */};
    auto& m = makeManager();
    step();
    finishLoads();
    const auto* shown = m.CurrentCharacterData();
    ASSERT_NE(shown, nullptr);
    announced.clear();
    for (Character c : cases) {
        warnings.clear();
        EventsController::TriggerOnPreChangeCharacter(c);
        finishLoads();
        EXPECT_TRUE(announced.empty()) << toString(c);
        EXPECT_EQ(m.CurrentCharacterData(), shown) << toString(c);
        EXPECT_EQ(m.CurrentCharacter, Character::Character2) << toString(c);
        // Exactly one: a silent failure and a repeated warning both fail the test.
        EXPECT_EQ(warnings.size(), 1u) << toString(c);
    }
    // The sink refers to the local `warnings`, so it has to be replaced before that vector goes
    // out of scope.
    engine::Log::setSink({});
    // The shown character can still be chosen again, and a later good load goes through.
    assets.add("c1");
    EventsController::TriggerOnPreChangeCharacter(Character::Character1);
    finishLoads();
    EXPECT_EQ(announced, (std::vector<std::string>{"ChacheLogs", "OnChangeCharacter Character1"}));
}

TEST_F(CharacterTest, TheAxeMovesToTheLoadedCharactersOffsetKeepingHeightAndDepth) {
    auto& axe = world().createObject("Axe").addComponent<AxeController>();
    // Height and depth start away from zero, so a move that overwrote them with zeros would be
    // noticed.
    axe.transform().setPosition({0.0f, -4.0f, -2.0f});
    makeManager();
    step();
    finishLoads();
    EXPECT_EQ(axe.transform().position(), glm::vec3(2.0f, -4.0f, -2.0f)); // "c2" is two long
    // An announcement of another character than the loaded one moves nothing.
    EventsController::TriggerOnChangeCharacter(Character::Character5);
    EXPECT_EQ(axe.transform().position(), glm::vec3(2.0f, -4.0f, -2.0f));
}

TEST_F(CharacterTest, FiguresSwapWithTheModeAndComeBackAfterADelay) {
    // Created before the load finishes, so the controller is there to hear the announcement that
    // brings in the figures.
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
    // The two steps bracket the delay: after 0.4 s the rage figure is still shown, after 0.6 s in
    // total the normal one is back.
    stepSeconds(0.4);
    EXPECT_TRUE(rage->activeSelf());
    stepSeconds(0.2);
    EXPECT_FALSE(rage->activeSelf());
    EXPECT_TRUE(normal->activeSelf());

    // A new character replaces both figures.
    EventsController::TriggerOnPreChangeCharacter(Character::Character1);
    finishLoads();
    step();
    // The figures are fetched from the controller again, since the earlier pointers belong to the
    // replaced character.
    ASSERT_NE(controller.currentNormalMode.get(), nullptr);
    EXPECT_EQ(controller.currentNormalMode.get()->name(), "c1 normal");
    // Two children are the new normal and rage figures; leftovers of the old pair would make it
    // four.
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
    // Rage returns 0.2 s into the delay. The next step reaches 0.7 s after the change to normal,
    // past the 0.6 s by which the swap is otherwise complete, so a return that was still pending
    // would show.
    EventsController::TriggerOnGameplayModeChange(GameMode::Rage);
    stepSeconds(0.5);
    EXPECT_TRUE(controller.currentRageMode.get()->activeSelf());
    EXPECT_FALSE(controller.currentNormalMode.get()->activeSelf());
}

} // namespace
} // namespace grove::test
