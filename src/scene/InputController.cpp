/*
 * Polls the engine's input each frame, derives the kind of device in use, and on a change updates
 * the cursor and then raises OnInputTypeChanged. The engine pointer is fetched lazily and cached,
 * so calls made before start work too.
 */
#include "scene/InputController.h"

#include "engine/app/Engine.h"
#include "engine/core/World.h"

namespace grove {

using Kind = engine::InputType;

void InputController::awake() {
    if (!instance_.alive())
        instance_ = engine::handleOf(*this);
}

void InputController::onDestroy() {
    if (instance_ == engine::handleOf(*this))
        instance_ = {};
}

void InputController::start() {
    inputPlayer_ = input();
}

void InputController::update() {
    UpdateCurrentInputType();
}

// Null while no engine is current; the lookup is then retried on the next call.
engine::Input* InputController::input() {
    if (!inputPlayer_)
        if (auto* e = engine::Engine::current())
            inputPlayer_ = &e->input();
    return inputPlayer_;
}

bool InputController::IsTouchOrMouse(Kind t) const {
    return t == Kind::Touch || t == Kind::Mouse;
}

bool InputController::IsKeyboardOrController(Kind t) const {
    return t == Kind::Keyboard || t == Kind::Controller;
}

// Sets the first guess without raising OnInputTypeChanged. Console or TV wins over the other
// facts, and Touch is left when none is set.
void InputController::InitializeInput() {
    const auto& facts = world().services().get<InputPlatformFacts>();
    if (facts.isConsoleOrTV)
        inputType_ = Kind::Controller;
    else if (facts.isFacebookOrStandalone || facts.isWeb)
        inputType_ = Kind::Keyboard;
    else
        inputType_ = Kind::Touch;
    UpdateCursorVisibility();
}

void InputController::UpdateCurrentInputType() {
    const Kind previous = inputType_;
    // Stored before the event is raised, so a listener asking InputType() gets the new kind.
    inputType_ = GetCurrentInputType();
    if (inputType_ != previous) {
        UpdateCursorVisibility();
        OnInputTypeChanged.raise(previous, inputType_);
    }
}

// Touch outranks the mouse, which outranks buttons. A frame without input keeps the current kind,
// so the result does not flicker back to a default.
Kind InputController::GetCurrentInputType() {
    const engine::Input* in = input();
    if (!in)
        return inputType_;
    if (in->touchCount() > 0)
        return Kind::Touch;
    if (in->mouseMovedThisFrame() || in->mouseButtonDownThisFrame())
        return Kind::Mouse;
    if (in->anyButtonDownThisFrame()) {
        switch (in->lastButtonDevice()) {
        case Kind::Keyboard:
            return Kind::Keyboard;
        case Kind::Controller:
            return Kind::Controller;
        default:
            break;
        }
    }
    return inputType_;
}

void InputController::UpdateCursorVisibility() {
    if (auto* in = input())
        in->setCursorVisible(inputType_ == Kind::Mouse);
}

} // namespace grove
