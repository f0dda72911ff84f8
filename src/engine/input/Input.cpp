/*
 * Keeps held, pressed and released flags for each physical control that has sent an event, and
 * answers action queries by matching the bindings against those flags. A control is keyed by
 * source, code and direction, so several actions can share it and rebinding leaves its state
 * alone. Each frame runs in order: beginFrame() clears the one-frame facts, handleEvent() takes
 * the events, then the queries read the result. Calling beginFrame() between the events and the
 * queries would lose the presses.
 */
#include "engine/input/Input.h"

#include "engine/log/Log.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine {
namespace {

// Stick deflection that counts as a held direction.
constexpr int AXIS_THRESHOLD = 16384;

int src(BindingSource s) {
    return static_cast<int>(s);
}

} // namespace

Input::Input() : bindings_(defaultBindings()) {}

Input::~Input() {
    for (void* c : controllers_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
}

// One control may serve two actions: Escape is both UICancel and Pause, and pad button A is both
// Chop and UISubmit, so a single press reports both.
std::vector<InputBinding> Input::defaultBindings() {
    using S = BindingSource;
    auto key = [](std::string_view a, SDL_Scancode k) { return InputBinding{std::string(a), S::Key, k, 0}; };
    auto pad = [](std::string_view a, SDL_GameControllerButton b) {
        return InputBinding{std::string(a), S::ControllerButton, b, 0};
    };
    // SDL's vertical stick axis grows downwards, so dir -1 on LEFTY means up and +1 means down.
    auto axis = [](std::string_view a, SDL_GameControllerAxis x, int dir) {
        return InputBinding{std::string(a), S::ControllerAxis, x, dir};
    };
    return {
        key(ACTION_CHOP, SDL_SCANCODE_SPACE),
        {std::string(ACTION_CHOP), S::MouseButton, SDL_BUTTON_LEFT, 0},
        {std::string(ACTION_CHOP), S::Touch, 0, 0},
        pad(ACTION_CHOP, SDL_CONTROLLER_BUTTON_A),
        key(ACTION_UI_SUBMIT, SDL_SCANCODE_RETURN),
        key(ACTION_UI_SUBMIT, SDL_SCANCODE_KP_ENTER),
        pad(ACTION_UI_SUBMIT, SDL_CONTROLLER_BUTTON_A),
        key(ACTION_UI_CANCEL, SDL_SCANCODE_ESCAPE),
        key(ACTION_UI_CANCEL, SDL_SCANCODE_AC_BACK),
        pad(ACTION_UI_CANCEL, SDL_CONTROLLER_BUTTON_B),
        pad(ACTION_UI_CANCEL, SDL_CONTROLLER_BUTTON_BACK),
        key(ACTION_PAUSE, SDL_SCANCODE_ESCAPE),
        key(ACTION_PAUSE, SDL_SCANCODE_P),
        pad(ACTION_PAUSE, SDL_CONTROLLER_BUTTON_START),
        key(ACTION_UI_UP, SDL_SCANCODE_UP),
        key(ACTION_UI_UP, SDL_SCANCODE_W),
        pad(ACTION_UI_UP, SDL_CONTROLLER_BUTTON_DPAD_UP),
        axis(ACTION_UI_UP, SDL_CONTROLLER_AXIS_LEFTY, -1),
        key(ACTION_UI_DOWN, SDL_SCANCODE_DOWN),
        key(ACTION_UI_DOWN, SDL_SCANCODE_S),
        pad(ACTION_UI_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN),
        axis(ACTION_UI_DOWN, SDL_CONTROLLER_AXIS_LEFTY, 1),
        key(ACTION_UI_LEFT, SDL_SCANCODE_LEFT),
        key(ACTION_UI_LEFT, SDL_SCANCODE_A),
        pad(ACTION_UI_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
        axis(ACTION_UI_LEFT, SDL_CONTROLLER_AXIS_LEFTX, -1),
        key(ACTION_UI_RIGHT, SDL_SCANCODE_RIGHT),
        key(ACTION_UI_RIGHT, SDL_SCANCODE_D),
        pad(ACTION_UI_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
        axis(ACTION_UI_RIGHT, SDL_CONTROLLER_AXIS_LEFTX, 1),
    };
}

void Input::beginFrame() {
    for (auto& [key, s] : states_) {
        s.pressed = false;
        s.released = false;
    }
    mouseMoved_ = false;
    mouseButtonDown_ = false;
    keyPressed_ = 0;
    padButtonPressed_ = -1;
    anyButtonDown_ = false;
    // A finger that touches and lifts within one frame stays listed for that frame with both began
    // and ended set; it is dropped here, at the start of the next.
    std::erase_if(touches_, [](const TouchPoint& t) { return t.ended; });
    for (auto& t : touches_)
        t.began = false;
}

// Presses and releases come from a change in held, so repeating the same state adds nothing. Down
// then up within one frame leaves held false with pressed and released both true, so a quick tap
// is not lost. A control seen for the first time starts with all flags false, so an up without a
// down gives no release.
void Input::set(BindingSource source, int code, int direction, bool down) {
    State& s = states_[{src(source), code, direction}];
    if (down && !s.held)
        s.pressed = true;
    if (!down && s.held)
        s.released = true;
    s.held = down;
}

// Lets go of everything as if the user had, so queries see ordinary releases this frame. An up
// event that arrives later for the same key or finger finds held already false and does not report
// a second release.
void Input::releaseAll() {
    for (auto& [key, s] : states_)
        if (s.held) {
            s.held = false;
            s.released = true;
        }
    fingers_.clear();
    for (auto& t : touches_)
        t.ended = true;
}

void Input::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // set() would ignore a repeat while the key is held, but keyPressed_ and anyButtonDown_
        // would be raised again, and after releaseAll() the repeat would look like a new press.
        if (e.key.repeat)
            break;
        set(BindingSource::Key, e.key.keysym.scancode, 0, e.type == SDL_KEYDOWN);
        lastActiveDevice_ = InputType::Keyboard;
        if (e.type == SDL_KEYDOWN) {
            if (keyPressed_ == 0)
                keyPressed_ = e.key.keysym.scancode;
            anyButtonDown_ = true;
            lastButtonDevice_ = InputType::Keyboard;
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) // touches are not mouse input here
            break;
        mousePosition_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
        mouseMoved_ = true;
        lastActiveDevice_ = InputType::Mouse;
        break;
    case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID)
            break;
        mouseMoved_ = true;
        lastActiveDevice_ = InputType::Mouse;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID)
            break;
        mousePosition_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
        set(BindingSource::MouseButton, e.button.button, 0, e.type == SDL_MOUSEBUTTONDOWN);
        lastActiveDevice_ = InputType::Mouse;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            mouseButtonDown_ = true;
            anyButtonDown_ = true;
            lastButtonDevice_ = InputType::Mouse;
        }
        break;
    case SDL_FINGERDOWN:
        touches_.push_back({e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y}, true, false});
        // All fingers share one Touch control: it goes down with the first finger and up when the
        // last one lifts. A second finger landing meanwhile gives no new press.
        fingers_.insert(e.tfinger.fingerId);
        set(BindingSource::Touch, 0, 0, true);
        lastActiveDevice_ = InputType::Touch;
        break;
    case SDL_FINGERMOTION:
        // Ended entries are skipped because a new touch with the same id may already follow one in
        // the list.
        for (auto& t : touches_)
            if (t.id == e.tfinger.fingerId && !t.ended)
                t.position = {e.tfinger.x, e.tfinger.y};
        lastActiveDevice_ = InputType::Touch;
        break;
    case SDL_FINGERUP:
        for (auto& t : touches_)
            if (t.id == e.tfinger.fingerId && !t.ended) {
                t.position = {e.tfinger.x, e.tfinger.y};
                t.ended = true;
            }
        fingers_.erase(e.tfinger.fingerId);
        if (fingers_.empty())
            set(BindingSource::Touch, 0, 0, false);
        lastActiveDevice_ = InputType::Touch;
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        set(BindingSource::ControllerButton, e.cbutton.button, 0, e.type == SDL_CONTROLLERBUTTONDOWN);
        lastActiveDevice_ = InputType::Controller;
        if (e.type == SDL_CONTROLLERBUTTONDOWN) {
            if (padButtonPressed_ < 0)
                padButtonPressed_ = e.cbutton.button;
            anyButtonDown_ = true;
            lastButtonDevice_ = InputType::Controller;
        }
        break;
    case SDL_CONTROLLERAXISMOTION: {
        // Both directions are updated on every event, so a swing from -20000 to 20000 releases -1
        // and presses +1 at once. Stick movement leaves anyButtonDown_ and lastButtonDevice_
        // alone.
        const int v = e.caxis.value;
        set(BindingSource::ControllerAxis, e.caxis.axis, -1, v <= -AXIS_THRESHOLD);
        set(BindingSource::ControllerAxis, e.caxis.axis, 1, v >= AXIS_THRESHOLD);
        // Small deflections, such as a resting stick's drift, must not take over as the active
        // device.
        if (std::abs(v) >= AXIS_THRESHOLD)
            lastActiveDevice_ = InputType::Controller;
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // For this event SDL's which is a device index, which is what the open call expects, not
        // an instance id.
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
                controllers_.push_back(c);
            else
                Log::warn("input", "controller {} could not be opened: {}", e.cdevice.which, SDL_GetError());
        }
        break;
    case SDL_WINDOWEVENT:
        // Keys released while another window has focus never reach us: forget them rather than stick.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            releaseAll();
        break;
    default:
        break;
    }
}

// Null until the control has sent its first event; looking it up does not create an entry.
const Input::State* Input::state(const InputBinding& b) const {
    const auto it = states_.find({src(b.source), b.code, b.direction});
    return it == states_.end() ? nullptr : &it->second;
}

// One fresh press is enough, even if another bound control is already down: with Space held,
// pressing pad button A reports Chop pressed again.
bool Input::pressed(std::string_view action) const {
    return std::any_of(bindings_.begin(), bindings_.end(), [&](const InputBinding& b) {
        const State* s = b.action == action ? state(b) : nullptr;
        return s && s->pressed;
    });
}

bool Input::held(std::string_view action) const {
    return std::any_of(bindings_.begin(), bindings_.end(), [&](const InputBinding& b) {
        const State* s = b.action == action ? state(b) : nullptr;
        return s && s->held;
    });
}

// With W and Up both down, letting go of W releases nothing until Up goes too. A control released
// and pressed again within one frame also counts as still held.
bool Input::released(std::string_view action) const {
    if (held(action))
        return false;
    return std::any_of(bindings_.begin(), bindings_.end(), [&](const InputBinding& b) {
        const State* s = b.action == action ? state(b) : nullptr;
        return s && s->released;
    });
}

// Reads the control directly, so it works for buttons that no action is bound to.
bool Input::mouseButtonHeld(int button) const {
    const auto it = states_.find({src(BindingSource::MouseButton), button, 0});
    return it != states_.end() && it->second.held;
}

bool Input::mouseButtonPressed(int button) const {
    const auto it = states_.find({src(BindingSource::MouseButton), button, 0});
    return it != states_.end() && it->second.pressed;
}

bool Input::mouseButtonReleased(int button) const {
    const auto it = states_.find({src(BindingSource::MouseButton), button, 0});
    return it != states_.end() && it->second.released;
}

void Input::setCursorVisible(bool visible) {
    // The choice is stored even without video, so cursorVisible() returns the last request.
    cursorVisible_ = visible;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace engine
