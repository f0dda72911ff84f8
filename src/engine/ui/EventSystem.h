// Routes pointer, touch, keyboard and controller input to the UI: raycasts, hover, press, click, drag, selection,
// submit, cancel, navigation.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/event/Event.h"
#include "engine/input/Input.h"
#include "engine/ui/UIEventTarget.h"

#include <functional>
#include <optional>
#include <vector>

namespace engine::ui {

class Canvas;

// One per world; the most recently enabled one is current(). Each update it reads the engine's Input (or the
// one given by setInput) for the frame just polled:
// - pointers: the mouse (once it moved or clicked) and every touch. A pointer raycasts the canvases, top-most
//   first (higher sortOrder, then later in drawing order); only canvases with an enabled GraphicRaycaster,
//   graphics with raycastTarget, inside every RectMask above them and under canvas groups that block raycasts
//   are hit. Enter/exit follow the hovered target; down, up and click go to the first handler in the hit
//   object's parents; moving a pressed pointer beyond dragThreshold pixels starts a drag on the nearest drag
//   handler, which takes the press away (no click). A lifted touch also exits.
// - "UISubmit" / "UICancel" pressed: submit / cancel to the selected object.
// - "UINavigate*" held: a move of the selection at once, then after repeatDelay every 1 / repeatRate seconds
//   (unscaled time) while held. With nothing selected, a move selects firstSelected.
// - navigationHeld, when set and true for the frame: no submit, cancel or move at all (a control waiting for the
//   next key takes it whichever of the two updates first); pointers go on.
class EventSystem : public Behaviour {
public:
    static EventSystem* current();

    GameObject* currentSelectedGameObject() const;
    // Deselects the old selection, selects the new one (nullptr clears) and raises selectionChanged.
    // A change requested from inside onSelect/onDeselect is refused (logged) to avoid loops.
    void setSelectedGameObject(GameObject* object);
    // (previous, new); either may be null.
    Event<GameObject*, GameObject*> selectionChanged{"EventSystem.selectionChanged"};

    GameObject* firstSelected() const { return firstSelected_.get(); }
    void setFirstSelected(GameObject* object);

    std::function<bool()> navigationHeld;
    float dragThreshold = 10.0f;
    float repeatDelay = 0.5f;
    float repeatRate = 10.0f;

    // Sends a submit (or cancel) to the first submit handler of target or its parents; false when none took it.
    bool sendSubmit(GameObject& target);
    bool sendCancel(GameObject& target);
    // Sends a move to the selection (what a navigation key does).
    void sendMove(MoveDirection direction);

    // Objects hit at a screen point (pixels, top-left origin), top-most first.
    std::vector<GameObject*> raycastAll(glm::vec2 screenPoint) const;
    // The object whose handler would take a press at a screen point (pixels, top-left origin): the first pointer
    // down/up or click handler in the parents of the top-most hit. Null over plain graphics and empty space.
    GameObject* pressTargetAt(glm::vec2 screenPoint) const;
    // The object under the mouse, or null.
    GameObject* hoveredObject() const;
    bool isPointerOverGameObject() const { return hoveredObject() != nullptr; }

    // Input to read instead of the engine's (tests that drive an Input of their own); not owned.
    void setInput(const Input* input) { input_ = input; }
    // One pass over the given input (update() calls it with the frame's input).
    void process(const Input& input, float unscaledDeltaTime);

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    struct Pointer {
        int id = -1;
        long long finger = 0;
        InputType device = InputType::Mouse;
        glm::vec2 position{0.0f};
        glm::vec2 pressPosition{0.0f};
        ObjectHandle hit;
        ComponentHandle<Component> enter;
        ComponentHandle<Component> press;
        ComponentHandle<Component> drag;
        bool down = false;
        bool dragging = false;
        bool used = false;
    };
    void processPointer(Pointer& p, glm::vec2 position, bool pressed, bool released);
    void processNavigation(const Input& input, float dt);
    PointerEventData eventData(const Pointer& p, glm::vec2 delta = glm::vec2(0.0f)) const;

    ObjectHandle selected_;
    ObjectHandle firstSelected_;
    bool selecting_ = false;
    const Input* input_ = nullptr;
    Pointer mouse_;
    std::vector<Pointer> touches_;
    std::vector<Canvas*> canvases_; // process's list, kept so a frame allocates nothing
    std::optional<MoveDirection> heldMove_;
    double now_ = 0.0;
    double nextRepeat_ = 0.0;
};

} // namespace engine::ui
