/*
 * Feeds SDL events through the engine and checks what the input components make of them. A press
 * from any of four devices becomes one empty-space click on the bus, unless the interface claims
 * it or the area is inactive. The later tests follow the input controller as it switches between
 * device kinds, and the navigation controller as it announces changes of focus. Events are queued
 * first and take effect when a frame is stepped.
 */
#include "SceneTestSupport.h"

#include "scene/EmptySpaceClick.h"
#include "scene/EventsController.h"
#include "scene/InputController.h"
#include "scene/InputLink.h"
#include "scene/NavigationController.h"

#include "support/SdlEvents.h"

#include <SDL2/SDL.h>

#include <utility>
#include <vector>

namespace grove::test {
namespace {

using engine::InputType;

// A click in the middle of the play view unless told where.
SDL_Event click(bool down, int x = 500, int y = 900) {
    return mouseButton(down, x, y);
}

class InputTest : public SceneTest {
protected:
    // All the events are queued before the single step, so they are seen in the same frame; the
    // touch-over-mouse check depends on that.
    void frame(std::initializer_list<SDL_Event> events) {
        for (const auto& e : events)
            engine().pushEvent(e);
        step();
    }
};

TEST_F(InputTest, EveryDevicesChopPressBecomesOneEmptySpaceClick) {
    world().createObject("Empty space").addComponent<EmptySpaceClick>();
    int clicks = 0;
    auto s = EventsController::OnEmptySpaceClick.subscribe([&] { ++clicks; });
    const struct {
        const char* what;
        SDL_Event down, up;
    } cases[] = {
        {"mouse", click(true), click(false)},
        {"touch", touch(1, true), touch(1, false)},
        {"space key", key(SDL_SCANCODE_SPACE, true), key(SDL_SCANCODE_SPACE, false)},
        {"controller A", pad(SDL_CONTROLLER_BUTTON_A, true), pad(SDL_CONTROLLER_BUTTON_A, false)},
    };
    for (const auto& c : cases) {
        clicks = 0;
        // The press alone must make the click. The count stays at 1 through three held frames and
        // the release, which also leaves the device up before the next case.
        frame({c.down});
        EXPECT_EQ(clicks, 1) << c.what;
        step(3); // held: no repeat
        frame({c.up});
        EXPECT_EQ(clicks, 1) << c.what;
    }
}

TEST_F(InputTest, PressesTheInterfaceClaimsDoNotChop) {
    world().createObject("Empty space").addComponent<EmptySpaceClick>();
    std::vector<ChopPress> asked;
    // A button occupies the top 200 pixels of the screen.
    world().services().get<InputLink>().isPressOverUI = [&](const ChopPress& p) {
        asked.push_back(p);
        // A key press has no position, so that is tested first; such a press is never claimed
        // here.
        return p.position && p.position->y < 200.0f;
    };
    int clicks = 0;
    auto s = EventsController::OnEmptySpaceClick.subscribe([&] { ++clicks; });
    frame({click(true, 540, 100)});
    frame({click(false, 540, 100)});
    EXPECT_EQ(clicks, 0);
    frame({click(true, 540, 1200)});
    EXPECT_EQ(clicks, 1);
    // Two presses and one release so far, and only the presses were asked about.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].device, InputType::Mouse);
    // The release and the key press share a frame, yet only one more question is asked, and it
    // comes from the keyboard.
    frame({click(false, 540, 1200), key(SDL_SCANCODE_SPACE, true)});
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].device, InputType::Keyboard);
    EXPECT_FALSE(asked[2].position.has_value());
}

TEST_F(InputTest, AnInactiveAreaDoesNotChop) {
    auto& area = world().createObject("Empty space");
    area.addComponent<EmptySpaceClick>();
    area.setActive(false);
    int clicks = 0;
    auto s = EventsController::OnEmptySpaceClick.subscribe([&] { ++clicks; });
    // The key has no position, so the click is missing because the area is inactive and not
    // because the press fell outside it.
    frame({key(SDL_SCANCODE_SPACE, true)});
    EXPECT_EQ(clicks, 0);
}

TEST_F(InputTest, TheInputKindFollowsTheLastDeviceUsed) {
    auto& ic = world().createObject("Input").addComponent<InputController>();
    std::vector<std::pair<InputType, InputType>> changes;
    auto s = InputController::OnInputTypeChanged.subscribe(
        [&](InputType from, InputType to) { changes.emplace_back(from, to); });
    EXPECT_EQ(ic.InputType(), InputType::Touch);
    ic.InitializeInput(); // the desktop build starts on the keyboard
    EXPECT_EQ(ic.InputType(), InputType::Keyboard);
    EXPECT_FALSE(engine().input().cursorVisible());

    frame({mouseMove(10, 10)});
    EXPECT_EQ(ic.InputType(), InputType::Mouse);
    EXPECT_TRUE(engine().input().cursorVisible());
    frame({key(SDL_SCANCODE_A, true)});
    EXPECT_EQ(ic.InputType(), InputType::Keyboard);
    EXPECT_FALSE(engine().input().cursorVisible());
    frame({pad(SDL_CONTROLLER_BUTTON_B, true)});
    EXPECT_EQ(ic.InputType(), InputType::Controller);
    // A touch wins over a mouse movement in the same frame.
    frame({mouseMove(20, 20), touch(1, true)});
    EXPECT_EQ(ic.InputType(), InputType::Touch);
    // Lifts the finger first, so the 30 frames that follow really are idle.
    frame({touch(1, false)});
    step(30); // nothing happens: nothing changes
    EXPECT_EQ(ic.InputType(), InputType::Touch);

    using P = std::pair<InputType, InputType>;
    // The list begins with Keyboard to Mouse, so the first switch from Touch to Keyboard inside
    // InitializeInput was not announced. The frame with both a mouse movement and a touch adds one
    // entry, straight from Controller to Touch.
    EXPECT_EQ(changes, (std::vector<P>{{InputType::Keyboard, InputType::Mouse},
                                       {InputType::Mouse, InputType::Keyboard},
                                       {InputType::Keyboard, InputType::Controller},
                                       {InputType::Controller, InputType::Touch}}));
}

// The first fact outranks the second: with both set the guess is Controller. Either the second or
// the third alone gives Keyboard, and with none set it is Touch.
TEST_F(InputTest, FirstGuessFollowsThePlatform) {
    auto& ic = world().createObject("Input").addComponent<InputController>();
    const struct {
        InputPlatformFacts facts;
        InputType expected;
    } cases[] = {
        {{true, true, false}, InputType::Controller},
        {{false, true, false}, InputType::Keyboard},
        {{false, false, true}, InputType::Keyboard},
        {{false, false, false}, InputType::Touch},
    };
    for (const auto& c : cases) {
        // The facts are replaced before each call, so one controller can be initialised again for
        // every case.
        world().services().get<InputPlatformFacts>() = c.facts;
        ic.InitializeInput();
        EXPECT_EQ(ic.InputType(), c.expected);
    }
}

TEST_F(InputTest, ASecondControllerDoesNotReplaceTheFirst) {
    auto& first = world().createObject("Input").addComponent<InputController>();
    world().createObject("Input 2").addComponent<InputController>();
    // The second controller exists by now, but the instance is still the one created first.
    EXPECT_EQ(InputController::Instance(), &first);
    step();
    EXPECT_EQ(InputController::Instance()->InputPlayer(), &engine().input());
}

TEST_F(InputTest, FocusChangesAreAnnouncedOnce) {
    auto& a = world().createObject("Button A");
    auto& b = world().createObject("Button B");
    engine::ObjectHandle focused = a.handle();
    // Captures `focused` by reference, so assigning to the variable below moves the selection
    // without any event.
    world().services().get<InputLink>().currentSelection = [&] { return focused; };
    world().createObject("Navigation").addComponent<NavigationController>();
    std::vector<std::pair<engine::ObjectHandle, engine::ObjectHandle>> changes;
    auto s = NavigationController::OnSelectedObjectChanged.subscribe(
        [&](engine::ObjectHandle from, engine::ObjectHandle to) { changes.emplace_back(from, to); });
    // The selection found at the start is not announced as a change.
    step(2);
    EXPECT_TRUE(changes.empty());
    focused = b.handle();
    // The second frame sees the same selection again and must not announce it twice.
    step(2);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, a.handle());
    EXPECT_EQ(changes[0].second, b.handle());
}

} // namespace
} // namespace grove::test
