// Tracks which kind of input the player uses (touch, mouse, keyboard, controller) and shows the cursor for the mouse.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/event/Event.h"
#include "engine/input/Input.h"

namespace grove {

// What the services facade knows about the platform, for the first guess of the input kind: a scene service
// (world.services().get<InputPlatformFacts>()) that start-up fills in from the facade before InitializeInput; the
// default is the desktop build.
struct InputPlatformFacts {
    bool isConsoleOrTV = false;
    bool isFacebookOrStandalone = true;
    bool isWeb = false;
};

// Instance is the first controller created (later ones do not replace it) until it is destroyed. The kind
// starts as Touch until InitializeInput runs; every frame it follows the device that did something.
class InputController : public engine::Behaviour {
public:
    static InputController* Instance() { return instance_.get(); }
    // (previous, current), raised when the kind of input changes.
    static inline engine::Event<engine::InputType, engine::InputType> OnInputTypeChanged{"OnInputTypeChanged"};

    engine::InputType InputType() const { return inputType_; }
    void SetInputType(engine::InputType type) { inputType_ = type; }
    // The engine's input, taken at the first frame; the screens read its actions ("UICancel", ...).
    engine::Input* InputPlayer() const { return inputPlayer_; }

    virtual bool IsTouchOrMouse(engine::InputType t) const;
    virtual bool IsKeyboardOrController(engine::InputType t) const;
    // Called once by start-up.
    virtual void InitializeInput();
    virtual void UpdateCurrentInputType();
    virtual engine::InputType GetCurrentInputType();
    virtual void UpdateCursorVisibility();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Input* input();

    static inline engine::ComponentHandle<InputController> instance_{};
    engine::InputType inputType_ = engine::InputType::Touch;
    engine::Input* inputPlayer_ = nullptr; // owned by the Engine, which outlives every scene object
};

} // namespace grove
