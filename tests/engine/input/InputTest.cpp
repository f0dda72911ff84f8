/*
 * Feeds hand-made SDL events to a fresh Input and checks what it reports. In these tests
 * beginFrame opens a frame, handleEvent then changes the state, and the queries read it. Edge
 * facts such as pressed, released and mouse movement last until the next beginFrame, while held
 * state carries over. Actions are reached through a binding table; touches and mouse buttons can
 * also be queried directly.
 */
#include "engine/input/Input.h"

#include "support/SdlEvents.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>

namespace engine {
namespace {

using grove::test::key;
using grove::test::mouseButton;
using grove::test::mouseMove;
using grove::test::pad;
using grove::test::stick;
using grove::test::touch;

TEST(InputTest, EveryDeviceMapsToItsActions) {
    // The stick rows treat an axis as a button: 30000 of a possible 32767 counts as down. The
    // release value of 100 shows that a stick resting slightly off centre still counts as up.
    const struct {
        const char* what;
        SDL_Event down;
        SDL_Event up;
        std::string_view action;
        InputType device;
    } cases[] = {
        {"space chops", key(SDL_SCANCODE_SPACE, true), key(SDL_SCANCODE_SPACE, false), ACTION_CHOP,
         InputType::Keyboard},
        {"click chops", mouseButton(true), mouseButton(false), ACTION_CHOP, InputType::Mouse},
        {"touch chops", touch(1, true), touch(1, false), ACTION_CHOP, InputType::Touch},
        {"pad A chops", pad(SDL_CONTROLLER_BUTTON_A, true), pad(SDL_CONTROLLER_BUTTON_A, false), ACTION_CHOP,
         InputType::Controller},
        {"return submits", key(SDL_SCANCODE_RETURN, true), key(SDL_SCANCODE_RETURN, false), ACTION_UI_SUBMIT,
         InputType::Keyboard},
        {"escape cancels", key(SDL_SCANCODE_ESCAPE, true), key(SDL_SCANCODE_ESCAPE, false), ACTION_UI_CANCEL,
         InputType::Keyboard},
        {"pad B cancels", pad(SDL_CONTROLLER_BUTTON_B, true), pad(SDL_CONTROLLER_BUTTON_B, false), ACTION_UI_CANCEL,
         InputType::Controller},
        {"dpad up", pad(SDL_CONTROLLER_BUTTON_DPAD_UP, true), pad(SDL_CONTROLLER_BUTTON_DPAD_UP, false), ACTION_UI_UP,
         InputType::Controller},
        {"arrow left", key(SDL_SCANCODE_LEFT, true), key(SDL_SCANCODE_LEFT, false), ACTION_UI_LEFT,
         InputType::Keyboard},
        {"stick right", stick(SDL_CONTROLLER_AXIS_LEFTX, 30000), stick(SDL_CONTROLLER_AXIS_LEFTX, 0), ACTION_UI_RIGHT,
         InputType::Controller},
        {"stick down", stick(SDL_CONTROLLER_AXIS_LEFTY, 30000), stick(SDL_CONTROLLER_AXIS_LEFTY, 100), ACTION_UI_DOWN,
         InputType::Controller},
    };
    for (const auto& c : cases) {
        // A new Input per row keeps held keys and the last active device from leaking into the
        // next row.
        Input in;
        in.beginFrame();
        in.handleEvent(c.down);
        EXPECT_TRUE(in.pressed(c.action)) << c.what;
        EXPECT_TRUE(in.held(c.action)) << c.what;
        EXPECT_EQ(in.lastActiveDevice(), c.device) << c.what;
        // A new frame ends the pressed edge but not the hold, as no up event has arrived yet.
        in.beginFrame();
        EXPECT_FALSE(in.pressed(c.action)) << c.what;
        EXPECT_TRUE(in.held(c.action)) << c.what;
        in.handleEvent(c.up);
        EXPECT_TRUE(in.released(c.action)) << c.what;
        EXPECT_FALSE(in.held(c.action)) << c.what;
        in.beginFrame();
        EXPECT_FALSE(in.released(c.action)) << c.what;
    }
}

TEST(InputTest, KeyRepeatsAndTouchGeneratedMouseEventsAreIgnored) {
    Input in;
    in.beginFrame();
    in.handleEvent(key(SDL_SCANCODE_SPACE, true));
    in.beginFrame();
    // The last argument marks the event as a key repeat. Space has been down since the previous
    // frame, so the repeat must not produce a second press.
    in.handleEvent(key(SDL_SCANCODE_SPACE, true, true));
    EXPECT_FALSE(in.pressed(ACTION_CHOP));
    // SDL tags mouse events it makes from touches with SDL_TOUCH_MOUSEID. Taking them would count
    // one tap twice, as touch and as mouse, and would change the last active device to Mouse.
    in.handleEvent(mouseButton(true, 1, 1, SDL_TOUCH_MOUSEID));
    EXPECT_FALSE(in.mouseButtonDownThisFrame());
    EXPECT_EQ(in.lastActiveDevice(), InputType::Keyboard);
}

TEST(InputTest, RawFactsForDeviceDetection) {
    Input in;
    in.beginFrame();
    in.handleEvent(touch(1, true));
    in.handleEvent(touch(2, true));
    in.handleEvent(mouseMove(5, 6));
    EXPECT_EQ(in.touchCount(), 2);
    EXPECT_TRUE(in.mouseMovedThisFrame());
    EXPECT_EQ(in.mousePosition(), glm::vec2(5, 6));
    EXPECT_FALSE(in.anyButtonDownThisFrame());
    in.handleEvent(touch(1, false));
    EXPECT_TRUE(in.held(ACTION_CHOP)); // one finger still down

    in.beginFrame();
    in.handleEvent(pad(SDL_CONTROLLER_BUTTON_X, true));
    EXPECT_TRUE(in.anyButtonDownThisFrame());
    EXPECT_EQ(in.lastButtonDevice(), InputType::Controller);
    in.handleEvent(mouseButton(true));
    EXPECT_TRUE(in.mouseButtonDownThisFrame());
    EXPECT_TRUE(in.mouseButtonHeld(SDL_BUTTON_LEFT));
    EXPECT_EQ(in.lastButtonDevice(), InputType::Mouse);
    in.beginFrame();
    EXPECT_FALSE(in.mouseMovedThisFrame());
    EXPECT_FALSE(in.anyButtonDownThisFrame());
}

TEST(InputTest, LosingFocusReleasesHeldInput) {
    Input in;
    in.beginFrame();
    in.handleEvent(key(SDL_SCANCODE_UP, true));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // No key-up event is sent here, so Input itself has to let go of the arrow key. The release
    // shows as a normal released edge in the same frame.
    in.handleEvent(focus);
    EXPECT_FALSE(in.held(ACTION_UI_UP));
    EXPECT_TRUE(in.released(ACTION_UI_UP));
}

TEST(InputTest, BindingsAreATable) {
    Input in;
    // setBindings replaces the table instead of adding to it, which is why space no longer chops
    // below.
    in.setBindings({{"Jump", BindingSource::Key, SDL_SCANCODE_J, 0}});
    in.beginFrame();
    in.handleEvent(key(SDL_SCANCODE_J, true));
    in.handleEvent(key(SDL_SCANCODE_SPACE, true));
    EXPECT_TRUE(in.pressed("Jump"));
    EXPECT_FALSE(in.pressed(ACTION_CHOP));
    in.setCursorVisible(false); // no video subsystem: remembered only
    EXPECT_FALSE(in.cursorVisible());
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// Builds a finger event with a chosen position. SDL gives finger coordinates as fractions of the
// window, 0 to 1, and Input passes them on unchanged.
SDL_Event fingerAt(SDL_FingerID id, Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(InputTest, TouchesKeepTheirPlaceAndShowTheFrameTheyLifted) {
    Input in;
    in.beginFrame();
    in.handleEvent(fingerAt(1, SDL_FINGERDOWN, 0.2f, 0.3f));
    in.handleEvent(fingerAt(2, SDL_FINGERDOWN, 0.8f, 0.9f));
    ASSERT_EQ(in.touches().size(), 2u);
    EXPECT_TRUE(in.touches()[0].began);
    in.beginFrame();
    in.handleEvent(fingerAt(1, SDL_FINGERMOTION, 0.25f, 0.35f));
    // The up event also moves the finger, from x 0.8 to 0.7. The entry stays in the list with
    // ended set until the next beginFrame, so code that polls once per frame can see where it
    // lifted.
    in.handleEvent(fingerAt(2, SDL_FINGERUP, 0.7f, 0.9f));
    ASSERT_EQ(in.touches().size(), 2u);
    EXPECT_FALSE(in.touches()[0].began);
    EXPECT_EQ(in.touches()[0].position, glm::vec2(0.25f, 0.35f));
    EXPECT_TRUE(in.touches()[1].ended);
    EXPECT_EQ(in.touches()[1].position, glm::vec2(0.7f, 0.9f));
    in.beginFrame();
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_EQ(in.touches()[0].id, 1);
    // A tap within one frame is seen as begun and ended.
    in.handleEvent(fingerAt(3, SDL_FINGERDOWN, 0.5f, 0.5f));
    // Finger 1 is still down at index 0, so the new finger is at index 1.
    in.handleEvent(fingerAt(3, SDL_FINGERUP, 0.5f, 0.5f));
    EXPECT_TRUE(in.touches()[1].began && in.touches()[1].ended);
}

TEST(InputTest, MouseButtonEdgesIncludeAClickWithinOneFrame) {
    Input in;
    in.beginFrame();
    in.handleEvent(mouseButton(true));
    in.handleEvent(mouseButton(false));
    // Both edges are remembered even though the button is up again by now; deriving them from the
    // held state would lose this click.
    EXPECT_TRUE(in.mouseButtonPressed(SDL_BUTTON_LEFT));
    EXPECT_TRUE(in.mouseButtonReleased(SDL_BUTTON_LEFT));
    EXPECT_FALSE(in.mouseButtonHeld(SDL_BUTTON_LEFT));
    in.beginFrame();
    EXPECT_FALSE(in.mouseButtonPressed(SDL_BUTTON_LEFT));
    EXPECT_FALSE(in.mouseButtonReleased(SDL_BUTTON_RIGHT));
}

} // namespace
} // namespace engine
