#include "ScreenDriver.h"
#include "ScreenPictures.h"

#include "../support/TempDir.h"
#include "support/EventTraceReader.h"
#include "scene/AccessibilitySettings.h"
#include "ui/ScoreCounter.h"
#include "ui/SoundTweenButton.h"
#include "ui/TweenButton.h"
#include "ui/UIGameOverScreen.h"
#include "ui/UISettingsScreen.h"
#include "ui/UIToastController.h"
#include "ui/UIToastGeneric.h"

#include "engine/ui/EventSystem.h"

#include "engine/ui/NumberFormat.h"
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace grove {
namespace {

using test::ScreenDriver;

// How one kind of input presses each part of the flow; play presses the play button of the screen given.
struct InputKind {
    const char* name;
    std::function<void(ScreenDriver&, UIScreenTweened*)> play;
    std::function<void(ScreenDriver&)> pause, resume, home;
};

std::vector<InputKind> inputKinds() {
    return {
        {"mouse", [](ScreenDriver& d, UIScreenTweened* on) { d.click(d.button(on, "PlayButton")); },
         [](ScreenDriver& d) { d.click(d.button(d.screens().GameplayScreen(), "PauseButton")); },
         [](ScreenDriver& d) { d.click(d.button(d.screens().PauseScreen(), "ResumeButton")); },
         [](ScreenDriver& d) { d.click(d.button(d.screens().PauseScreen(), "HomeButton")); }},
        // The keyboard alone: Enter presses the selected button, Escape pauses and goes back, arrows move.
        {"keyboard", [](ScreenDriver& d, UIScreenTweened*) { d.key(SDL_SCANCODE_RETURN); },
         [](ScreenDriver& d) { d.key(SDL_SCANCODE_ESCAPE); }, [](ScreenDriver& d) { d.key(SDL_SCANCODE_ESCAPE); },
         [](ScreenDriver& d) {
             d.key(SDL_SCANCODE_DOWN);
             d.key(SDL_SCANCODE_RETURN);
         }},
        // The controller alone: A presses, Start pauses, B goes back, the pad moves.
        {"controller", [](ScreenDriver& d, UIScreenTweened*) { d.pad(SDL_CONTROLLER_BUTTON_A); },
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

            UIScreenTweened* landing = d.screens().LandingScreen();
            UIGameOverScreen* gameOver = d.screens().GameOverScreen();
            ASSERT_TRUE(d.pressUntil([&] { input.play(d, landing); }, [&] { return d.runOn(); }));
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

            ASSERT_TRUE(d.pressUntil([&] { input.play(d, landing); }, [&] { return d.runOn(); }));
            // Nobody chops: the first log that gets past loses the run, and the game-over screen counts it up; its
            // Play starts the next run over the gameplay screen.
            ASSERT_TRUE(d.stepUntil([&] { return !d.runOn(); }, 4000));
            ASSERT_TRUE(d.stepUntil([&] { return d.ready(gameOver) && !gameOver->IsCountingUp(); }, 1200));
            ASSERT_TRUE(d.pressUntil([&] { input.play(d, gameOver); }, [&] { return d.runOn(); }));
            ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().GameplayScreen()); }));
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
                                                "GameOverScreen opened",
                                                "start",
                                                "GameOverScreen closed"};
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
// once the game-over screen has counted a run up the counter shows the all-time total; a window that loses its focus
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
    // Once the game-over screen's logs have flown into the total.
    EXPECT_TRUE(d.stepUntil(
        [&] { return counter->text.get()->text() == engine::ui::formatNumber(total) + " <sprite=0>"; }, 600))
        << counter->text.get()->text();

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

namespace grove {
namespace {

// The loop of the game through its trace, played by the automatic player: a run, its loss and result, the game-over
// screen counting the run's score up, the mode back to normal, and Play there starting the next run.
TEST(ScreenFlowTest, AutoplayLoopsPlayLoseCountUpAndPlayAgainThroughTheGameOverScreen) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    test::TempDir dir("grove-loop");
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.seed = 2;
    o.dataDir = (dir / "saves").string();
    o.eventsOut = (dir / "events.jsonl").string();
    {
        GameSession session(o);
        ScreenDriver d(session);
        ASSERT_TRUE(d.stepUntil([&] { return session.summary().runs == 2 && d.runOn(); }, 60000));
        session.finish();
    }
    const auto trace = test::readEventTrace(dir / "events.jsonl");
    SCOPED_TRACE(test::describe(trace));
    // The run's moments and the game-over screen's; the mode's return to normal is marked on the next moment.
    std::vector<std::string> loop;
    bool normal = false;
    for (const auto& e : trace) {
        std::string moment;
        if (e.event == "start" || e.event == "loss")
            moment = e.event;
        else if (e.event == "end" || e.event == "countup")
            moment = e.event + " " + std::to_string(e.number("score"));
        else if (e.event == "screen" && e.text("screen") == "GameOverScreen" && e.text("phase") == "opened")
            moment = "game over";
        else if (e.event == "mode")
            normal = e.text("mode") == "normal";
        if (moment.empty())
            continue;
        loop.push_back(moment == "game over" && normal ? "game over (normal)" : moment);
    }
    const auto ends = test::eventsNamed(trace, "end");
    ASSERT_EQ(ends.size(), 2u);
    std::vector<std::string> expected;
    for (const auto& end : ends) {
        const std::string score = std::to_string(end.number("score"));
        expected.insert(expected.end(), {"start", "loss", "end " + score, "game over (normal)", "countup " + score});
    }
    expected.push_back("start");
    EXPECT_EQ(loop, expected);
}

} // namespace
} // namespace grove

namespace grove {
namespace {

using test::ScreenDriver;

engine::GameObject* selectedObject() {
    auto* events = engine::ui::EventSystem::current();
    return events ? events->currentSelectedGameObject() : nullptr;
}

// Moves the selection onto target with the four direction presses given (up, down, left, right), one press at a
// time toward it, as a player looking at the screen would; false when it never gets there.
bool navigateTo(ScreenDriver& d, engine::GameObject* target, const std::array<std::function<void()>, 4>& move) {
    if (!target)
        return false;
    for (int i = 0; i < 40; ++i) {
        engine::GameObject* at = selectedObject();
        if (at == target)
            return true;
        if (!at) {
            move[1](); // the first press of keys or a controller selects the screen's button
            continue;
        }
        const auto from = engine::ui::rectOf(*at).worldBounds().center();
        const auto to = engine::ui::rectOf(*target).worldBounds().center();
        const float rowTolerance = engine::ui::rectOf(*target).worldBounds().size().y * 0.5f;
        if (std::abs(to.y - from.y) > rowTolerance)
            move[to.y > from.y ? 0 : 1]();
        else
            move[to.x < from.x ? 2 : 3]();
        d.steps(8);
    }
    return selectedObject() == target;
}

// How one kind of input presses a button and goes back.
struct MenuInput {
    const char* name;
    std::function<void(ScreenDriver&, engine::GameObject*)> press;
    std::function<void(ScreenDriver&, UIScreenTweened*)> back;
    bool selects; // moves a selection that stays (a pointer's lasts while it is held)
};

std::vector<MenuInput> menuInputs() {
    const auto keys = [](ScreenDriver& d) {
        return std::array<std::function<void()>, 4>{[&d] { d.key(SDL_SCANCODE_UP); }, [&d] { d.key(SDL_SCANCODE_DOWN); },
                                                   [&d] { d.key(SDL_SCANCODE_LEFT); },
                                                   [&d] { d.key(SDL_SCANCODE_RIGHT); }};
    };
    const auto pad = [](ScreenDriver& d) {
        return std::array<std::function<void()>, 4>{[&d] { d.pad(SDL_CONTROLLER_BUTTON_DPAD_UP); },
                                                   [&d] { d.pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN); },
                                                   [&d] { d.pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT); },
                                                   [&d] { d.pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); }};
    };
    return {
        {"mouse", [](ScreenDriver& d, engine::GameObject* o) { d.click(o); },
         [](ScreenDriver& d, UIScreenTweened* on) { d.click(d.button(on, "Back")); }, false},
        {"keyboard",
         [keys](ScreenDriver& d, engine::GameObject* o) {
             ASSERT_TRUE(navigateTo(d, o, keys(d))) << o->name();
             d.key(SDL_SCANCODE_RETURN);
         },
         [](ScreenDriver& d, UIScreenTweened*) { d.key(SDL_SCANCODE_ESCAPE); }, true},
        {"controller",
         [pad](ScreenDriver& d, engine::GameObject* o) {
             ASSERT_TRUE(navigateTo(d, o, pad(d))) << o->name();
             d.pad(SDL_CONTROLLER_BUTTON_A);
         },
         [](ScreenDriver& d, UIScreenTweened*) { d.pad(SDL_CONTROLLER_BUTTON_B); }, true},
    };
}

std::string toastShown() {
    auto* toasts = UIToastController::Instance();
    auto* toast = toasts ? toasts->toastGeneric.get() : nullptr;
    return toast && toast->currentToast ? toast->currentToast->obj : "";
}

// A new player's round trip through the settings with each kind of input alone: the title screen, settings, the sound
// off, sign in, a leaderboard and back, back to the title screen. The automatic sign-in of the first start failed
// without a word (no toast at any point); the player's own sign-in goes through. The trace tells the screens, their
// focus handed over and back, and, with keys or a controller, the buttons selected on the way.
TEST(ScreenFlowTest, SettingsRoundTripSoundSignInALeaderboardAndBackWithEachKindOfInput) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    for (const MenuInput& input : menuInputs()) {
        SCOPED_TRACE(input.name);
        test::TempDir dir("grove-settings-flow");
        Options o;
        o.headless = true;
        o.dataDir = (dir / "saves").string();
        o.eventsOut = (dir / "events.jsonl").string();
        {
            GameSession session(o);
            ScreenDriver d(session);
            ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().LandingScreen()); }, 3000));
            const UIScreens& screens = d.screens();
            EXPECT_EQ(toastShown(), "") << "nobody asked for the automatic sign-in";
            UISettingsScreen* settings = screens.SettingsScreen();
            ASSERT_NE(settings, nullptr);
            ASSERT_FALSE(GCore::get().isLoggedInGameServices());

            input.press(d, d.button(screens.LandingScreen(), "SettingsButton"));
            ASSERT_TRUE(d.stepUntil([&] { return d.ready(settings); }));
            ASSERT_TRUE(GCore::get().getSoundState());
            input.press(d, &settings->soundButton.get()->gameObject());
            ASSERT_TRUE(d.stepUntil([&] { return !GCore::get().getSoundState(); }, 60)) << "the sound goes off";

            input.press(d, &settings->login.get()->gameObject());
            ASSERT_TRUE(d.stepUntil([&] { return GCore::get().isLoggedInGameServices() && d.ready(settings); }, 120));
            EXPECT_EQ(toastShown(), "");

            ASSERT_TRUE(d.stepUntil([&] { return settings->bestRunLeaderboard.get()->gameObject().activeInHierarchy(); }, 60));
            input.press(d, &settings->bestRunLeaderboard.get()->gameObject());
            UIScreenTweened* board = screens.LeaderboardScreen();
            ASSERT_TRUE(d.stepUntil([&] { return d.ready(board); }, 240));
            input.back(d, board);
            ASSERT_TRUE(d.stepUntil([&] { return d.ready(settings); }, 240));
            input.back(d, settings);
            ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().LandingScreen()); }, 240));
            EXPECT_FALSE(GCore::get().getSoundState()) << "the choice stays";
            EXPECT_TRUE(GCore::get().isLoggedInGameServices());
            EXPECT_EQ(toastShown(), "");
            d.steps(2);
            session.finish();
        }
        const auto trace = test::readEventTrace(dir / "events.jsonl");
        SCOPED_TRACE(test::describe(trace));
        std::vector<std::string> flow;
        std::set<std::string> selected;
        std::string kept;
        for (const auto& e : trace) {
            if (e.text("screen") == "UIPreloaderScreen")
                continue;
            if (e.event == "screen" && (e.text("phase") == "opened" || e.text("phase") == "closed"))
                flow.push_back(e.text("screen") + " " + e.text("phase"));
            else if (e.event == "focus")
                flow.push_back(e.text("screen") + " focus " + e.text("phase"));
            else if (e.event == "select") {
                const std::string object = e.text("object");
                if (!object.empty())
                    selected.insert(e.text("screen") + "/" + object);
                // A pointer selects a button while it is held; it does not stay selected.
                if (!input.selects && !kept.empty()) {
                    EXPECT_EQ(object, "") << "after " << kept << " at frame " << e.number("frame");
                }
                kept = object;
            }
        }
        const std::vector<std::string> expected{
            "LandingScreen focus gained",
            "LandingScreen opened",
            "LandingScreen focus lost",
            "LandingScreen closed",
            "SettingsScreen focus gained",
            "SettingsScreen opened",
            // The leaderboard opens over the settings screen, which keeps its place and gets the focus back.
            "SettingsScreen focus lost",
            "LeaderboardScreen focus gained",
            "LeaderboardScreen opened",
            "LeaderboardScreen focus lost",
            "LeaderboardScreen closed",
            "SettingsScreen focus gained",
            "SettingsScreen focus lost",
            "SettingsScreen closed",
            "LandingScreen focus gained",
            "LandingScreen opened",
        };
        EXPECT_EQ(flow, expected);
        for (const char* s : {"LandingScreen/SettingsButton", "SettingsScreen/Switch", "SettingsScreen/Login",
                              "SettingsScreen/BestRunLeaderboard", "LeaderboardScreen/Back", "SettingsScreen/Back"})
            EXPECT_TRUE(selected.count(s)) << s;
    }
}

// The second start of the same installation tries no automatic sign-in; the player's own press fails (the
// simulator fails the first interactive sign-in of a process), and that failure is shown.
TEST(ScreenFlowTest, ASignInThePlayerPressedAndThatFailedSaysSo) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    test::TempDir dir("grove-sign-in");
    Options o;
    o.headless = true;
    o.dataDir = (dir / "saves").string();
    for (int start = 0; start < 2; ++start) {
        GameSession session(o);
        ScreenDriver d(session);
        ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().LandingScreen()); }, 3000));
        EXPECT_EQ(toastShown(), "");
        if (start == 0) {
            session.finish();
            continue;
        }
        UISettingsScreen* settings = d.screens().SettingsScreen();
        d.click(d.button(d.screens().LandingScreen(), "SettingsButton"));
        ASSERT_TRUE(d.stepUntil([&] { return d.ready(settings); }));
        d.click(&settings->login.get()->gameObject());
        ASSERT_TRUE(d.stepUntil([&] { return !toastShown().empty(); }, 120));
        EXPECT_EQ(toastShown().substr(0, 17), "Connection error!");
        EXPECT_FALSE(GCore::get().isLoggedInGameServices());
        EXPECT_TRUE(d.stepUntil([&] { return d.ready(settings); }, 60)) << "the screen takes input again";
        session.finish();
    }
}

// Keys and controller buttons chosen in one start are the engine's in the next: stored in prefs.json, applied at
// the play scene's start.
TEST(ScreenFlowTest, ChosenKeysAndButtonsSurviveARestart) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    test::TempDir dir("grove-keys");
    Options o;
    o.headless = true;
    o.dataDir = (dir / "saves").string();
    const auto bound = [](const engine::Input& input, engine::BindingSource source, int code) {
        for (const auto& b : input.bindings())
            if (b.action == engine::ACTION_CHOP && b.source == source && b.code == code)
                return true;
        return false;
    };
    for (int start = 0; start < 2; ++start) {
        GameSession session(o);
        ScreenDriver d(session);
        ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().LandingScreen()); }, 3000));
        auto& a11y = d.world().services().get<AccessibilitySettings>();
        const engine::Input& input = session.engine().input();
        if (start == 0) {
            EXPECT_TRUE(bound(input, engine::BindingSource::ControllerButton, SDL_CONTROLLER_BUTTON_A));
            a11y.rebind(engine::ACTION_CHOP, SDL_SCANCODE_J);
            a11y.rebindPad(engine::ACTION_CHOP, SDL_CONTROLLER_BUTTON_X);
            a11y.save(a11y);
        } else {
            EXPECT_EQ(a11y.keyFor(engine::ACTION_CHOP), SDL_SCANCODE_J);
            EXPECT_EQ(a11y.padFor(engine::ACTION_CHOP), SDL_CONTROLLER_BUTTON_X);
            EXPECT_TRUE(bound(input, engine::BindingSource::Key, SDL_SCANCODE_J));
            EXPECT_TRUE(bound(input, engine::BindingSource::ControllerButton, SDL_CONTROLLER_BUTTON_X));
            EXPECT_FALSE(bound(input, engine::BindingSource::ControllerButton, SDL_CONTROLLER_BUTTON_A));
        }
        session.finish();
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "saves" / "prefs.json"));
}

// While the bonus video plays (here one that answers only when the test says, as a native ad does) the game-over
// screen under its overlay takes no press of any kind: no move, no Play, no back (which would quit). Once the video
// has answered the screen takes presses again.
TEST(ScreenFlowTest, TheGameOverScreenTakesNoPressWhileItsVideoOverlayIsUp) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    for (const MenuInput& input : menuInputs()) {
        SCOPED_TRACE(input.name);
        test::TempDir dir("grove-overlay-input");
        GameSession session(test::pictureOptions(test::PICTURE_LAYOUTS[0], dir / "saves"));
        ScreenDriver d(session);
        ASSERT_TRUE(test::loseARun(d));
        UIGameOverScreen* gameOver = d.screens().GameOverScreen();
        GameEndedResult::BoolCB answer;
        test::showResult(d, GameEndedResult(false, false, 480, 3400, Character::None, 350,
                                            [&](GameEndedResult::BoolCB cb) { answer = std::move(cb); }));
        ASSERT_TRUE(d.stepUntil([&] { return d.ready(gameOver) && !gameOver->IsCountingUp(); }, 900));
        engine::GameObject* watch =
            gameOver->watchAdButton.get() ? &gameOver->watchAdButton.get()->gameObject() : nullptr;
        input.press(d, watch);
        ASSERT_TRUE(answer) << "the video was asked for";
        ASSERT_TRUE(gameOver->adOverlay.get()->activeSelf());
        engine::GameObject* selected = selectedObject();

        const std::vector<std::function<void()>> presses =
            std::string(input.name) == "keyboard"
                ? std::vector<std::function<void()>>{[&] { d.key(SDL_SCANCODE_DOWN); }, [&] { d.key(SDL_SCANCODE_UP); },
                                                     [&] { d.key(SDL_SCANCODE_RIGHT); },
                                                     [&] { d.key(SDL_SCANCODE_RETURN); },
                                                     [&] { d.key(SDL_SCANCODE_ESCAPE); }}
            : std::string(input.name) == "controller"
                ? std::vector<std::function<void()>>{[&] { d.pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN); },
                                                     [&] { d.pad(SDL_CONTROLLER_BUTTON_DPAD_UP); },
                                                     [&] { d.pad(SDL_CONTROLLER_BUTTON_A); },
                                                     [&] { d.pad(SDL_CONTROLLER_BUTTON_B); }}
                : std::vector<std::function<void()>>{[&] { d.click(d.button(gameOver, "PlayButton")); },
                                                     [&] { d.click(d.button(gameOver, "SettingsButton")); }};
        for (std::size_t i = 0; i < presses.size(); ++i) {
            SCOPED_TRACE(i);
            presses[i]();
            d.steps(10);
            EXPECT_EQ(selectedObject(), selected) << "the selection stays where the video was asked for";
            EXPECT_FALSE(d.runOn());
            EXPECT_FALSE(session.engine().quitRequested());
            EXPECT_TRUE(d.manager()->IsScreenOnTop(gameOver));
        }

        answer(false);
        ASSERT_TRUE(d.stepUntil([&] { return d.ready(gameOver); }, 60)) << "the screen takes presses again";
        input.press(d, d.button(gameOver, "PlayButton"));
        EXPECT_TRUE(d.stepUntil([&] { return d.runOn(); }, 60));
        session.finish();
    }
}

} // namespace
} // namespace grove
