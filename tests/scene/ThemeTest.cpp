/*
 * Runs the themes, their managers and the background animations against a fake character source.
 * The fixture installs service callbacks that build a theme from small functions, and a test then
 * creates its theme managers, adds a character manager and steps once so that the sceneries
 * appear. From there, static events for hits, game modes and character changes drive the objects,
 * and game time is stepped until delays, sways and slides can be measured. The bounce settings are
 * one shared object that the themes point to, so a test can change them after a theme is built.
 */
#include "SceneTestSupport.h"

#include "assets/CharacterConfigAsset.h"
#include "assets/ResourceLoader.h"
#include "scene/AccessibilitySettings.h"
#include "scene/BackgroundAnimationObject.h"
#include "scene/BackgroundThemeManager.h"
#include "scene/BounceMovementStats.h"
#include "scene/CharacterManager.h"
#include "scene/EventsController.h"
#include "scene/ForegroundTheme.h"
#include "scene/ForegroundThemeManager.h"
#include "scene/SingleTheme.h"
#include "scene/SkeletonView.h"

#include "engine/skeleton/SkeletonLoader.h"

#include <algorithm>
#include <string>
#include <vector>

namespace grove::test {
namespace {

// The two idles last 0.1 s, about six frames at 1/60 s, so many loops fit in a short test. The
// fire lasts a whole second.
constexpr const char* kScenery = R"({"format": 1, "name": "scenery", "bones": [{"name": "root"}],
    "animations": {"idle": {"duration": 0.1}, "idle2": {"duration": 0.1}, "fire": {"duration": 1}}})";

// Returns the base type although it adds a SkeletonInstance, so that handles made from the result
// have the type the animation objects' fields take.
SkeletonView& addSkeleton(engine::GameObject& o) {
    return o.addComponent<SkeletonInstance>(engine::skeleton::SkeletonLoader::loadText(kScenery));
}

class ThemeTest : public SceneTest {
protected:
    // Installs the services before a test creates an object, so managers find them on their first
    // frame. The callbacks capture the fixture and hand out pointers to its own loader and bounce
    // settings.
    ThemeTest() {
        // The curve runs from value 1 at time 0 to value 1 at time 1, so it is flat and a hop or
        // sway has its full height from its first moment. Tests can then expect exact numbers
        // without knowing the phase.
        bounce.hitCurve = engine::AnimationCurve::linear(0, 1, 1, 1);
        bounce.minHitY = 0.0f;
        bounce.maxHitY = 0.6f;
        bounce.multiplier = 1.0f;
        auto& services = world().services();
        services.get<CoreLink>().getCurrentCharacter = [] { return Character::Character3; };
        services.get<CoreLink>().getCharacterResourceLoader = [this] { return &loader; };
        // Both arguments are ignored: whatever key is asked for, the result is Character3 with the
        // same two themes. The test of a character change replaces this callback with one that
        // uses the key.
        services.get<CharacterBuilder>().loadCharacterConfiguration = [this](const std::string&,
                                                                             const CharacterConfigAsset&) {
            auto data = std::make_unique<CharacterConfigurationData>();
            data->logStats.character = Character::Character3;
            data->backgroundTheme = {"Background 3", [](engine::GameObject& o) { o.addComponent<BackgroundTheme>(); }};
            data->foregroundTheme = {"Foreground 3", [this](engine::GameObject& o) {
                                         o.addComponent<ForegroundTheme>().bounceMovementStats = &bounce;
                                     }};
            // An offset away from the origin lets a test see that the manager applies the
            // configured position to the theme it builds.
            data->foregroundTheme.position = {0.0f, 0.0f, -1.0f};
            return data;
        };
    }
    // The tests call this after creating their theme managers and before the first step, so those
    // managers are already in the world when the character is loaded.
    void makeManager() {
        auto& m = world().createObject("CharacterManager").addComponent<CharacterManager>();
        m.defaultCharacterData = {{Character::Character3, "c3"}};
    }

    BounceMovementStats bounce;
    // The simulator's way: every configuration is there at once.
    ResourceLoader loader{true, nullptr, [](const std::string& path) -> std::shared_ptr<const Asset> {
                              return std::make_shared<const CharacterConfigAsset>(path, nlohmann::json::object());
                          }};
};

// Entries 4 and 7 are the variant, three apart. The first one comes after three plain idles and
// the next after two, because the variant itself takes one of the three places.
TEST_F(ThemeTest, TheIdleVariantComesEveryThirdLoop) {
    auto& o = world().createObject("Bird");
    auto& view = addSkeleton(o);
    auto& anim = o.addComponent<BackgroundAnimationObject>();
    anim.skeletonAnimation = engine::handleOf(view);
    anim.idleAnimationKey = "idle";
    anim.idleAnimation2Key = "idle2";
    std::vector<std::string> played;
    auto* state = view.animationState();
    engine::skeleton::TrackEntryId seen;
    // Seven loops of 0.1 s need about 42 frames, so the limit of 120 leaves room and still ends
    // the loop if the animation stalls.
    for (int frame = 0; frame < 120 && played.size() < 7; ++frame) {
        step();
        const auto id = state->current(0);
        // Entries are told apart by id and not by animation name, since the plain idle follows
        // itself and a comparison of names would merge those loops into one.
        if (id && !(id == seen)) {
            seen = id;
            played.push_back(state->entry(id)->animation()->name);
        }
    }
    EXPECT_EQ(played, (std::vector<std::string>{"idle", "idle", "idle", "idle2", "idle", "idle", "idle2"}));
}

TEST_F(ThemeTest, TheForegroundSwaysAfterItsDelayUnlessHidden) {
    auto& o = world().createObject("Foreground");
    o.transform().setPosition({0.0f, 2.0f, 0.0f});
    auto& theme = o.addComponent<ForegroundTheme>();
    theme.bounceMovementStats = &bounce;
    step();
    EventsController::TriggerOnPlayerHitEvent();
    step(2); // within the 0.06 s delay
    EXPECT_FLOAT_EQ(o.transform().position().y, 2.0f);
    // Together with the two frames above this makes five, about 0.083 s, which is past the 0.06 s
    // delay. The height is then 2 - 4 = -2.
    step(3);
    EXPECT_FLOAT_EQ(o.transform().position().y, 2.0f - 8.0f * 0.5f); // the curve holds 1: the full sway
    stepSeconds(0.6);
    EXPECT_FALSE(theme.isBouncingTable);

    // Hiding moves the foreground to its hidden height over time, so the test waits before it
    // reads the position. The strike that follows must leave it there, even after the delay has
    // passed.
    theme.HideForegroundSprite();
    stepSeconds(0.6);
    EXPECT_FLOAT_EQ(o.transform().localPosition().y, theme.hiddenYPos);
    EventsController::TriggerOnPlayerHitEvent();
    stepSeconds(0.2);
    EXPECT_FLOAT_EQ(o.transform().localPosition().y, theme.hiddenYPos);
}

TEST_F(ThemeTest, TheForegroundSwaysByTheStrikesIntensity) {
    const struct {
        float multiplier;
        float sway; // stepOneValue 8 × multiplier × 0.5 at curve value 1
    } cases[] = {{0.0f, 0.0f}, {0.5f, 2.0f}, {1.0f, 4.0f}};
    for (const auto& c : cases) {
        auto& o = world().createObject("Foreground");
        o.transform().setPosition({1.0f, -2.0f, 0.0f});
        auto& theme = o.addComponent<ForegroundTheme>();
        theme.bounceMovementStats = &bounce;
        // Set after the theme received its pointer, which works because the theme reads the shared
        // settings and the strike comes later. At 0.5 the sway is 8 × 0.5 × 0.5 = 2, which takes y
        // from -2 to -4.
        bounce.multiplier = c.multiplier;
        step();
        EventsController::TriggerOnPlayerHitEvent();
        stepSeconds(0.2);
        EXPECT_EQ(o.transform().position(), glm::vec3(1.0f, -2.0f - c.sway, 0.0f)) << c.multiplier;
        // The cases share one world and the hit event is static, so the old theme is removed
        // before the next one is struck.
        world().destroy(o);
        step();
    }
}

TEST_F(ThemeTest, TheSwayFollowsTheCurveAtTheHopSpeedAfterTheGrassDelay) {
    // Replaces the flat curve by one that rises from 0 to 1, so the height now shows how far the
    // sway has come.
    bounce.hitCurve = engine::AnimationCurve::linear(0, 0, 1, 1);
    auto& o = world().createObject("Foreground");
    auto& theme = o.addComponent<ForegroundTheme>();
    theme.bounceMovementStats = &bounce;
    step();
    EventsController::TriggerOnPlayerHitEvent();
    const double struck = engine().clock().time();
    const double frame = 1.0 / 60.0;
    bool began = false;
    double since = 0.0;
    for (int i = 0; i < 60; ++i) {
        step();
        since = engine().clock().time() - struck;
        // This branch serves both ends of the sway. Before it begins, the foreground must rest at
        // 0 and the delay may overrun by less than two frames; once it has begun, the first frame
        // without bouncing ends the loop and leaves its time in since.
        if (!theme.isBouncingTable) {
            if (began)
                break;
            EXPECT_LT(since, bounce.grassDelay + 2.0 * frame);
            EXPECT_FLOAT_EQ(o.transform().position().y, 0.0f);
            continue;
        }
        began = true;
        // The small slack absorbs rounding in the summed frame times.
        EXPECT_GE(since, bounce.grassDelay - 1e-6);
        // hitT rises by hitSpeed a second once the delay is over; the sway is 8 × 0.5 × curve(hitT).
        EXPECT_NEAR(theme.hitT, (since - bounce.grassDelay) * bounce.hitSpeed, 2.0 * frame * bounce.hitSpeed);
        // The progress can step past 1 on a late frame, so it is capped before the comparison; the
        // lowest point is therefore -4.
        EXPECT_NEAR(o.transform().position().y, -4.0f * std::min(theme.hitT, 1.0f), 1e-4f);
    }
    // Without this check a sway that never starts could pass through the loop with no height ever
    // measured.
    EXPECT_TRUE(began);
    EXPECT_FALSE(theme.isBouncingTable);
    // The whole course is the delay plus the time in which progress goes from 0 to 1, which is 1 /
    // hitSpeed seconds. Two frames of tolerance cover the rounding to whole steps at both ends.
    EXPECT_NEAR(since, bounce.grassDelay + 1.0 / bounce.hitSpeed, 2.0 * frame);
}

TEST_F(ThemeTest, ATableHopsItsImageAndATableWithoutImageStaysAtTheOrigin) {
    const struct {
        const char* what;
        bool image;
    } cases[] = {{"with a table image", true}, {"without", false}};
    for (const auto& c : cases) {
        auto& o = world().createObject("Table theme");
        o.transform().setPosition({3.0f, 1.0f, 0.0f});
        auto& table = world().createObject("Table", &o.transform());
        table.transform().setLocalPosition({0.0f, 2.0f, 0.0f});
        auto& theme = o.addComponent<SingleTheme>();
        theme.bounceMovementStats = &bounce;
        if (c.image)
            theme.tableImage = table.handle();
        step();
        // The stored start is a world position: the parent at (3, 1) and the child 2 above it give
        // (3, 3). Without an image it stays at zero.
        EXPECT_EQ(theme.tableInitPos, c.image ? glm::vec3(3.0f, 3.0f, 0.0f) : glm::vec3(0.0f)) << c.what;
        EventsController::TriggerOnPlayerHitEvent();
        step();
        EXPECT_EQ(o.transform().position(), glm::vec3(3.0f, 1.0f, 0.0f)) << c.what;
        // One frame after the strike the image is already at 3 + 0.6 = 3.6, the full maxHitY on
        // the flat curve, so the table hops without the foreground's delay. The theme object
        // itself must not move.
        EXPECT_EQ(table.transform().position(), glm::vec3(3.0f, c.image ? 3.6f : 3.0f, 0.0f)) << c.what;
        EXPECT_EQ(theme.isBouncingTable, c.image) << c.what;
        world().destroy(o);
        step();
    }
}

TEST_F(ThemeTest, TheBackgroundFollowsTheCharacterAndTheGodFire) {
    auto& bg = world().createObject("Background").addComponent<BackgroundThemeManager>();
    auto& fireObject = world().createObject("God fire", &bg.transform());
    auto& skeleton = world().createObject("Fire skeleton", &fireObject.transform());
    auto& view = addSkeleton(skeleton);
    auto& fire = fireObject.addComponent<GodFireBackgroundAnimationObject>();
    fire.skeletonAnimation = engine::handleOf(view);
    // Both keys name the same animation, so the fire keeps burning whichever of the two is due.
    fire.idleAnimationKey = fire.idleAnimation2Key = "fire";
    bg.animationObject = engine::handleOf(fire);
    ThemeLogStats* look = nullptr;
    auto s = EventsController::OnChangeLogCharacter.subscribe([&](ThemeLogStats* l) { look = l; });
    makeManager();
    step();
    // The fire object was created active, so it is the set-up during the first frame that switches
    // it off.
    EXPECT_FALSE(fireObject.activeSelf());
    ASSERT_NE(bg.currentTheme.get(), nullptr);
    EXPECT_EQ(bg.currentTheme.get()->transform().parent(), &bg.transform());
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->character, Character::Character3);

    EventsController::TriggerOnGameplayModeChange(GameMode::God);
    // The fire is switched on inside the event, before a frame runs, and begins at its start
    // height. Alpha and height reach their end values within the next 0.4 s.
    EXPECT_TRUE(fireObject.activeSelf());
    EXPECT_FLOAT_EQ(skeleton.transform().localPosition().y, fire.startPosY);
    stepSeconds(0.4);
    EXPECT_FLOAT_EQ(view.skeleton()->alpha, 1.0f);
    EXPECT_FLOAT_EQ(skeleton.transform().localPosition().y, fire.endPosY);
    EventsController::TriggerOnGameplayModeChange(GameMode::Normal);
    // Going out takes time as well, so the object is checked for being inactive after the wait and
    // not straight after the event.
    stepSeconds(0.4);
    EXPECT_FALSE(fireObject.activeSelf());
}

// Calm flashing: the fires' flicker runs slower and the god fire behind the scenery stays softer.
TEST_F(ThemeTest, CalmFlashingSlowsTheFiresAndSoftensTheGodFire) {
    // Set before the fires are created, so the setting is in place at whatever point they read it.
    world().services().get<AccessibilitySettings>().reducedFlashing = true;
    auto& bg = world().createObject("Background").addComponent<BackgroundThemeManager>();
    auto& god = world().createObject("God fire", &bg.transform());
    auto& godView = addSkeleton(god);
    auto& godFire = god.addComponent<GodFireBackgroundAnimationObject>();
    godFire.skeletonAnimation = engine::handleOf(godView);
    godFire.idleAnimationKey = godFire.idleAnimation2Key = "fire";
    bg.animationObject = engine::handleOf(godFire);
    auto& fg = world().createObject("Foreground").addComponent<ForegroundThemeManager>();
    auto& strip = world().createObject("Fire", &fg.transform());
    auto& stripView = addSkeleton(strip);
    auto& fire = strip.addComponent<FireBackgroundAnimationObject>();
    fire.skeletonAnimation = engine::handleOf(stripView);
    fire.idleAnimationKey = fire.idleAnimation2Key = "fire";
    fg.fireObject = engine::handleOf(fire);
    strip.setActive(false);
    makeManager();
    step();

    EventsController::TriggerOnGameplayModeChange(GameMode::God);
    stepSeconds(0.6);
    // The fade has ended after 0.6 s, so this is the value it stops at; without calm flashing the
    // same fire reaches 1. Both fires must slow down, the one behind the scenery and the one in
    // front.
    EXPECT_FLOAT_EQ(godView.skeleton()->alpha, AccessibilitySettings::CALM_FIRE_ALPHA);
    EXPECT_FLOAT_EQ(godView.animationState()->timeScale, AccessibilitySettings::CALM_FIRE_SPEED);
    EXPECT_FLOAT_EQ(stripView.animationState()->timeScale, AccessibilitySettings::CALM_FIRE_SPEED);
}

TEST_F(ThemeTest, RaisedModesSlideTheForegroundAwayForTheFires) {
    auto& fg = world().createObject("Foreground").addComponent<ForegroundThemeManager>();
    auto& fireObject = world().createObject("Fire", &fg.transform());
    auto& fire = fireObject.addComponent<FireBackgroundAnimationObject>();
    fire.skeletonAnimation = engine::handleOf(addSkeleton(fireObject));
    fire.idleAnimationKey = fire.idleAnimation2Key = "fire";
    fg.fireObject = engine::handleOf(fire);
    // The fire in front starts switched off, so that its being active later can be put down to the
    // mode change.
    fireObject.setActive(false);
    makeManager();
    step();
    auto* scenery = fg.currentTheme.get();
    ASSERT_NE(scenery, nullptr);
    // The z of -1 comes from the fixture's configuration, and y = 0 is the resting height from
    // which the slide is measured.
    EXPECT_EQ(scenery->transform().localPosition(), glm::vec3(0.0f, 0.0f, -1.0f));

    EventsController::TriggerOnGameplayModeChange(GameMode::Rage);
    EXPECT_TRUE(fireObject.activeSelf());
    stepSeconds(0.6);
    // Scenery and fire trade places: the theme goes down to -3.5 while the fire goes to its shown
    // height. Normal mode turns this round, and the fire is off by the end of the wait.
    EXPECT_FLOAT_EQ(scenery->transform().localPosition().y, -3.5f);
    EXPECT_FLOAT_EQ(fireObject.transform().localPosition().y, fire.shownPositionY);
    EventsController::TriggerOnGameplayModeChange(GameMode::Normal);
    stepSeconds(0.6);
    EXPECT_FLOAT_EQ(scenery->transform().localPosition().y, 0.0f);
    EXPECT_FALSE(fireObject.activeSelf());
}

TEST_F(ThemeTest, ACharacterChangeRebuildsBothSceneries) {
    auto& services = world().services();
    // Puts the key into the theme names, so the checks can tell which character a scenery was
    // built for.
    services.get<CharacterBuilder>().loadCharacterConfiguration = [this](const std::string& key,
                                                                         const CharacterConfigAsset&) {
        auto data = std::make_unique<CharacterConfigurationData>();
        data->backgroundTheme = {"Background " + key, [](engine::GameObject& o) { o.addComponent<BackgroundTheme>(); }};
        data->foregroundTheme = {"Foreground " + key, [this](engine::GameObject& o) {
                                     o.addComponent<ForegroundTheme>().bounceMovementStats = &bounce;
                                 }};
        return data;
    };
    auto& bg = world().createObject("Background").addComponent<BackgroundThemeManager>();
    auto& fg = world().createObject("Foreground").addComponent<ForegroundThemeManager>();
    auto& m = world().createObject("CharacterManager").addComponent<CharacterManager>();
    m.defaultCharacterData = {{Character::Character3, "c3"}, {Character::Character1, "c1"}};
    step();
    ASSERT_NE(bg.currentTheme.get(), nullptr);
    EXPECT_EQ(bg.currentTheme.get()->name(), "Background c3");
    EXPECT_EQ(fg.currentTheme.get()->name(), "Foreground c3");
    // Copies of the handles are kept because the managers' own fields will point to the new
    // themes, and alive() can still be asked once the old objects are gone.
    const auto oldBackground = bg.currentTheme;
    const auto oldForeground = fg.currentTheme;

    EventsController::TriggerOnPreChangeCharacter(Character::Character1);
    step();
    EXPECT_FALSE(oldBackground.alive());
    EXPECT_FALSE(oldForeground.alive());
    EXPECT_EQ(bg.currentTheme.get()->name(), "Background c1");
    EXPECT_EQ(fg.currentTheme.get()->name(), "Foreground c1");
    // One child means that the new theme replaced the old one and was not added beside it.
    EXPECT_EQ(bg.transform().childCount(), 1u);
    EXPECT_EQ(fg.transform().childCount(), 1u);
}

TEST_F(ThemeTest, RageToGodKeepsTheForegroundAwayAndNormalBringsItBackWithoutTheGodFire) {
    auto& bg = world().createObject("Background").addComponent<BackgroundThemeManager>();
    auto& god = world().createObject("God fire", &bg.transform());
    auto& godFire = god.addComponent<GodFireBackgroundAnimationObject>();
    godFire.skeletonAnimation = engine::handleOf(addSkeleton(god));
    godFire.idleAnimationKey = godFire.idleAnimation2Key = "fire";
    bg.animationObject = engine::handleOf(godFire);
    auto& fg = world().createObject("Foreground").addComponent<ForegroundThemeManager>();
    auto& strip = world().createObject("Fire", &fg.transform());
    auto& fire = strip.addComponent<FireBackgroundAnimationObject>();
    fire.skeletonAnimation = engine::handleOf(addSkeleton(strip));
    fire.idleAnimationKey = fire.idleAnimation2Key = "fire";
    fg.fireObject = engine::handleOf(fire);
    strip.setActive(false);
    makeManager();
    step();
    auto* scenery = fg.currentTheme.get();
    ASSERT_NE(scenery, nullptr);
    auto* theme = scenery->getComponent<ForegroundTheme>();

    EventsController::TriggerOnGameplayModeChange(GameMode::Rage);
    stepSeconds(0.6);
    // Rage lights the strip in front but leaves the god fire off; God mode then adds it without
    // bringing the foreground back.
    EXPECT_FALSE(god.activeSelf());
    EventsController::TriggerOnGameplayModeChange(GameMode::God);
    stepSeconds(0.6);
    EXPECT_TRUE(god.activeSelf());
    EXPECT_TRUE(strip.activeSelf());
    EXPECT_TRUE(theme->isTableHidden);
    // The theme was already hidden in Rage, so the second raised mode must keep it at the same
    // height and not move it a second time.
    EXPECT_FLOAT_EQ(scenery->transform().localPosition().y, theme->hiddenYPos);
    EXPECT_FLOAT_EQ(strip.transform().localPosition().y, fire.shownPositionY);

    EventsController::TriggerOnGameplayModeChange(GameMode::Normal);
    stepSeconds(0.6);
    EXPECT_FALSE(god.activeSelf());
    EXPECT_FALSE(strip.activeSelf());
    EXPECT_FALSE(theme->isTableHidden);
    EXPECT_FLOAT_EQ(scenery->transform().localPosition().y, 0.0f);
}

} // namespace
} // namespace grove::test
