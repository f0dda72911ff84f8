// What the EventSystem can tell a UI component: pointer, drag, selection, submit, cancel and move events.
#pragma once

#include "engine/input/Input.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

struct PointerEventData {
    int pointerId = -1; // -1 the mouse, else a finger's index among the touches
    InputType device = InputType::Mouse;
    glm::vec2 position{0.0f};      // screen pixels, top-left origin, y down
    glm::vec2 pressPosition{0.0f}; // where the press began
    glm::vec2 delta{0.0f};         // since the last event of this pointer
    bool dragging = false;
};

// Mixed into components (Selectable, ScrollRect). The EventSystem sends each event to the first enabled
// component in the hit object's parent chain that names it in handledEvents(). Hooks are protected: the
// EventSystem calls them; a derived class overrides them and calls the base where it wants its steps.
class UIEventTarget {
public:
    enum EventMask : unsigned {
        ENTER_EXIT = 1u, // onPointerEnter, onPointerExit
        DOWN_UP = 2u,    // onPointerDown, onPointerUp
        CLICK = 4u,      // onPointerClick
        DRAG = 8u,       // onBeginDrag, onDrag, onEndDrag
        SELECT = 16u,    // onSelect, onDeselect, onMove
        SUBMIT = 32u,    // onSubmit, onCancel
    };

    virtual ~UIEventTarget() = default;
    virtual unsigned handledEvents() const = 0;

protected:
    friend class EventSystem;
    virtual void onPointerEnter(const PointerEventData&) {}
    virtual void onPointerExit(const PointerEventData&) {}
    virtual void onPointerDown(const PointerEventData&) {}
    virtual void onPointerUp(const PointerEventData&) {}
    virtual void onPointerClick(const PointerEventData&) {}
    virtual void onBeginDrag(const PointerEventData&) {}
    virtual void onDrag(const PointerEventData&) {}
    virtual void onEndDrag(const PointerEventData&) {}
    virtual void onSelect() {}
    virtual void onDeselect() {}
    virtual void onMove(MoveDirection) {}
    virtual void onSubmit() {}
    virtual void onCancel() {}
};

} // namespace engine::ui
