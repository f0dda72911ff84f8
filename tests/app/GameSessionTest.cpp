#include "app/GameSession.h"
#include "SeededPlay.h"
#include "game/GCore.h"
#include "scene/CharacterManager.h"
#include "scene/GameController.h"
#include "scene/InputController.h"
#include "startup/SceneTransitioner.h"
#include "ui/PauseControl.h"

#include "engine/app/Engine.h"
#include "engine/components/RenderSystem.h"
#include "engine/gfx/Image.h"

#include "../support/RunProcess.h"
#include "../support/TempDir.h"
#include "ProgressStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>

namespace grove {
namespace {

constexpr const char* PLAY = " --headless --autoplay --autoplay-skill 0.9 --seed 3 --frames 30000 --exit-after-runs 2";

using test::playSession;
using test::seededPlay;

// Nothing of a finished session is left for the next one: each scene holds its own links and hooks, so two sessions
// one after another play the same seeded runs as the game does in a process of its own, each into its own folder.
TEST(GameSessionTest, TwoSessionsInOneProcessPlayTheSeededRunsOfAFreshProcess) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    test::TempDir alone("grove-session"), first("grove-session"), second("grove-session");
    const auto own = test::runCommand("ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen '" +
                                      (test::buildDir() / "grove-cleave").string() + "'" + PLAY + " --data-dir '" +
                                      alone.path().string() + "'");
    ASSERT_EQ(own.status, 0) << own.out;
    const auto expectedTotal = test::decodedProgress(alone.path()).value("ts", std::int64_t{-1});
    ASSERT_GT(expectedTotal, 0);

    const GameRunSummary a = playSession(seededPlay(first.path()));
    const GameRunSummary b = playSession(seededPlay(second.path()));
    ASSERT_EQ(a.runs, 2u);
    ASSERT_EQ(a.scores.size(), 2u);
    EXPECT_EQ(b.scores, a.scores);
    EXPECT_EQ(b.frames, a.frames);
    EXPECT_EQ(std::accumulate(a.scores.begin(), a.scores.end(), std::int64_t{0}), expectedTotal);
    EXPECT_EQ(test::decodedProgress(first.path()).value("ts", std::int64_t{-1}), expectedTotal);
    EXPECT_EQ(test::decodedProgress(second.path()).value("ts", std::int64_t{-1}), expectedTotal);
}

// The first guess of the input kind is the services facade's: the simulator answers neither console, TV,
// standalone nor web, so the scene starts on touch until a device does something.
TEST(GameSessionTest, TheSceneTakesTheFirstInputKindFromTheServicesFacade) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    test::TempDir data("grove-session");
    Options o;
    o.headless = true;
    o.dataDir = data.path().string();
    GameSession session(o);
    for (int i = 0; i < 600 && !InputController::Instance(); ++i)
        session.step();
    auto* input = InputController::Instance();
    ASSERT_NE(input, nullptr);
    const auto& facts = session.engine().world().services().get<InputPlatformFacts>();
    EXPECT_FALSE(facts.isConsoleOrTV);
    EXPECT_FALSE(facts.isFacebookOrStandalone);
    EXPECT_FALSE(facts.isWeb);
    EXPECT_EQ(input->InputType(), engine::InputType::Touch);
}

// --character starts on an unlocked character and leaves a locked one alone (the stored one is played).
TEST(GameSessionTest, TheStartCharacterIsTakenOnlyWhenItIsUnlocked) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    struct Case {
        int asked;
        bool unlock;
        Character expected;
    };
    for (const Case c : {Case{3, true, Character::Character3}, Case{4, false, Character::Character1}}) {
        SCOPED_TRACE(c.asked);
        test::TempDir data("grove-session");
        if (c.unlock) {
            const auto r = test::runGrovectl("save unlock --character " + std::to_string(c.asked) + " --data-dir '" +
                                             data.path().string() + "'");
            ASSERT_EQ(r.status, 0) << r.out;
        }
        Options o;
        o.headless = true;
        o.dataDir = data.path().string();
        o.character = c.asked;
        GameSession session(o);
        for (int i = 0; i < 900 && !(CharacterManager::Instance() &&
                                     CharacterManager::Instance()->CurrentCharacter != Character::None);
             ++i)
            session.step();
        ASSERT_NE(CharacterManager::Instance(), nullptr);
        EXPECT_EQ(session.core().getCurrentCharacter(), c.expected);
        EXPECT_EQ(CharacterManager::Instance()->CurrentCharacter, c.expected);
    }
}

// The HUD's pause button shows only while a run is played, not under the game-over screen after it.
TEST(GameSessionTest, ThePauseButtonShowsOnlyDuringARun) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    test::TempDir data("grove-session");
    Options o = seededPlay(data.path());
    o.exitAfterRuns = 0;
    GameSession session(o);
    auto buttonShown = [&] {
        for (auto* control : session.engine().world().findObjectsOfType<PauseControl>(true))
            for (std::size_t i = 0; i < control->transform().childCount(); ++i)
                if (control->transform().child(i)->gameObject().activeSelf())
                    return true;
        return false;
    };
    auto running = [] { return GameController::Instance() && GameController::Instance()->isGameSessionActive; };
    bool sawRun = false, sawAfter = false;
    // The button follows the run from the frame after a change.
    bool was = false;
    int steady = 0;
    for (int i = 0; i < 20000 && !sawAfter; ++i) {
        session.step();
        // The button is the gameplay screen's: it can only show while that screen is up.
        auto* control = session.engine().world().findObjectOfType<PauseControl>(true);
        if (control == nullptr || !control->gameObject().activeInHierarchy())
            continue;
        const bool now = running();
        steady = now == was ? steady + 1 : 0;
        was = now;
        if (steady < 2)
            continue;
        if (now) {
            sawRun = true;
            EXPECT_TRUE(buttonShown()) << "frame " << i;
        } else if (session.summary().runs >= 1) {
            sawAfter = true;
            EXPECT_FALSE(buttonShown()) << "frame " << i;
        }
    }
    EXPECT_TRUE(sawRun);
    EXPECT_TRUE(sawAfter);
}

// Between the start-up fades the black mask covers everything: those frames clear the screen to black instead of
// drawing the scenes nobody sees (the picture is the same), and the fade back in draws the play scene again.
TEST(GameSessionTest, TheFramesUnderTheOpaqueStartUpMaskAreBlackAndDrawNothing) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    test::TempDir dir("grove-cover");
    Options o;
    o.headless = true;
    o.dataDir = (dir / "saves").string();
    GameSession session(o);
    auto& world = session.engine().world();
    const auto covered = [] {
        auto* t = SceneTransitioner::Instance();
        return t && t->isTransitioning() && t->maskAlpha() >= 1.0f;
    };
    int frames = 0;
    while (!covered() && frames++ < 600)
        session.step();
    ASSERT_TRUE(covered());
    session.step(); // the frame the mask became opaque in still drew its scene
    auto* render = engine::RenderSystem::current();
    ASSERT_NE(render, nullptr);
    EXPECT_TRUE(render->screenCover().has_value());
    const auto shot = dir / "covered.png";
    render->requestScreenshot(world.clock().frameCount() + 1, shot);
    session.step();
    EXPECT_EQ(render->lastStats().drawCalls, 0);
    const auto picture = engine::gfx::Image::load(shot);
    ASSERT_GT(picture.width, 0);
    for (int y = 0; y < picture.height; y += 7)
        for (int x = 0; x < picture.width; x += 7)
            ASSERT_EQ(picture.pixel(x, y), 0x000000ffu) << x << "," << y;

    while (covered() && frames++ < 600)
        session.step();
    ASSERT_FALSE(covered()) << "the play scene confirmed and the mask fades";
    EXPECT_FALSE(render->screenCover().has_value());
    session.step();
    EXPECT_GT(render->lastStats().drawCalls, 0) << "the fade back in shows the play scene";
}

} // namespace
} // namespace grove
