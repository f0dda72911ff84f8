/*
 * Runs the gameplay screen inside a stepped world and checks how it opens, how it shows the score
 * and when it brings up the pause screen. The fixture makes that screen the manager's default, so
 * the first few steps open it with no call from the test. The services and the score source are
 * lambdas over fixture fields, so a test changes a field, fires an event or an application state
 * change, and reads the text or the manager's state back. The last test needs no world and reads
 * animation timing records directly.
 */
#include "../scene/SceneTestSupport.h"

#include "scene/EventsController.h"
#include "scene/GameController.h"
#include "scene/TuningReader.h"
#include "ui/Hud.h"
#include "ui/ScoreCounter.h"
#include "ui/ScreenTweenAnimationInfo.h"
#include "ui/UIGameplayScreen.h"
#include "ui/UIPauseScreen.h"
#include "ui/UIScreenManager.h"
#include "ui/UiResources.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace grove::test {
namespace {

std::string content(const std::string& rel) {
    return std::string(GROVE_CONTENT_DIR) + "/" + rel;
}

// The pause screen without its buttons.
class PauseStandIn : public UIPauseScreen {};

// The HUD as the play scene builds it (no pictures or fonts needed for these checks), a run controller and the
// screen manager with the gameplay screen as its default screen.
class GameplayScreenTest : public SceneTest {
protected:
    // The lambdas capture the fixture and look at its fields when they are called, so a test may
    // change runStarted or points long after construction and the next query sees the new value.
    GameplayScreenTest() {
        auto& services = world().services();
        services.get<CoreLink>().coreInited = [] { return true; };
        services.get<CoreLink>().showBanner = [this](bool shown) { banner.push_back(shown); };
        services.get<CoreLink>().hasGameStarted = [this] { return runStarted; };
        world().createObject("GameController").addComponent<GameController>();
        resources.screenAnimations["panels"] =
            ScreenTweenAnimationInfo::readFile(content("data/ui/screen_animations/panels.json"));
        HudOptions options;
        options.ratingDrivesRun = false;
        hud = buildHud(world(), HudConfig::readFile(content("data/ui/hud.json"), false), resources, options);
        // The points-change event carries no number, so the screen fetches it here. A test must
        // therefore set points before it triggers the event.
        screen()->scoreSource = [this] { return points; };
        manager = &world().createObject("UIScreenManager").addComponent<UIScreenManager>();
        manager->screens.gameplayScreen = hud.gameplayScreen;
        manager->defaultScreen = hud.gameplayScreen;
    }
    UIGameplayScreen* screen() const { return hud.gameplayScreen.get(); }
    std::string scoreText() const { return hud.score.get()->text.get()->text(); }
    // Past the manager's three start frames and the panel's slide.
    void openAndSettle() {
        step(3);
        ASSERT_TRUE(manager->IsScreenOpen(screen()));
        step(90);
    }

    UiResources resources;
    Hud hud;
    UIScreenManager* manager = nullptr;
    // Holds the argument of each showBanner call in order, so comparing it with a single false
    // also proves that the banner was asked for just once.
    std::vector<bool> banner;
    bool runStarted = false;
    long long points = 0;
};

TEST_F(GameplayScreenTest, TheSceneStartOpensItHidingTheBannerWhileTheScorePanelSlidesIn) {
    auto* panel = screen()->canvasGroupsToTween.at(0).get();
    // Two steps must leave the screen closed and the third must open it, which pins the opening to
    // one exact frame.
    step(2);
    EXPECT_FALSE(screen()->gameObject().activeSelf());
    step();
    EXPECT_TRUE(manager->IsScreenOnTop(screen()));
    EXPECT_EQ(banner, std::vector<bool>{false});
    const auto& rect = engine::ui::rectOf(panel->gameObject());
    // Opened in this frame's routines, it has had this frame's tween step: just under way.
    EXPECT_NEAR(panel->alpha(), screen()->tweenAnimationInfo->hiddenAlpha, 0.1f);
    // The panel starts movementDistance away from its resting place and ends at offset zero. The 5
    // units of slack cover the one tween step already taken.
    EXPECT_NEAR(rect.anchoredPosition().y, screen()->tweenAnimationInfo->movementDistance, 5.0f);
    step(5);
    EXPECT_GT(panel->alpha(), 0.0f);
    step(90);
    EXPECT_FLOAT_EQ(panel->alpha(), 1.0f);
    EXPECT_EQ(rect.anchoredPosition(), glm::vec2(0.0f));
    EXPECT_TRUE(screen()->IsInteractable());
}

TEST_F(GameplayScreenTest, PointsShowGroupedWhileOpenAndNotWhileClosed) {
    step(2); // made and closed again by the manager's start
    // The screen is inactive at this point, so the event must not reach the text. The value stays
    // in points, and the opening below has to pick it up from there.
    points = 55;
    EventsController::TriggerOnPointsChange();
    EXPECT_NE(scoreText(), "55 <sprite=0>");

    openAndSettle();
    EXPECT_EQ(scoreText(), "55 <sprite=0>") << "what changed while closed shows on opening";
    const struct {
        const char* what;
        long long points;
        bool total;
        const char* shown;
    } cases[] = {
        {"points change", 1234567, false, "1,234,567 <sprite=0>"},
        {"total points", 1234567, true, "1,234,567 <sprite=0>"},
        {"large total", 9876543210LL, true, "9,876,543,210 <sprite=0>"},
        {"zero", 0, false, "0 <sprite=0>"},
    };
    // The two events deliver the number differently: the total comes as the event's argument, the
    // points through scoreSource. In the large total case points still holds 1234567, so the
    // expected 9,876,543,210 can only come from the argument. That number is also beyond 32 bits,
    // so a narrowing on the way would show.
    for (const auto& c : cases) {
        if (c.total) {
            EventsController::TriggerOnUpdateTotalPoints(c.points);
        } else {
            points = c.points;
            EventsController::TriggerOnPointsChange();
        }
        EXPECT_EQ(scoreText(), c.shown) << c.what;
    }
}

// Coming back from the background and losing the window's focus (a desktop player switching away) both pause a run.
TEST_F(GameplayScreenTest, ReturningFromTheBackgroundOrLosingFocusOpensThePauseScreenOnlyDuringARun) {
    // The object is switched off before the component is added, so the pause screen starts hidden
    // and has to be brought up through the manager.
    auto& pauseObject = engine::ui::createUIObject(*hud.canvas.get(), "Pause");
    pauseObject.setActive(false);
    auto& pause = pauseObject.addComponent<PauseStandIn>();
    manager->screens.pauseScreen = engine::handleOf(static_cast<UIPauseScreen&>(pause));
    openAndSettle();
    const struct {
        const char* what;
        bool run, gameplayOpen, pauses;
    } cases[] = {
        {"during a run", true, true, true},
        {"between runs", false, true, false},
        {"gameplay screen closed", true, false, false},
    };
    // Two triggers times three cases share one world, so each pass must undo its changes at the
    // end: pause closed, gameplay screen open again, focus back. Without that the next case would
    // start from the wrong screens.
    for (const bool byFocus : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(byFocus ? "focus lost" : "background");
            runStarted = c.run;
            if (!c.gameplayOpen)
                manager->CloseScreen(screen(), false);
            if (byFocus) {
                world().applicationFocus(false);
            } else {
                // For the background the pause belongs to the return: nothing may open while the
                // engine is paused, and the screen must be open as soon as setPaused(false) comes
                // back, with no step between. Losing focus opens it on the loss itself.
                engine().setPaused(true);
                step();
                EXPECT_FALSE(manager->IsScreenOpen(&pause)) << c.what << ": going to the background opens nothing";
                engine().setPaused(false);
            }
            EXPECT_EQ(manager->IsScreenOpen(&pause), c.pauses) << c.what;
            // A second loss of focus while paused opens nothing more (no "already open" error).
            world().applicationFocus(false);
            EXPECT_EQ(manager->IsScreenOpen(&pause), c.pauses) << c.what;
            if (manager->IsScreenOpen(&pause))
                manager->CloseScreen(&pause, false);
            if (!c.gameplayOpen)
                manager->OpenScreen(screen(), {}, false);
            world().applicationFocus(true);
            step(2);
        }
    // The pause screen was opened and closed once for each trigger by now, and the game clock must
    // be back at normal speed.
    EXPECT_EQ(world().clock().timeScale(), 1.0f);
}

// The fixture never fills the pause slot. The request must neither open a second screen nor leave
// one waiting in the queue, even though a run is on.
TEST_F(GameplayScreenTest, TryOpenPauseWithAnEmptyPauseSlotDoesNothing) {
    openAndSettle();
    runStarted = true;
    screen()->TryOpenPause();
    EXPECT_EQ(manager->openScreens.size(), 1u);
    EXPECT_TRUE(manager->screensQueue.empty());
}

TEST(ScreenTweenAnimationInfoTest, TheShippedTimingReadsAndBadRecordsNameTheirField) {
    const auto shipped = ScreenTweenAnimationInfo::readFile(content("data/ui/screen_animations/panels.json"));
    EXPECT_GT(shipped->ShowDurationPerItem(), 0.0f);
    EXPECT_GE(shipped->HiddenAlpha(), 0.0f);

    nlohmann::json good = {{"movementDistance", 100},      {"hiddenAlpha", 0},
                           {"showDurationPerItem", 0.5},   {"showFadeDurationPerItem", 0.3},
                           {"hideDurationPerItem", 0.3},   {"hideFadeDurationPerItem", 0.2},
                           {"showDelayBetweenItems", 0.1}, {"hideDelayBetweenItems", 0.05}};
    // Shows that the base record is accepted as it stands, so each rejection below is due to the
    // one field that its case changes.
    EXPECT_FLOAT_EQ(ScreenTweenAnimationInfo::fromJson(good, "t.json").HideDelayBetweenItems(), 0.05f);
    const struct {
        const char* field;
        nlohmann::json value; // null removes the field
        const char* problem;
    } cases[] = {
        {"showDurationPerItem", nullptr, TuningReader::MISSING},
        {"hiddenAlpha", 1.5, "must lie in 0..1"},
        {"hideDelayBetweenItems", -0.1, "must not be negative"},
        {"movementDistance", "far", TuningReader::NOT_A_NUMBER},
        {"speed", 2, TuningReader::UNKNOWN_FIELD},
    };
    for (const auto& c : cases) {
        // Each case works on its own copy with a single change. A field that the base lacks, such
        // as speed, is added by the assignment and so tests the unknown-field check.
        nlohmann::json bad = good;
        if (c.value.is_null())
            bad.erase(c.field);
        else
            bad[c.field] = c.value;
        try {
            ScreenTweenAnimationInfo::fromJson(bad, "t.json");
            ADD_FAILURE() << c.field << " accepted";
        } catch (const TuningError& e) {
            // The whole message is compared, so file, field and problem must all be right, as in
            // "t.json: hiddenAlpha: must lie in 0..1".
            EXPECT_EQ(std::string(e.what()), std::string("t.json: ") + c.field + ": " + c.problem) << e.what();
        }
    }
}

} // namespace
} // namespace grove::test
