#include "app/GameSession.h"
#include "scene/CharactersController.h"
#include "scene/ForegroundThemeManager.h"
#include "scene/GameController.h"
#include "scene/BackgroundAnimationObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace grove {
namespace {

constexpr std::uint64_t MAX_FRAMES = 20000;

// After a run through rage and god mode has ended, the scene is back in normal mode before the next run: the
// normal figure, no fire strips, the foreground in place, multiplier 1.
TEST(RunEndTest, RageAndGodModeEndWithTheRun) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    test::TempDir data("grove-run-end");
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.autoplaySkill = 1.0;
    o.autoplayPlan = "god";
    o.seed = 3;
    o.dataDir = data.path().string();
    GameSession session(o);
    bool sawGod = false;
    for (std::uint64_t i = 0; i < MAX_FRAMES && session.summary().runs < 1; ++i) {
        session.step();
        if (auto* gc = GameController::Instance())
            sawGod = sawGod || gc->Multiplier == 3;
    }
    ASSERT_TRUE(sawGod);
    ASSERT_EQ(session.summary().runs, 1u);
    // Past the figures' return delay and the scenery's slide back, before the automatic player's next press.
    for (int i = 0; i < 45; ++i)
        session.step();

    engine::World& world = session.engine().world();
    auto* figures = world.findObjectOfType<CharactersController>();
    ASSERT_NE(figures, nullptr);
    EXPECT_EQ(figures->currentMode, GameMode::Normal);
    auto* normal = figures->currentNormalMode.get();
    auto* rage = figures->currentRageMode.get();
    ASSERT_NE(normal, nullptr);
    EXPECT_TRUE(normal->activeSelf());
    if (rage) {
        EXPECT_FALSE(rage->activeSelf());
    }
    auto* foreground = world.findObjectOfType<ForegroundThemeManager>();
    ASSERT_NE(foreground, nullptr);
    for (auto fire : {foreground->fireObject, foreground->secondFireObject})
        if (auto* f = fire.get()) {
            EXPECT_FALSE(f->gameObject().activeSelf());
        }
    auto* scenery = foreground->currentTheme.get();
    ASSERT_NE(scenery, nullptr);
    EXPECT_TRUE(scenery->activeInHierarchy());
    EXPECT_EQ(GameController::Instance()->Multiplier, 1);
}

} // namespace
} // namespace grove
