#include "../scene/SceneTestSupport.h"

#include "scene/ContentResult.h"
#include "scene/EventsController.h"
#include "scene/GameController.h"
#include "scene/GameplayLinks.h"
#include "ui/Hud.h"
#include "ui/MiniLogsContainer.h"
#include "ui/ScreenTable.h"
#include "ui/TweenButton.h"
#include "ui/UIGameEndedScreen.h"
#include "ui/UIGameOverScreen.h"
#include "startup/VideoWarningIcon.h"
#include "ui/UIScreenManager.h"
#include "ui/UiResources.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace grove::test {
namespace {

constexpr double FRAME = 1.0 / 60.0;
constexpr long long TOTAL = 5000;
// Under the shortest of the screen's own animations (a pop-up's 0.5 s).
constexpr int SETTLE_FRAMES = 15;

// Stands in for the characters screen: its back returns to the screen it was opened with.
class CharactersStandIn : public UIScreenTweened {
public:
    void PerformBack() override {
        UIScreenTweened* const* back = std::any_cast<UIScreenTweened*>(&data);
        if (auto* manager = UIScreenManager::Instance(); manager && back)
            manager->ToggleScreen(this, *back);
    }
};

// The play scene's screens from its table (no pictures: the set has no atlases), a run controller and the event
// system; what the screen tells the bus is heard.
class GameOverScreenTest : public SceneTest {
protected:
    GameOverScreenTest() {
        auto& core = world().services().get<CoreLink>();
        core.coreInited = [] { return true; };
        core.isBackActionEnabled = [] { return true; };
        core.hasUnseenCharacter = [this] { return unseen; };
        world().createObject("EventSystem").addComponent<engine::ui::EventSystem>();
        world().createObject("GameController").addComponent<GameController>();
        canvas = &createHudCanvas(world());
        manager = &world().createObject("UIScreenManager").addComponent<UIScreenManager>();
        resources.contentDir = GROVE_CONTENT_DIR; // the warning badge's curve
        ScreenContext context{world(), resources, canvas, hud, report};
        buildScreens(screenTable(), context, *manager);
        step(4);
    }

    UIGameOverScreen& screen() { return *manager->Screens().GameOverScreen(); }
    bool shown(const engine::ComponentHandle<engine::ui::CanvasGroup>& group) {
        return group.get() && group.get()->gameObject().activeInHierarchy();
    }
    bool overlayUp() { return screen().adOverlay.get() && screen().adOverlay.get()->activeSelf(); }
    float scoreAlpha() { return screen().scoreText.get()->color().a; }
    double now() { return world().clock().time(); }
    void open(const GameEndedResult& result) {
        manager->OpenScreen(&screen(), std::any(result), false);
        step();
    }
    void press(TweenButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(engine::ui::EventSystem::current()->sendSubmit(button->gameObject()));
    }
    // Steps until the score text shows (the count-up has begun); false after `seconds`.
    bool untilCounting(double seconds = 3.0) {
        const double until = now() + seconds;
        while (scoreAlpha() < 1.0f && now() < until)
            step();
        return scoreAlpha() >= 1.0f;
    }
    // The routines and tweens of the scene right now.
    std::pair<std::size_t, std::size_t> busy() { return {world().routines().count(), world().tweens().activeCount()}; }

    UiResources resources;
    const Hud hud;
    LoadReport report;
    engine::GameObject* canvas = nullptr;
    UIScreenManager* manager = nullptr;
    Character unseen = Character::None;
    std::vector<long long> totals;
    int pointsChanges = 0;
    std::vector<int> countUpsEnded;
    int openedNotices = 0;
    std::vector<GameMode> modes;
    engine::Subscription s1 = EventsController::OnUpdateTotalPoints.subscribe([this](long long p) { totals.push_back(p); });
    engine::Subscription s2 = EventsController::OnPointsChange.subscribe([this] { ++pointsChanges; });
    engine::Subscription s3 = UIGameOverScreen::OnCountUpEnded.subscribe([this](int v) { countUpsEnded.push_back(v); });
    engine::Subscription s4 = UIGameOverScreen::OnUIGameOverScreenOpened.subscribe([this] { ++openedNotices; });
    engine::Subscription s5 = EventsController::OnGameplayModeChange.subscribe([this](GameMode m) { modes.push_back(m); });
};

TEST_F(GameOverScreenTest, TheCountUpOfEachScoreTakesItsTimeWithItsPopUpsThenFliesTheLogsOrRefreshesTheTotal) {
    struct Case {
        int score;
        double length;
        std::vector<double> popUpsAt; // while counting, from the count-up's start
        bool logsFly;
    };
    const Case cases[] = {{0, 0.0, {}, false},
                          {10, 1.6 * 10 / 60, {}, false},
                          {30, 0.8, {0.4}, true},
                          {1000, 1.6, {1.6 / 3, 3.2 / 3}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        modes.clear();
        open(GameEndedResult(false, c.score == 1000, c.score, TOTAL, Character::None));
        EXPECT_EQ(modes, std::vector<GameMode>{GameMode::Normal}) << "the mode ends on entering";
        EXPECT_EQ(totals.back(), TOTAL);
        EXPECT_FALSE(GameController::Instance()->isGameSessionActive);
        totals.clear();
        pointsChanges = 0;
        countUpsEnded.clear();
        ASSERT_TRUE(untilCounting());
        const double start = now();
        std::vector<double> popUps;
        std::vector<long long> values;
        int seen = 0;
        while (countUpsEnded.empty() && now() - start < 3.0) {
            values.push_back(screen().shownScore());
            step();
            for (; seen < screen().popUpsShown(); ++seen)
                popUps.push_back(now() - start);
        }
        ASSERT_EQ(countUpsEnded, std::vector<int>{c.score});
        // The frame whose elapsed time first passes the mark (the count-up adds each frame's time after it).
        EXPECT_NEAR(now() - start, c.length, 2 * FRAME + 1e-6);
        const std::size_t during = c.logsFly ? popUps.size() - 1 : popUps.size();
        ASSERT_EQ(during, c.popUpsAt.size());
        for (std::size_t i = 0; i < during; ++i)
            EXPECT_NEAR(popUps[i], c.popUpsAt[i], 2 * FRAME + 1e-6) << i;
        EXPECT_EQ(screen().shownScore(), c.score);
        if (c.score == 1000) {
            for (long long v : values)
                EXPECT_EQ(v % 10, 0) << v;
        }
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        EXPECT_EQ(screen().logsFlying(), c.logsFly);
        EXPECT_EQ(pointsChanges, c.logsFly ? 0 : 1) << "at once without flying logs";
        if (c.logsFly) {
            // The six shares arrive in the total, then the exact total from the core.
            while (screen().logsFlying() && now() - start < 5.0)
                step();
            ASSERT_FALSE(totals.empty());
            EXPECT_EQ(totals.back(), TOTAL + c.score / 6 * 6);
            EXPECT_EQ(pointsChanges, 1);
        }
        EXPECT_EQ(openedNotices, 1);
        manager->CloseScreen(&screen(), false);
        openedNotices = 0;
    }
}

TEST_F(GameOverScreenTest, ThePopUpValuesAreRoundedToTheStepAndTheNearestHalfGoesToEven) {
    EXPECT_EQ(nearestEven(0.5), 0);
    EXPECT_EQ(nearestEven(1.5), 2);
    EXPECT_EQ(nearestEven(2.5), 2);
    EXPECT_EQ(nearestEven(-0.5), 0);
    EXPECT_EQ(nearestEven(2.4999), 2);
}

// The bonus video: the watch button comes first and the count-up starts 0.6 s after its entrance; pressed mid-count,
// the run score shows at once; then only a video watched to its end counts the bonus on (from the run score, over
// 1 s after 0.5 s). However the video ends, the button fades away and the overlay goes.
TEST_F(GameOverScreenTest, TheBonusVideoPressedMidCountShowsTheScoreAndOnlyAWatchedVideoCountsTheBonus) {
    enum class Video { Watched, ClosedEarly, FailsToStart };
    for (const Video video : {Video::Watched, Video::ClosedEarly, Video::FailsToStart}) {
        SCOPED_TRACE(static_cast<int>(video));
        GameEndedResult::BoolCB answer;
        GameEndedResult result(false, true, 1000, TOTAL, Character::None, 730, [&](GameEndedResult::BoolCB cb) {
            if (video == Video::FailsToStart)
                throw std::runtime_error("no video loaded");
            answer = std::move(cb);
        });
        open(result);
        const double opened = now();
        while (!shown(screen().watchAdButtonCanvasGroup) && now() - opened < 2.0)
            step();
        ASSERT_TRUE(shown(screen().watchAdButtonCanvasGroup)) << "no count-up before the offer";
        EXPECT_EQ(screen().adRewardText.get()->text(), "+730<sprite=0>");
        EXPECT_EQ(scoreAlpha(), 0.0f);
        const double offered = now();
        ASSERT_TRUE(untilCounting());
        // The button's 0.3 s wait and 0.3 s bounce, then the count-up's 0.6 s delay.
        EXPECT_NEAR(now() - offered, 0.3 + 0.3 + 0.6, 3 * FRAME);
        stepSeconds(0.5);
        ASSERT_TRUE(screen().IsCountingUp());
        ASSERT_LT(screen().shownScore(), 1000);
        totals.clear();
        press(screen().watchAdButton.get());
        EXPECT_EQ(screen().shownScore(), 1000);
        EXPECT_EQ(totals, std::vector<long long>{TOTAL + 1000});
        if (video == Video::FailsToStart) {
            EXPECT_FALSE(overlayUp()) << "a video that cannot start leaves no overlay";
        } else {
            EXPECT_TRUE(overlayUp());
            step(30);
            EXPECT_EQ(screen().shownScore(), 1000) << "the count-up stopped";
            ASSERT_TRUE(answer);
            countUpsEnded.clear();
            answer(video == Video::Watched);
            EXPECT_FALSE(overlayUp());
        }
        const double answered = now();
        if (video == Video::Watched) {
            ASSERT_TRUE(untilCounting());
            while (countUpsEnded.empty() && now() - answered < 3.0)
                step();
            EXPECT_EQ(countUpsEnded, std::vector<int>{1730});
            EXPECT_NEAR(now() - answered, 0.5 + 1.0, 3 * FRAME);
            EXPECT_EQ(screen().shownScore(), 1730);
        } else {
            stepSeconds(2.0);
            EXPECT_EQ(screen().shownScore(), 1000) << "nothing granted";
            EXPECT_TRUE(countUpsEnded.empty());
        }
        stepSeconds(0.4);
        EXPECT_FALSE(shown(screen().watchAdButtonCanvasGroup));
        manager->CloseScreen(&screen(), false);
        step();
    }
}

// The badge on the watch button pulses from a second after the count-up ends, and goes with the button.
TEST_F(GameOverScreenTest, TheWarningBadgeOnTheWatchButtonPulsesASecondAfterTheCountUp) {
    GameEndedResult::BoolCB answer;
    open(GameEndedResult(false, false, 100, TOTAL, Character::None, 73,
                         [&](GameEndedResult::BoolCB cb) { answer = std::move(cb); }));
    auto* icon = screen().watchAdButton.get()->gameObject().getComponentInChildren<VideoWarningIcon>(true);
    ASSERT_NE(icon, nullptr);
    auto* badge = icon->animationImage.get();
    ASSERT_NE(badge, nullptr);
    const double opened = now();
    while (countUpsEnded.empty() && now() - opened < 4.0)
        step();
    ASSERT_EQ(countUpsEnded, std::vector<int>{100});
    EXPECT_FALSE(badge->gameObject().activeSelf());
    stepSeconds(1.0 - 2 * FRAME);
    EXPECT_FALSE(badge->gameObject().activeSelf());
    stepSeconds(3 * FRAME);
    EXPECT_TRUE(badge->gameObject().activeInHierarchy());
    EXPECT_TRUE(icon->scaleAnimStarted);
    stepSeconds(0.2);
    EXPECT_NE(badge->transform().localScale().x, 1.0f) << "the content's curve swells it";

    press(screen().watchAdButton.get());
    ASSERT_TRUE(answer);
    answer(false);
    stepSeconds(0.4);
    EXPECT_FALSE(shown(screen().watchAdButtonCanvasGroup));
    EXPECT_FALSE(icon->scaleAnimStarted);
    EXPECT_FALSE(badge->gameObject().activeSelf());
}

// Leaving at every moment leaves nothing behind: no routine, no tween, no pop-up; a late video answer or a late log
// arrival does nothing, and the next opening starts clean.
TEST_F(GameOverScreenTest, LeavingMidCountMidVideoOrMidFlightLeavesNoTweenOrCallbackBehind) {
    struct Case {
        const char* name;
        std::function<void()> reach;
    };
    GameEndedResult::BoolCB answer;
    const auto withVideo = [&] {
        return GameEndedResult(false, false, 1000, TOTAL, Character::None, 730,
                               [&](GameEndedResult::BoolCB cb) { answer = std::move(cb); });
    };
    const Case cases[] = {
        {"before the notice", [this] { step(5); }},
        {"mid-populate", [this] { stepSeconds(0.7); }},
        {"mid-count",
         [this] {
             ASSERT_TRUE(untilCounting());
             stepSeconds(0.6);
             ASSERT_GE(screen().popUpsShown(), 1);
         }},
        {"mid-flight",
         [this] {
             const double until = now() + 5.0;
             while (!screen().logsFlying() && now() < until)
                 step();
             step(20);
             ASSERT_TRUE(screen().logsFlying());
         }},
    };
    step(30);
    const auto idle = busy();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(GameEndedResult(false, false, 1000, TOTAL, Character::None));
        c.reach();
        manager->CloseScreen(&screen(), false);
        totals.clear();
        pointsChanges = 0;
        openedNotices = 0;
        // (The buttons' own state tweens end within a few frames.)
        step(SETTLE_FRAMES);
        EXPECT_EQ(busy(), idle);
        stepSeconds(3.0);
        EXPECT_TRUE(totals.empty());
        EXPECT_EQ(pointsChanges, 0);
        EXPECT_EQ(openedNotices, 0);
    }
    {
        SCOPED_TRACE("mid-video");
        open(withVideo());
        while (!shown(screen().watchAdButtonCanvasGroup) && now() < 60.0)
            step();
        step(30);
        press(screen().watchAdButton.get());
        ASSERT_TRUE(answer);
        manager->CloseScreen(&screen(), false);
        step(SETTLE_FRAMES);
        EXPECT_EQ(busy(), idle);
        countUpsEnded.clear();
        answer(true);
        stepSeconds(2.0);
        EXPECT_TRUE(countUpsEnded.empty()) << "the answer comes to a screen that has left";
        EXPECT_EQ(busy(), idle);
        // The next opening shows its own result from the start, with no overlay left up.
        open(GameEndedResult(false, false, 20, TOTAL, Character::None));
        EXPECT_FALSE(overlayUp());
        EXPECT_FALSE(shown(screen().watchAdButtonCanvasGroup));
        ASSERT_TRUE(untilCounting());
        while (countUpsEnded.empty() && now() < 120.0)
            step();
        EXPECT_EQ(countUpsEnded, std::vector<int>{20});
    }
}

// The last character unlocked: its button leads through the game-ended screen to the characters screen, whose back
// returns to the game-over screen; another character goes straight to the characters screen. Without a characters
// screen the game-ended screen's continue comes back to the game-over screen.
TEST_F(GameOverScreenTest, TheSixthCharacterLeadsThroughTheGameEndedScreenAndBack) {
    auto& o = engine::ui::createUIObject(*canvas, "CharactersScreen");
    o.setActive(false);
    o.addComponent<engine::ui::CanvasGroup>();
    o.addComponent<engine::ui::GraphicRaycaster>();
    auto& characters = o.addComponent<CharactersStandIn>();
    auto* ended = dynamic_cast<UIGameEndedScreen*>(manager->Screens().GameEndedScreen());
    ASSERT_NE(ended, nullptr);
    const auto top = [this] { return manager->GetScreenOnTop(); };
    const auto settle = [this] { stepSeconds(1.0); };
    for (const bool withCharacters : {true, false}) {
        for (const Character c : {Character::Character6, Character::Character3}) {
            SCOPED_TRACE(std::to_string(withCharacters) + " " + toString(c));
            manager->screens.charactersScreen =
                withCharacters ? engine::handleOf(static_cast<UIScreenTweened&>(characters))
                               : engine::ComponentHandle<UIScreenTweened>{};
            unseen = c;
            open(GameEndedResult(false, false, 40, TOTAL, c));
            while (!shown(screen().characterButtonCanvasGroup) && now() < 600.0)
                step();
            ASSERT_TRUE(shown(screen().characterButtonCanvasGroup));
            EXPECT_FALSE(shown(screen().watchAdButtonCanvasGroup));
            ASSERT_TRUE(untilCounting()) << "the count-up follows the new-character button";
            settle();
            press(screen().newCharacterButton.get());
            settle();
            if (c == Character::Character6) {
                ASSERT_EQ(top(), ended);
                EXPECT_EQ(std::any_cast<UIScreenTweened*>(ended->storedData), &screen());
                ended->PerformBack();
                settle();
            }
            if (withCharacters) {
                ASSERT_EQ(top(), &characters);
                characters.PerformBack();
                settle();
            } else if (c == Character::Character3) {
                // The characters slot is empty: the press does nothing and the game-over screen stays.
                EXPECT_EQ(top(), &screen());
            }
            EXPECT_EQ(top(), &screen());
            EXPECT_FALSE(manager->IsScreenOpen(ended));
            manager->CloseScreen(&screen(), false);
            step();
        }
    }
}

// Play closes the screen and starts a run at once; the run's end with the pause screen up (home) opens no game-over
// screen; the back action quits.
TEST_F(GameOverScreenTest, PlayStartsTheNextRunAndARunLeftForHomeGetsNoGameOverScreen) {
    int started = 0;
    auto s = EventsController::OnGameStart.subscribe([&] { ++started; });
    auto* gameplay = manager->Screens().GameplayScreen();
    EXPECT_EQ(gameplay, nullptr) << "no HUD here";
    manager->CloseScreen(manager->Screens().LandingScreen(), false);
    openGameOverScreen(*manager, GameEndedResult(false, false, 5, TOTAL, Character::None));
    step();
    ASSERT_TRUE(manager->IsScreenOpen(&screen()));
    stepSeconds(1.5);
    screen().OnPlayButtonPressed();
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(GameController::Instance()->isGameSessionActive);
    stepSeconds(1.0);
    EXPECT_FALSE(manager->IsScreenOpen(&screen()));

    manager->OpenScreen(manager->Screens().PauseScreen(), {}, false);
    modes.clear();
    openGameOverScreen(*manager, GameEndedResult(false, false, 5, TOTAL, Character::None));
    step();
    EXPECT_FALSE(manager->IsScreenOpen(&screen()));
    EXPECT_EQ(modes, std::vector<GameMode>{GameMode::Normal}) << "the mode still ends with the run";
}

} // namespace
} // namespace grove::test
