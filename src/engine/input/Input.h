// Input: SDL events become named actions (pressed, held, released this frame) plus raw device facts.
#pragma once

#include <SDL2/SDL_events.h>
#include <glm/glm.hpp>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace engine {

enum class InputType { Touch = 0, Mouse = 1, Keyboard = 2, Controller = 3 };

// The game's named actions.
inline constexpr std::string_view ACTION_CHOP = "Chop";
inline constexpr std::string_view ACTION_UI_SUBMIT = "UISubmit";
inline constexpr std::string_view ACTION_UI_CANCEL = "UICancel";
// Stops the game during a run (the pause screen).
inline constexpr std::string_view ACTION_PAUSE = "Pause";
inline constexpr std::string_view ACTION_UI_UP = "UINavigateUp";
inline constexpr std::string_view ACTION_UI_DOWN = "UINavigateDown";
inline constexpr std::string_view ACTION_UI_LEFT = "UINavigateLeft";
inline constexpr std::string_view ACTION_UI_RIGHT = "UINavigateRight";

// One finger on the screen as the UI needs it: where it is and whether it touched or lifted this frame.
struct TouchPoint {
    SDL_FingerID id = 0;
    glm::vec2 position{0.0f}; // normalised 0..1 across the window, y down (as SDL reports it)
    bool began = false;
    bool ended = false; // lifted this frame; dropped at the next beginFrame
};

enum class BindingSource {
    Key,              // code: SDL_Scancode (layout independent)
    MouseButton,      // code: SDL_BUTTON_LEFT ...
    Touch,            // any finger on the screen; code unused
    ControllerButton, // code: SDL_GameControllerButton
    ControllerAxis,   // code: SDL_GameControllerAxis; direction +1 or -1; held past half way
};

struct InputBinding {
    std::string action;
    BindingSource source = BindingSource::Key;
    int code = 0;
    int direction = 0;
};

// Feed it every SDL event of a frame between beginFrame() calls (the engine does; tests inject synthetic
// events). Queries then describe the frame just fed. Nothing here needs SDL to be initialised, except
// opening controllers and showing the cursor, which are skipped when the subsystems are not up.
class Input {
public:
    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    static std::vector<InputBinding> defaultBindings();
    void setBindings(std::vector<InputBinding> bindings) { bindings_ = std::move(bindings); }
    const std::vector<InputBinding>& bindings() const { return bindings_; }

    // Forgets this-frame facts (presses, releases, movement); held state carries over.
    void beginFrame();
    void handleEvent(const SDL_Event& e);

    // Actions: went down this frame / is down / went up this frame (and nothing bound is still down).
    bool pressed(std::string_view action) const;
    bool held(std::string_view action) const;
    bool released(std::string_view action) const;

    int touchCount() const { return static_cast<int>(fingers_.size()); }
    glm::vec2 mousePosition() const { return mousePosition_; }
    // The mouse moved on x, y or the wheel this frame.
    bool mouseMovedThisFrame() const { return mouseMoved_; }
    bool mouseButtonDownThisFrame() const { return mouseButtonDown_; }
    bool mouseButtonHeld(int button) const;
    // The button went down / up this frame (both when it was clicked within one frame).
    bool mouseButtonPressed(int button) const;
    bool mouseButtonReleased(int button) const;
    // Fingers down now plus those lifted this frame, in the order they touched.
    const std::vector<TouchPoint>& touches() const { return touches_; }
    // A key, mouse button or controller button went down this frame.
    bool anyButtonDownThisFrame() const { return anyButtonDown_; }
    // The first key that went down this frame (an SDL_Scancode), 0 when none did: what a rebinding waits for.
    int keyPressedThisFrame() const { return keyPressed_; }
    // The first controller button that went down this frame (an SDL_GameControllerButton), -1 when none did.
    int padButtonPressedThisFrame() const { return padButtonPressed_; }
    // The kind of device whose button went down last (keyboard, mouse, controller); Touch until then.
    InputType lastButtonDevice() const { return lastButtonDevice_; }
    // The kind of device that did anything last (touch, mouse movement or button, key, controller).
    InputType lastActiveDevice() const { return lastActiveDevice_; }

    void setCursorVisible(bool visible);
    bool cursorVisible() const { return cursorVisible_; }

private:
    using Key = std::tuple<int, int, int>; // source, code, direction
    struct State {
        bool held = false;
        bool pressed = false;
        bool released = false;
    };
    void set(BindingSource source, int code, int direction, bool down);
    const State* state(const InputBinding& b) const;
    void releaseAll();

    std::vector<InputBinding> bindings_;
    std::map<Key, State> states_;
    std::set<SDL_FingerID> fingers_;
    std::vector<TouchPoint> touches_;
    std::vector<void*> controllers_; // SDL_GameController*, opened here and closed on destruction
    glm::vec2 mousePosition_{0.0f};
    bool mouseMoved_ = false;
    bool mouseButtonDown_ = false;
    bool anyButtonDown_ = false;
    int keyPressed_ = 0;
    int padButtonPressed_ = -1;
    InputType lastButtonDevice_ = InputType::Touch;
    InputType lastActiveDevice_ = InputType::Touch;
    bool cursorVisible_ = true;
};

} // namespace engine
