#include "ScreenDriver.h"

#include "../support/TempDir.h"
#include "support/EventTraceReader.h"
#include "ui/ScoreCounter.h"

#include "engine/ui/NumberFormat.h"
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace grove {
namespace {

using test::ScreenDriver;

// How one kind of input presses each part of the flow.
struct InputKind {
    const char* name;
    std::function<void(ScreenDriver&)> play, pause, resume, home;
};

std::vector<InputKind> inputKinds() {
    return {
        {"mouse", [](ScreenDriver& d) { d.click(d.button(d.screens().LandingScreen(), "PlayButton")); },
         [](ScreenDriver& d) { d.click(d.button(d.screens().GameplayScreen(), "PauseButton")); },
         [](ScreenDriver& d) { d.click(d.button(d.screens().PauseScreen(), "ResumeButton")); },
         [](ScreenDriver& d) { d.click(d.button(d.screens().PauseScreen(), "HomeButton")); }},
        // The keyboard alone: Enter presses the selected button, Escape pauses and goes back, arrows move.
        {"keyboard", [](ScreenDriver& d) { d.key(SDL_SCANCODE_RETURN); },
         [](ScreenDriver& d) { d.key(SDL_SCANCODE_ESCAPE); }, [](ScreenDriver& d) { d.key(SDL_SCANCODE_ESCAPE); },
         [](ScreenDriver& d) {
             d.key(SDL_SCANCODE_DOWN);
             d.key(SDL_SCANCODE_RETURN);
         }},
        // The controller alone: A presses, Start pauses, B goes back, the pad moves.
        {"controller", [](ScreenDriver& d) { d.pad(SDL_CONTROLLER_BUTTON_A); },
         [](ScreenDriver& d) { d.pad(SDL_CONTROLLER_BUTTON_START); },
         [](ScreenDriver& d) { d.pad(SDL_CONTROLLER_BUTTON_B); },
         [](ScreenDriver& d) {
             d.pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
             d.pad(SDL_CONTROLLER_BUTTON_A);
         }},
    };
}

// The screens' moments of the trace, "LandingScreen opened", with the run's own moments among them.
std::vector<std::string> flowOf(const std::vector<test::TraceEvent>& trace) {
    std::vector<std::string> flow;
    for (const auto& e : trace)
        if (e.event == "screen" && (e.text("phase") == "opened" || e.text("phase") == "closed"))
            flow.push_back(e.text("screen") + " " + e.text("phase"));
        else if (e.event == "start" || e.event == "loss" || e.event == "end")
            flow.push_back(e.event);
    return flow;
}

// Start-up (the preloader), the title screen, a run paused, resumed, paused again and left for home, the title screen again, and a
// second run played to its loss, with each kind of input alone. Home ends the first run (its result is handed over,
// the core has closed it, so the second Play starts cleanly), and the game never stands still after the pause screen.
TEST(ScreenFlowTest, TitlePlayPauseResumeHomeAndPlayToALossWithEachKindOfInput) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    for (const InputKind& input : inputKinds()) {
        SCOPED_TRACE(input.name);
        test::TempDir dir("grove-flow");
        Options o;
        o.headless = true;
        o.seed = 5;
        o.dataDir = (dir / "saves").string();
        o.eventsOut = (dir / "events.jsonl").string();
        {
            GameSession session(o);
            ScreenDriver d(session);
            ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().LandingScreen()); }, 3000));

            ASSERT_TRUE(d.pressUntil([&] { input.play(d); }, [&] { return d.runOn(); }));
            ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().GameplayScreen()); }));
            for (int round = 0; round < 2; ++round) {
                ASSERT_TRUE(d.pressUntil([&] { input.pause(d); }, [&] { return d.ready(d.screens().PauseScreen()); }))
                    << "round " << round;
                EXPECT_EQ(d.world().clock().timeScale(), 0.0f);
                const auto frozen = d.world().clock().time();
                d.steps(30);
                EXPECT_EQ(d.world().clock().time(), frozen) << "the game stands still under the pause screen";
                if (round == 0) {
                    input.resume(d);
                    ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().GameplayScreen()); }));
                    EXPECT_EQ(d.world().clock().timeScale(), 1.0f);
                    EXPECT_TRUE(d.runOn());
                }
            }
            input.home(d);
            EXPECT_FALSE(d.runOn()) << "home ends the run at once";
            ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().LandingScreen()); }));
            EXPECT_EQ(d.world().clock().timeScale(), 1.0f);
            EXPECT_FALSE(d.manager()->IsScreenOpen(d.screens().GameplayScreen()));

            ASSERT_TRUE(d.pressUntil([&] { input.play(d); }, [&] { return d.runOn(); }));
            // Nobody chops: the first log that gets past loses the run, and the title screen comes back.
            ASSERT_TRUE(d.stepUntil([&] { return !d.runOn(); }, 4000));
            ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().LandingScreen()); }, 1200));
            session.finish();
        }
        const auto trace = test::readEventTrace(dir / "events.jsonl");
        SCOPED_TRACE(test::describe(trace));
        const std::vector<std::string> expected{"UIPreloaderScreen opened",
                                                "UIPreloaderScreen closed",
                                                "LandingScreen opened",
                                                "start",
                                                "LandingScreen closed",
                                                "GameplayScreen opened",
                                                "PauseScreen opened",
                                                "PauseScreen closed",
                                                "PauseScreen opened",
                                                "end",
                                                "GameplayScreen closed",
                                                "PauseScreen closed",
                                                "LandingScreen opened",
                                                "start",
                                                "LandingScreen closed",
                                                "GameplayScreen opened",
                                                "loss",
                                                "end",
                                                "GameplayScreen closed",
                                                "LandingScreen opened"};
        EXPECT_EQ(flowOf(trace), expected);
    }
}

SDL_Event windowFocus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

// The automatic player starts each run by pressing Play on the title screen (the Enter key on the selected button);
// when a run's result has been handed over the counter shows the all-time total; a window that loses its focus
// during the next run pauses it, and it stays paused when the focus comes back until the player resumes.
TEST(ScreenFlowTest, AutoplayPressesPlayTheCounterShowsTheTotalAndFocusLossPauses) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    test::TempDir dir("grove-flow");
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.seed = 3;
    o.dataDir = (dir / "saves").string();
    GameSession session(o);
    ScreenDriver d(session);
    ASSERT_TRUE(d.stepUntil([&] { return session.summary().runs == 1; }, 30000));
    const auto* counter = d.screens().GameplayScreen()->scoreImagePlaceholder.get();
    ASSERT_NE(counter, nullptr);
    const long long total = GCore::get().getTotalScore();
    EXPECT_GT(total, 0);
    EXPECT_EQ(counter->text.get()->text(), engine::ui::formatNumber(total) + " <sprite=0>");

    ASSERT_TRUE(d.stepUntil([&] { return d.runOn() && d.ready(d.screens().GameplayScreen()); }, 1200));
    d.push(windowFocus(false));
    ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().PauseScreen()); }, 120));
    d.push(windowFocus(true));
    d.steps(30);
    EXPECT_TRUE(d.ready(d.screens().PauseScreen()));
    EXPECT_EQ(d.world().clock().timeScale(), 0.0f);
    d.key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().GameplayScreen()); }, 120));
    EXPECT_EQ(d.world().clock().timeScale(), 1.0f);
}

} // namespace
} // namespace grove
