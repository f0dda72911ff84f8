/*
 * Tests AccessibilitySettings in three parts: reduced flashing, reduced motion, and the remapping
 * of keys and controller buttons. The flashing and motion tests build real UI elements in a
 * headless engine, put the settings into the world's services before building them, then step
 * frame by frame and record brightness or position. Most of them run as shipped and again with the
 * setting on, so the shipped run proves that the measurement can see the effect. The remapping
 * tests work on the settings directly, on the binding lists made from them, and on preferences
 * written to a temporary directory.
 */
#include "scene/AccessibilitySettings.h"
#include "ui/ImageFlasher.h"
#include "ui/MiniLogsContainer.h"
#include "ui/ScoreboardBuilder.h"
#include "ui/ScoreboardConfig.h"
#include "ui/ScoreboardContainer.h"
#include "ui/ScoreboardItem.h"
#include "ui/ScoreboardThick.h"
#include "ui/Scoreboard.h"
#include "ui/UIScreenManager.h"
#include "ui/UIScreenTweened.h"
#include "ui/UiResources.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include "support/TempDir.h"

#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace grove {
namespace {

using engine::ui::rectOf;

constexpr double FRAME = 1.0 / 60.0;
// The shortest time allowed between two changes; a limit of 3 flashes a second gives 0.333 s.
constexpr double CALM_GAP = 1.0 / AccessibilitySettings::MAX_FLASHES_PER_SECOND;

// Watches something that flashes: the times its brightness turned (from rising to falling: it went off; from
// falling to rising again: it came on), whatever the brightness it reaches.
struct FlashWatch {
    explicit FlashWatch(std::function<float()> brightness) : alpha(std::move(brightness)) {}

    std::function<float()> alpha;
    std::vector<double> changes;
    // A negative value means nothing has been sampled yet, since a brightness is not below zero.
    float last = -1.0f;
    // 1 while rising, -1 while falling, 0 until the first movement is seen.
    int direction = 0;

    // Call once per frame. The samples 1.0, 0.5, 0.0, 0.4 record one change, at the fourth: the
    // first fall only sets the direction, the second keeps it and the rise reverses it. Steps of
    // 1e-4 or less are taken as standing still, so a plateau between two movements does not count
    // as a turn.
    void sample(double now) {
        const float a = alpha();
        if (last >= 0.0f && std::abs(a - last) > 1e-4f) {
            const int d = a > last ? 1 : -1;
            if (direction != 0 && d != direction)
                changes.push_back(now);
            direction = d;
        }
        last = a;
    }
    // The shortest time between two changes (infinite with fewer than two).
    double shortestGap() const {
        // Changes at 0.1, 0.2 and 0.5 s give 0.1. An element that never flashes gives infinity and
        // so passes any lower limit, which is why other checks count the changes as well.
        double gap = std::numeric_limits<double>::infinity();
        for (std::size_t i = 1; i < changes.size(); ++i)
            gap = std::min(gap, changes[i] - changes[i - 1]);
        return gap;
    }
};

// A headless engine at 60 frames a second with the scene's accessibility settings.
struct A11yRun {
    // Declared first because the canvas below is created in this engine's world.
    engine::Engine engine;
    UiResources resources;
    engine::GameObject& canvas = engine::ui::createCanvas(engine.world(), "HUD", {1080, 1920}, 0.0f);

    explicit A11yRun(bool reducedFlashing, bool reducedMotion = false) {
        // Half of the canvas's 1080 by 1920 in both directions, so the proportions are the same.
        engine.platform().setScreenSize(540, 960);
        // Taken by reference, so the flags are set on the world's own settings, before any element
        // is built on the canvas.
        auto& a11y = engine.world().services().get<AccessibilitySettings>();
        a11y.reducedFlashing = reducedFlashing;
        a11y.reducedMotion = reducedMotion;
    }
    double now() { return engine.clock().unscaledTime(); }
    // Steps the engine for the given time and, if there is a watch, samples it after every step.
    // The watch thus sees each frame once, at the time that frame ended.
    void run(double seconds, FlashWatch* watch = nullptr) {
        // The small amount taken off keeps rounding in the summed frame times from adding one more
        // frame.
        const double until = now() + seconds - 1e-9;
        while (now() < until) {
            engine.step();
            if (watch)
                watch->sample(now());
        }
    }
};

// Each flashing element, run once as it ships and once with reduced flashing: shipped, at least one of its on/off
// changes comes quicker than a third of a second (so the watch can see the fault); calmed, none does.
struct FlashCase {
    const char* element;
    // Builds the element, starts it flashing and returns the watch on its brightness.
    std::function<FlashWatch(A11yRun&)> start;
    // How long to watch; it must be long enough for the shipped element to change at least twice.
    double seconds;
};

// Only the config is loaded from the content directory; the rest of the look keeps its defaults.
ScoreboardContent shippedLook() {
    ScoreboardContent look;
    look.config = ScoreboardConfig::readFile(std::string(GROVE_CONTENT_DIR) + "/data/ui/scoreboard.json");
    return look;
}

std::vector<FlashCase> flashCases() {
    return {
        {"tap prompt",
         [](A11yRun& r) {
             auto& o = engine::ui::createUIObject(r.canvas, "Prompt");
             // The object is inactive until the duration is set, so the flasher becomes active
             // with 0.1 s already in place.
             o.setActive(false);
             auto& image = o.addComponent<engine::ui::Image>();
             o.addComponent<ImageFlasher>().flashDuration = 0.1f;
             o.setActive(true);
             // Holds a reference to an image in the run's world, so the watch must not outlive its
             // A11yRun.
             return FlashWatch{[&image] { return image.alpha(); }};
         },
         3.0},
        {"white stump of the mini logs",
         [](A11yRun& r) {
             auto view = buildMiniLogs(rectOf(r.canvas), r.resources, shippedLook(), {300, 420});
             r.engine.step();
             auto& logs = *view.container.get();
             logs.GameOverScreenOpened = true;
             logs.MoveLogImages(6, {0, 0}, 5000, 1000);
             // A handle is kept rather than a pointer, so the watch can tell when the stump is
             // gone. It then reads as dark.
             const auto white = logs.whiteStumpImage;
             return FlashWatch{[white] { return white.get() ? white.get()->alpha() : 0.0f; }};
         },
         4.0},
        {"scoreboard tiles and tick",
         [](A11yRun& r) {
             auto view = buildScoreboard(rectOf(r.canvas), r.resources, shippedLook());
             auto* board = view.container.get();
             board->characterSource = [] { return Character::Character1; };
             r.engine.step();
             board->ShowScoreboard(4, 3);
             // Lets a second pass unwatched after the board is shown, so its arrival is not part
             // of what is measured.
             r.run(1.0);
             const auto container = view.container;
             // The brightest white wash on the board: any tile's or the tick's.
             auto watch = FlashWatch{[container] {
                 // Several washes can be lit at once, and the viewer sees the board flash when any
                 // of them does, so they are measured together. Washes that are inactive in the
                 // hierarchy are left out, because their alpha is not on screen.
                 float a = 0.0f;
                 auto* c = container.get();
                 if (!c)
                     return a;
                 if (auto* page = c->activeScoreboard.get())
                     for (const auto& h : page->spawnedScoreboardItems)
                         if (auto* flash = h.get() ? h.get()->animateImage.get() : nullptr;
                             flash && flash->gameObject().activeInHierarchy())
                             a = std::max(a, flash->alpha());
                 if (auto* tick = c->scoreboardThick.get())
                     if (auto* w = tick->whiteThick.get(); w && w->gameObject().activeInHierarchy())
                         a = std::max(a, w->alpha());
                 return a;
             }};
             // Three requests in the same frame, with no wait between them, press the board to
             // flash as quickly as it will. Sampling starts only when the caller runs the engine.
             for (int i = 0; i < 3; ++i)
                 board->AnimateSingleItem([] {});
             return watch;
         },
         2.0},
    };
}

TEST(ReducedFlashingTest, NothingTurnsOnOrOffQuickerThanAThirdOfASecond) {
    for (const auto& c : flashCases()) {
        for (bool calm : {false, true}) {
            SCOPED_TRACE(std::string(c.element) + (calm ? ", reduced flashing" : ", as shipped"));
            // Every combination gets a new engine, so neither the settings nor an element carries
            // over.
            A11yRun r(calm);
            FlashWatch watch = c.start(r);
            r.run(c.seconds, &watch);
            if (calm) {
                // Changes are seen only at frame ends, so a gap may read up to one frame short:
                // 0.333 less 0.017 leaves about 0.317 s.
                EXPECT_GE(watch.shortestGap(), CALM_GAP - FRAME - 1e-6);
            } else {
                // Two changes are the least that give a finite gap to compare.
                ASSERT_GE(watch.changes.size(), 2u) << "the element flashes";
                EXPECT_LT(watch.shortestGap(), CALM_GAP);
            }
        }
    }
}

TEST(ReducedFlashingTest, ThePromptStillFlashesOnlySlower) {
    A11yRun r(true);
    auto& o = engine::ui::createUIObject(r.canvas, "Prompt");
    o.setActive(false);
    auto& image = o.addComponent<engine::ui::Image>();
    o.addComponent<ImageFlasher>().flashDuration = 0.1f;
    o.setActive(true);
    FlashWatch watch{[&image] { return image.alpha(); }};
    r.run(3.0, &watch);
    // At one change per third of a second, 3 s have room for about nine, so six proves steady
    // flashing and still leaves some slack. Without this an element that simply stopped would
    // satisfy the gap test.
    EXPECT_GE(watch.changes.size(), 6u) << "still asks to be noticed";
}

// A screen with nothing of its own but an empty back action, so that only the tweening it inherits
// is tested.
class TestScreen : public UIScreenTweened {
public:
    void PerformBack() override {}
};

// The screen's panel slides in with an out-bounce, or with reduced motion a plain ease a third as long.
TEST(ReducedMotionTest, ScreensSlideInWithoutTheBounceAndSooner) {
    for (bool calm : {false, true}) {
        SCOPED_TRACE(calm ? "reduced motion" : "as shipped");
        engine::Engine engine;
        engine.world().services().get<AccessibilitySettings>().reducedMotion = calm;
        auto& canvas = engine::ui::createCanvas(engine.world(), "Screens");
        auto& manager = engine.world().createObject("UIScreenManager").addComponent<UIScreenManager>();
        auto& o = engine::ui::createUIObject(canvas, "A");
        // The screen waits inactive while it is put together; opening it is left to the manager.
        o.setActive(false);
        o.addComponent<engine::ui::CanvasGroup>();
        auto& panel = engine::ui::createUIObject(o, "Panel");
        auto& s = o.addComponent<TestScreen>();
        // The same panel is in both lists: its canvas group is faded and its rectangle is moved.
        s.canvasGroupsToTween = {engine::handleOf(panel.addComponent<engine::ui::CanvasGroup>())};
        s.rectTransformsToTween = {engine::handleOf(rectOf(panel))};
        // The slide of 0.6 s is the one measured here; the fade is much shorter and does not
        // affect the position.
        auto info = std::make_shared<ScreenTweenAnimationInfo>();
        info->movementDistance = 100;
        info->showDurationPerItem = 0.6f;
        info->showFadeDurationPerItem = 0.1f;
        info->hideDurationPerItem = 0.4f;
        info->hideFadeDurationPerItem = 0.1f;
        s.tweenAnimationInfo = info;
        engine.step();

        manager.OpenScreen(&s, {});
        std::vector<float> ys;
        // Stops one frame after the reduced slide should be over: a third of 0.6 s is 0.2 s. At
        // that moment the shipped slide is still under way, so one stretch of time tells the two
        // apart.
        const double until = engine.clock().unscaledTime() + 0.6 * AccessibilitySettings::REDUCED_MOTION_SCALE + FRAME;
        while (engine.clock().unscaledTime() < until) {
            engine.step();
            ys.push_back(rectOf(panel).anchoredPosition().y);
        }
        // Sorted when read backwards means that y never rose. The heights 100, 40, 0 pass, while
        // 100, 0, 20 do not.
        const bool monotonic = std::is_sorted(ys.rbegin(), ys.rend());
        if (calm) {
            EXPECT_TRUE(monotonic) << "no bounce back up";
            EXPECT_FLOAT_EQ(ys.back(), 0.0f) << "in place after a third of the time";
        } else {
            EXPECT_FALSE(monotonic) << "the out-bounce comes back up";
            EXPECT_GT(ys.back(), 0.0f) << "still on its way";
        }
    }
}

TEST(ReducedMotionTest, OvershootingEasesBecomePlainOnesAndLengthsShrink) {
    using E = engine::Ease;
    AccessibilitySettings s;
    // With the setting off, eases and lengths must come through unchanged.
    EXPECT_EQ(s.motionEase(E::OutBounce), E::OutBounce);
    EXPECT_FLOAT_EQ(s.motionDuration(0.5f), 0.5f);
    s.reducedMotion = true;
    // Bounce and back eases turn into the quadratic ease of the same direction. Those that do not
    // overshoot, like InSine and Linear, stay as they are.
    const std::pair<E, E> cases[] = {{E::OutBounce, E::OutQuad}, {E::OutBack, E::OutQuad},  {E::InBounce, E::InQuad},
                                     {E::InOutBack, E::InOutQuad}, {E::InSine, E::InSine}, {E::Linear, E::Linear}};
    for (const auto& [from, to] : cases)
        EXPECT_EQ(s.motionEase(from), to) << static_cast<int>(from);
    EXPECT_FLOAT_EQ(s.motionDuration(0.5f), 0.5f * AccessibilitySettings::REDUCED_MOTION_SCALE);
}

// The scoreboard drops in from above: an out-bounce that overshoots its place, or with reduced motion a plain drop.
TEST(ReducedMotionTest, TheScoreboardDropsWithoutBouncing) {
    for (bool calm : {false, true}) {
        SCOPED_TRACE(calm ? "reduced motion" : "as shipped");
        A11yRun r(false, calm);
        auto view = buildScoreboard(rectOf(r.canvas), r.resources, shippedLook());
        view.container.get()->characterSource = [] { return Character::Character1; };
        // One frame passes between building the board and showing it.
        r.engine.step();
        auto& board = *view.container.get();
        board.ShowScoreboard(4, 6);
        std::vector<float> ys;
        // 90 frames are 1.5 s, enough for the drop to finish in both modes, as the last check
        // requires.
        for (int i = 0; i < 90; ++i) {
            r.engine.step();
            ys.push_back(rectOf(*view.area.get()).anchoredPosition().y);
        }
        int turns = 0; // changes of direction
        // Two successive steps with opposite signs have a negative product. The heights 10, 4, 6
        // give steps of -6 and 2, product -12, so one turn. The small threshold keeps rounding at
        // rest from being counted.
        for (std::size_t i = 2; i < ys.size(); ++i)
            if ((ys[i] - ys[i - 1]) * (ys[i - 1] - ys[i - 2]) < -1e-6f)
                ++turns;
        if (calm)
            EXPECT_EQ(turns, 0);
        else
            EXPECT_GT(turns, 0);
        // Whichever way it travelled, the board must end in the same place.
        EXPECT_NEAR(ys.back(), board.initYPos, 1e-3f);
    }
}

TEST(KeyRemappingTest, RebindingSwapsAKeyAlreadyTakenAndRefusesWhatIsNoKey) {
    AccessibilitySettings s;
    EXPECT_EQ(s.keyFor(engine::ACTION_CHOP), SDL_SCANCODE_SPACE);
    EXPECT_EQ(s.keyFor(engine::ACTION_PAUSE), SDL_SCANCODE_P);
    EXPECT_EQ(s.keyFor(engine::ACTION_UI_CANCEL), SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(s.keyFor(engine::ACTION_UI_SUBMIT), 0) << "not remappable";

    EXPECT_TRUE(s.rebind(engine::ACTION_CHOP, SDL_SCANCODE_J));
    EXPECT_EQ(s.keyFor(engine::ACTION_CHOP), SDL_SCANCODE_J);
    // J already belongs to chop, so the two actions trade: pause gets J and chop gets the P that
    // pause gave up. No action is left without a key.
    EXPECT_TRUE(s.rebind(engine::ACTION_PAUSE, SDL_SCANCODE_J));
    EXPECT_EQ(s.keyFor(engine::ACTION_PAUSE), SDL_SCANCODE_J);
    EXPECT_EQ(s.keyFor(engine::ACTION_CHOP), SDL_SCANCODE_P) << "took pause's old key";

    // Refused are an action that cannot be remapped, scancode 0, which SDL keeps for unknown keys,
    // and SDL_NUM_SCANCODES, which is one past the last valid index.
    EXPECT_FALSE(s.rebind(engine::ACTION_UI_SUBMIT, SDL_SCANCODE_K));
    EXPECT_FALSE(s.rebind(engine::ACTION_CHOP, 0));
    EXPECT_FALSE(s.rebind(engine::ACTION_CHOP, SDL_NUM_SCANCODES));
    // A refused call must leave the earlier choice in place.
    EXPECT_EQ(s.keyFor(engine::ACTION_CHOP), SDL_SCANCODE_P);
}

// The source is compared as well as the code, because key and controller codes are both small
// integers that can coincide.
bool bound(const std::vector<engine::InputBinding>& bindings, std::string_view action, int key) {
    return std::any_of(bindings.begin(), bindings.end(), [&](const engine::InputBinding& b) {
        return b.action == action && b.source == engine::BindingSource::Key && b.code == key;
    });
}

TEST(KeyRemappingTest, TheChosenKeyReplacesTheDefaultOneAndTheOtherBindingsStay) {
    AccessibilitySettings s;
    s.rebind(engine::ACTION_CHOP, SDL_SCANCODE_J);
    s.rebind(engine::ACTION_UI_CANCEL, SDL_SCANCODE_BACKSPACE);
    // Gives the default list with the chosen keys put in; the settings themselves hold one key per
    // action, while the list may bind several inputs to it.
    const auto b = s.bindingsFrom(engine::Input::defaultBindings());
    EXPECT_TRUE(bound(b, engine::ACTION_CHOP, SDL_SCANCODE_J));
    EXPECT_FALSE(bound(b, engine::ACTION_CHOP, SDL_SCANCODE_SPACE));
    EXPECT_TRUE(std::any_of(b.begin(), b.end(), [](const engine::InputBinding& x) {
        return x.action == engine::ACTION_CHOP && x.source == engine::BindingSource::ControllerButton;
    })) << "the controller's A still chops";
    EXPECT_TRUE(bound(b, engine::ACTION_UI_CANCEL, SDL_SCANCODE_BACKSPACE));
    EXPECT_FALSE(bound(b, engine::ACTION_UI_CANCEL, SDL_SCANCODE_ESCAPE));
    EXPECT_TRUE(bound(b, engine::ACTION_UI_CANCEL, SDL_SCANCODE_AC_BACK)) << "the system's back key stays";
    EXPECT_TRUE(bound(b, engine::ACTION_PAUSE, SDL_SCANCODE_P));

    // Applied to a real input: the new key chops, the old one no longer does.
    engine::Input input;
    s.applyTo(input);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    // Each event gets a frame of its own, so that pressed() answers for that event alone.
    input.beginFrame();
    input.handleEvent(e);
    EXPECT_FALSE(input.pressed(engine::ACTION_CHOP));
    e.key.keysym.scancode = SDL_SCANCODE_J;
    input.beginFrame();
    input.handleEvent(e);
    EXPECT_TRUE(input.pressed(engine::ACTION_CHOP));
}

TEST(KeyRemappingTest, KeysAndButtonsSurviveARestartAndABadStoredOneReadsAsTheDefault) {
    const test::TempDir dir("a11y-keys");
    {
        // Each block opens its own PlayerPrefs on the same directory and closes it at the end,
        // which stands in for a restart. What the next block reads must have come from disk.
        engine::PlayerPrefs prefs(dir.path().string());
        AccessibilitySettings s;
        s.rebind(engine::ACTION_CHOP, SDL_SCANCODE_J);
        s.rebindPad(engine::ACTION_CHOP, SDL_CONTROLLER_BUTTON_X);
        s.rebindPad(engine::ACTION_UI_CANCEL, SDL_CONTROLLER_BUTTON_Y);
        ASSERT_TRUE(s.write(prefs));
    }
    {
        engine::PlayerPrefs prefs(dir.path().string());
        const auto s = AccessibilitySettings::read(prefs);
        EXPECT_EQ(s.keyFor(engine::ACTION_CHOP), SDL_SCANCODE_J);
        EXPECT_EQ(s.padFor(engine::ACTION_CHOP), SDL_CONTROLLER_BUTTON_X);
        EXPECT_EQ(s.padFor(engine::ACTION_PAUSE), SDL_CONTROLLER_BUTTON_START);
        EXPECT_EQ(s.padFor(engine::ACTION_UI_CANCEL), SDL_CONTROLLER_BUTTON_Y);
        // Negative, so not a scancode at all; back has to fall back to Escape.
        prefs.setInt("accessibility.key.back", -5);
        // The action edited onto a taken key keeps it, and chop is the one that must move. Only
        // the absence of a clash is checked, not which key chop ends up with.
        prefs.setInt("accessibility.key.pause", SDL_SCANCODE_J); // hand-edited onto chop's key
        prefs.setInt("accessibility.pad.pause", SDL_CONTROLLER_BUTTON_DPAD_UP); // no choice
        prefs.setInt("accessibility.pad.back", SDL_CONTROLLER_BUTTON_X);        // onto chop's button
        // Reads the edited values through the same open preferences, so this covers the repair of
        // bad values and not their storage.
        const auto edited = AccessibilitySettings::read(prefs);
        EXPECT_EQ(edited.keyFor(engine::ACTION_UI_CANCEL), SDL_SCANCODE_ESCAPE);
        EXPECT_EQ(edited.keyFor(engine::ACTION_PAUSE), SDL_SCANCODE_J);
        EXPECT_NE(edited.keyFor(engine::ACTION_CHOP), SDL_SCANCODE_J) << "no two actions share a key";
        EXPECT_EQ(edited.padFor(engine::ACTION_PAUSE), SDL_CONTROLLER_BUTTON_START);
        EXPECT_EQ(edited.padFor(engine::ACTION_UI_CANCEL), SDL_CONTROLLER_BUTTON_X);
        EXPECT_NE(edited.padFor(engine::ACTION_CHOP), SDL_CONTROLLER_BUTTON_X) << "nor a button";
    }
    {
        // A reset is stored like any choice.
        engine::PlayerPrefs prefs(dir.path().string());
        auto s = AccessibilitySettings::read(prefs);
        s.resetKeys();
        ASSERT_TRUE(s.write(prefs));
    }
    engine::PlayerPrefs prefs(dir.path().string());
    const auto s = AccessibilitySettings::read(prefs);
    const AccessibilitySettings defaults;
    // The whole tables are compared, so any single action left off its default would show.
    EXPECT_EQ(s.keys, defaults.keys);
    EXPECT_EQ(s.pads, defaults.pads);
}

// The counterpart of bound() for controller buttons.
bool padBound(const std::vector<engine::InputBinding>& bindings, std::string_view action, int button) {
    return std::any_of(bindings.begin(), bindings.end(), [&](const engine::InputBinding& b) {
        return b.action == action && b.source == engine::BindingSource::ControllerButton && b.code == button;
    });
}

TEST(KeyRemappingTest, ButtonsSwapLikeKeysAndThePadsDirectionsAreNoChoice) {
    AccessibilitySettings s;
    EXPECT_EQ(s.padFor(engine::ACTION_CHOP), SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(s.padFor(engine::ACTION_PAUSE), SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(s.padFor(engine::ACTION_UI_CANCEL), SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(s.rebindPad(engine::ACTION_CHOP, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER));
    // Chop has just taken the right shoulder, so back trades with it and hands over B.
    EXPECT_TRUE(s.rebindPad(engine::ACTION_UI_CANCEL, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER));
    EXPECT_EQ(s.padFor(engine::ACTION_CHOP), SDL_CONTROLLER_BUTTON_B) << "took back's old button";
    // The casts give every element the type int, which a braced list mixing SDL's enum with -1 and
    // 99 needs. Besides the directions, the guide button and numbers outside the range are
    // refused.
    for (int no : {int(SDL_CONTROLLER_BUTTON_DPAD_UP), int(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                   int(SDL_CONTROLLER_BUTTON_GUIDE), -1, 99})
        EXPECT_FALSE(s.rebindPad(engine::ACTION_PAUSE, no)) << no;
    EXPECT_FALSE(s.rebindPad(engine::ACTION_UI_SUBMIT, SDL_CONTROLLER_BUTTON_X));
    EXPECT_EQ(s.padFor(engine::ACTION_PAUSE), SDL_CONTROLLER_BUTTON_START);

    const auto b = s.bindingsFrom(engine::Input::defaultBindings());
    EXPECT_TRUE(padBound(b, engine::ACTION_CHOP, SDL_CONTROLLER_BUTTON_B));
    // Button A is shared by default: chop gives it up here, while submit, which cannot be
    // remapped, keeps it.
    EXPECT_FALSE(padBound(b, engine::ACTION_CHOP, SDL_CONTROLLER_BUTTON_A));
    EXPECT_TRUE(padBound(b, engine::ACTION_UI_SUBMIT, SDL_CONTROLLER_BUTTON_A)) << "A still presses buttons";
    EXPECT_TRUE(padBound(b, engine::ACTION_UI_CANCEL, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER));
    EXPECT_FALSE(padBound(b, engine::ACTION_UI_CANCEL, SDL_CONTROLLER_BUTTON_B));
    // The Back button is a second default binding of this action, so replacing its chosen button B
    // leaves it alone.
    EXPECT_TRUE(padBound(b, engine::ACTION_UI_CANCEL, SDL_CONTROLLER_BUTTON_BACK));

    s.resetKeys();
    const AccessibilitySettings defaults;
    EXPECT_EQ(s.pads, defaults.pads);
    EXPECT_EQ(s.keys, defaults.keys);
}

// Pause and back share Escape out of the box (a run and a menu never want it at once); chop given Escape takes it
// from both, so one press in a run does not chop and pause.
TEST(KeyRemappingTest, AKeyOrButtonChosenForChopIsChopsAlone) {
    const AccessibilitySettings defaults;
    // Checks the starting point first: Escape is bound to both actions, although pause's own
    // chosen key is P.
    const auto out = defaults.bindingsFrom(engine::Input::defaultBindings());
    EXPECT_TRUE(bound(out, engine::ACTION_PAUSE, SDL_SCANCODE_ESCAPE));
    EXPECT_TRUE(bound(out, engine::ACTION_UI_CANCEL, SDL_SCANCODE_ESCAPE));

    AccessibilitySettings s;
    // Back is moved to Q first, so that Escape is nobody's chosen key when chop asks for it.
    // Taking it is then not a swap, and what remains to be tested is the removal of the extra
    // default binding.
    s.rebind(engine::ACTION_UI_CANCEL, SDL_SCANCODE_Q);
    s.rebind(engine::ACTION_CHOP, SDL_SCANCODE_ESCAPE);
    // This button is only an additional binding of back, whose chosen one is B. Chop takes it all
    // the same, and back keeps B.
    s.rebindPad(engine::ACTION_CHOP, SDL_CONTROLLER_BUTTON_BACK);
    const auto b = s.bindingsFrom(engine::Input::defaultBindings());
    EXPECT_TRUE(bound(b, engine::ACTION_CHOP, SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(bound(b, engine::ACTION_PAUSE, SDL_SCANCODE_ESCAPE));
    // Pause loses the shared key but not its own, so it can still be reached.
    EXPECT_TRUE(bound(b, engine::ACTION_PAUSE, SDL_SCANCODE_P));
    EXPECT_TRUE(padBound(b, engine::ACTION_CHOP, SDL_CONTROLLER_BUTTON_BACK));
    EXPECT_FALSE(padBound(b, engine::ACTION_UI_CANCEL, SDL_CONTROLLER_BUTTON_BACK));
    EXPECT_TRUE(padBound(b, engine::ACTION_UI_CANCEL, SDL_CONTROLLER_BUTTON_B));
}

TEST(KeyRemappingTest, KeysHaveShortNames) {
    EXPECT_EQ(keyName(SDL_SCANCODE_SPACE), "Space");
    EXPECT_EQ(keyName(SDL_SCANCODE_ESCAPE), "Esc");
    EXPECT_EQ(keyName(SDL_SCANCODE_P), "P");
    EXPECT_EQ(keyName(SDL_SCANCODE_BACKSPACE), "Backspace");
    EXPECT_EQ(padName(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), "LB");
    // Wrapping the result in std::string makes this a comparison of text.
    EXPECT_EQ(std::string(padRegion(SDL_CONTROLLER_BUTTON_Y)), "pad_y");
}

} // namespace
} // namespace grove
