/*
 * Pushes SDL events into the engine and checks how the game answers: which device counts as
 * current, whether a swing starts, and which button is selected. SceneInputTest builds the canvas
 * and the input objects, and SwingInputTest adds a run in progress with an axe and a log spawner.
 * Subscriptions record the announcements the game makes. Pushed events are handled by the next
 * step, so the tests push, step and then read the records, clearing or resetting them between
 * table rows.
 */
#include "../scene/SceneTestSupport.h"

#include "scene/AxeController.h"
#include "scene/EmptySpaceClick.h"
#include "scene/GameController.h"
#include "scene/InputController.h"
#include "scene/LogSpawner.h"
#include "scene/NavigationController.h"
#include "scene/Player.h"
#include "scene/PlayerStats.h"
#include "ui/SceneInput.h"
#include "ui/UIScreenManager.h"
#include "ui/UIScreenTweened.h"

#include "support/SdlEvents.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIPass.h"

#include <SDL2/SDL.h>

#include <string>
#include <utility>
#include <vector>

namespace grove::test {
namespace {

using engine::InputType;

// The least a screen needs for the manager to open it here; going back does nothing.
class MenuScreen : public UIScreenTweened {
public:
    void PerformBack() override {}
};

// The play scene's input objects on a 1080 x 1920 screen with one canvas, as the scene builds them.
class SceneInputTest : public SceneTest {
protected:
    SceneInputTest() {
        engine().platform().setScreenSize(1080, 1920);
        engine().addHook(pass);
        canvas = &engine::ui::createCanvas(world(), "HUD");
        input = addSceneInput(world());
        changes = InputController::OnInputTypeChanged.subscribe(
            [this](InputType from, InputType to) { kinds.emplace_back(from, to); });
    }
    // The pass is a member of this fixture, so it is destroyed before the base class part. It has
    // to be unhooked first, or an engine still running there would keep a hook to a dead object.
    ~SceneInputTest() override { engine().removeHook(pass); }
    void frame(std::initializer_list<SDL_Event> events = {}) {
        // All the events go in before the one step, so a press and release passed together fall in
        // the same frame.
        for (const auto& e : events)
            engine().pushEvent(e);
        step();
    }
    // A button of 300 x 200 canvas units centred at (x, y) from the canvas's bottom-left corner.
    engine::ui::Button& button(engine::GameObject& parent, const std::string& name, glm::vec2 at) {
        auto& o = engine::ui::createUIObject(parent, name);
        auto& r = engine::ui::rectOf(o);
        r.setAnchors({0, 0}, {0, 0});
        r.setAnchoredPosition(at);
        // Both anchors sit on one point, so this is the button's whole size and not an addition to
        // a stretched one.
        r.setSizeDelta({300, 200});
        o.addComponent<engine::ui::Image>();
        return o.addComponent<engine::ui::Button>();
    }

    engine::ui::UIPass pass{world()};
    engine::GameObject* canvas = nullptr;
    SceneInput input;
    std::vector<std::pair<InputType, InputType>> kinds;
    engine::Subscription changes;
};

TEST_F(SceneInputTest, EachChangeOfDeviceIsAnnouncedOnceAndTheCursorShowsOnlyForTheMouse) {
    // The desktop build starts on the keyboard.
    ASSERT_TRUE(input.input.get());
    EXPECT_EQ(input.input.get()->InputType(), InputType::Keyboard);
    EXPECT_EQ(InputController::Instance(), input.input.get());
    // The rows run in order on the same input objects, and each starts from the device the row
    // before left behind. Moving the mouse after the space key must announce Keyboard to Mouse,
    // while moving it again must announce nothing.
    const struct {
        const char* what;
        std::vector<SDL_Event> events;
        InputType now;
        bool announced;
    } steps[] = {
        {"space again", {key(SDL_SCANCODE_SPACE, true), key(SDL_SCANCODE_SPACE, false)}, InputType::Keyboard, false},
        {"mouse moved", {mouseMove(300, 400)}, InputType::Mouse, true},
        {"mouse moved more", {mouseMove(310, 420)}, InputType::Mouse, false},
        {"finger down", {touch(1, true)}, InputType::Touch, true},
        {"finger up", {touch(1, false)}, InputType::Touch, false},
        {"nothing", {}, InputType::Touch, false},
        {"pad A",
         {pad(SDL_CONTROLLER_BUTTON_A, true), pad(SDL_CONTROLLER_BUTTON_A, false)},
         InputType::Controller,
         true},
        {"mouse click", {mouseButton(true, 500, 900), mouseButton(false, 500, 900)}, InputType::Mouse, true},
        {"a key", {key(SDL_SCANCODE_A, true), key(SDL_SCANCODE_A, false)}, InputType::Keyboard, true},
    };
    InputType before = InputType::Keyboard;
    for (const auto& s : steps) {
        kinds.clear();
        for (const auto& e : s.events)
            engine().pushEvent(e);
        step();
        EXPECT_EQ(input.input.get()->InputType(), s.now) << s.what;
        EXPECT_EQ(engine().input().cursorVisible(), s.now == InputType::Mouse) << s.what;
        using Changes = std::vector<std::pair<InputType, InputType>>;
        // The old kind is checked as well as the new: for "finger down" the record must be exactly
        // one pair, Mouse to Touch.
        const Changes expected = s.announced ? Changes{{before, s.now}} : Changes{};
        EXPECT_EQ(kinds, expected) << s.what;
        // Frames without events must neither repeat the announcement nor switch the device back.
        step(5);
        EXPECT_EQ(kinds.size(), s.announced ? 1u : 0u) << s.what << ": announced again without input";
        before = s.now;
    }
}

// Counts the swings that device events start. The spawner gets its stats and axe before the first
// step, and a swing is seen through Player::OnPlayerHitStart, so the tests cover the whole way
// from an SDL event to the start of a hit.
class SwingInputTest : public SceneInputTest {
protected:
    SwingInputTest() {
        // Set before the game controller and spawner exist, so they find the core reported as
        // ready from their first frame.
        world().services().get<CoreLink>().coreInited = [] { return true; };
        stats.isGameOver = false; // a run is on
        world().createObject("GameController").addComponent<GameController>();
        auto& axe = world().createObject("Axe").addComponent<AxeController>();
        spawner = &world().createObject("LogSpawner").addComponent<LogSpawner>();
        spawner->playerStats = &stats;
        spawner->axeObj = engine::handleOf(axe);
        swingsStarted = Player::OnPlayerHitStart.subscribe([this] { ++swings; });
        step();
    }
    // One press and release of a device, a few frames apart, from a spawner ready to swing.
    int swingsFor(const SDL_Event& down, const SDL_Event& up) {
        // Only a few frames pass in a call, so the flag is cleared by hand instead of waiting for
        // the last swing to end. The count runs on past the release, so a repeat while held or a
        // second swing on letting go would return 2.
        spawner->isCurrentlyHitting = false;
        swings = 0;
        frame({down});
        step(3); // held: no repeat
        frame({up});
        step(2);
        return swings;
    }

    PlayerStats stats;
    LogSpawner* spawner = nullptr;
    int swings = 0;
    engine::Subscription swingsStarted;
};

// Fingers are placed across the window from 0 to 1; (0.5, 0.5) is the middle of the screen.
SDL_Event fingerAt(bool down, float x, float y) {
    // Down and up carry the same finger id, which makes them one touch.
    return finger(1, down ? SDL_FINGERDOWN : SDL_FINGERUP, x, y);
}

TEST_F(SwingInputTest, TheChopOfEveryDeviceStartsOneSwing) {
    const struct {
        const char* what;
        SDL_Event down, up;
    } cases[] = {
        {"mouse click", mouseButton(true, 540, 960), mouseButton(false, 540, 960)},
        {"tap", fingerAt(true, 0.5f, 0.5f), fingerAt(false, 0.5f, 0.5f)},
        {"space key", key(SDL_SCANCODE_SPACE, true), key(SDL_SCANCODE_SPACE, false)},
        {"controller A", pad(SDL_CONTROLLER_BUTTON_A, true), pad(SDL_CONTROLLER_BUTTON_A, false)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(swingsFor(c.down, c.up), 1) << c.what;
    // Keys that are not the chop do nothing.
    EXPECT_EQ(swingsFor(key(SDL_SCANCODE_RETURN, true), key(SDL_SCANCODE_RETURN, false)), 0);
    EXPECT_EQ(swingsFor(pad(SDL_CONTROLLER_BUTTON_B, true), pad(SDL_CONTROLLER_BUTTON_B, false)), 0);
}

TEST_F(SwingInputTest, APressOnAButtonOrASubmitToAFocusedOneIsNoSwing) {
    // A button in the top-left corner: (300, 1800) canvas units is (300, 120) on screen, y down.
    auto& pause = button(*canvas, "Pause", {300, 1800});
    int clicks = 0;
    auto clicked = pause.onClick.subscribe([&] { ++clicks; });
    step();
    // The button covers 150 to 450 across and 20 to 220 down the screen. So x = 700 misses it to
    // the right, and a tap at half height, 960 pixels down, misses it below. Each press must give
    // either a click or a swing, not both. The taps divide by the screen size because finger
    // positions run from 0 to 1.
    const struct {
        const char* what;
        SDL_Event down, up;
        int swings, clicks;
    } cases[] = {
        {"click on the button", mouseButton(true, 300, 120), mouseButton(false, 300, 120), 0, 1},
        {"click beside it", mouseButton(true, 700, 120), mouseButton(false, 700, 120), 1, 0},
        {"tap on the button", fingerAt(true, 300.0f / 1080, 120.0f / 1920),
         fingerAt(false, 300.0f / 1080, 120.0f / 1920), 0, 1},
        {"tap below it", fingerAt(true, 300.0f / 1080, 0.5f), fingerAt(false, 300.0f / 1080, 0.5f), 1, 0},
    };
    for (const auto& c : cases) {
        clicks = 0;
        EXPECT_EQ(swingsFor(c.down, c.up), c.swings) << c.what;
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }

    // With the button focused, the controller's A submits to it and the space key still chops.
    input.events.get()->setSelectedGameObject(&pause.gameObject());
    clicks = 0;
    EXPECT_EQ(swingsFor(pad(SDL_CONTROLLER_BUTTON_A, true), pad(SDL_CONTROLLER_BUTTON_A, false)), 0);
    EXPECT_EQ(clicks, 1);
    // Space is not a submit here: it must swing even with the button focused, and the click count
    // must stay at the 1 from the controller.
    EXPECT_EQ(swingsFor(key(SDL_SCANCODE_SPACE, true), key(SDL_SCANCODE_SPACE, false)), 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(SceneInputTest, TheEventSystemsSelectionReachesTheNavigationControllerAndTheTopScreen) {
    std::vector<std::pair<engine::ObjectHandle, engine::ObjectHandle>> focus;
    auto followed = NavigationController::OnSelectedObjectChanged.subscribe(
        [&](engine::ObjectHandle from, engine::ObjectHandle to) { focus.emplace_back(from, to); });
    auto& manager = world().createObject("UIScreenManager").addComponent<UIScreenManager>();
    auto& o = engine::ui::createUIObject(*canvas, "Menu");
    engine::ui::rectOf(o).stretch();
    // Kept inactive while it is put together, so the screen does not become active before its
    // default button is set.
    o.setActive(false);
    o.addComponent<engine::ui::CanvasGroup>();
    o.addComponent<engine::ui::GraphicRaycaster>();
    auto& menu = o.addComponent<MenuScreen>();
    auto& play = button(o, "Play", {540, 1200});
    // Same x as Play and 500 units lower, with y pointing up, so the down key has one clear
    // neighbour to go to.
    auto& quit = button(o, "Quit", {540, 700});
    // The screen is taller than it is wide, so the portrait entry is the one that must be
    // selected.
    menu.defaultSelectablePair.portraitObject = play.gameObject().handle();
    step();

    // Keys drive the screen: opening it selects its default button.
    manager.OpenScreen(&menu, {}, false);
    // The selection is already in place when OpenScreen returns, but its announcement is checked
    // after a further step.
    ASSERT_EQ(input.events.get()->currentSelectedGameObject(), &play.gameObject());
    step();
    ASSERT_EQ(focus.size(), 1u);
    EXPECT_EQ(focus[0].first, engine::ObjectHandle{});
    EXPECT_EQ(focus[0].second, play.gameObject().handle());

    // The down key moves the selection; the change is announced once and the screen remembers it.
    frame({key(SDL_SCANCODE_DOWN, true)});
    frame({key(SDL_SCANCODE_DOWN, false)});
    step(3);
    ASSERT_EQ(input.events.get()->currentSelectedGameObject(), &quit.gameObject());
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[1].first, play.gameObject().handle());
    EXPECT_EQ(focus[1].second, quit.gameObject().handle());
    EXPECT_EQ(menu.previousSelectable.get(), &quit.gameObject());

    // A mouse move clears the selection; the screen keeps its remembered button for the keys.
    frame({mouseMove(10, 10)});
    step();
    EXPECT_EQ(input.events.get()->currentSelectedGameObject(), nullptr);
    ASSERT_EQ(focus.size(), 3u);
    EXPECT_EQ(focus[2].second, engine::ObjectHandle{});
    // An empty selection must not overwrite the remembered button, or the next key would have
    // nothing to return to.
    EXPECT_EQ(menu.previousSelectable.get(), &quit.gameObject());
    // This key is no direction, yet it must bring the selection back, and to the remembered Quit
    // rather than the default Play.
    frame({key(SDL_SCANCODE_A, true)});
    EXPECT_EQ(input.events.get()->currentSelectedGameObject(), &quit.gameObject());
}

} // namespace
} // namespace grove::test
