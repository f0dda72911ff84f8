// One key row of the settings screen: the action's name, a button with its key and a hint line under the name.
// Pressed, the button waits for the next key and gives it to the action. With a controller in use the button shows
// the action's controller button as a badge, and a press waits for the next controller button instead. The key (or
// button) back has now cancels the wait (in back's own row that keeps it), so any other key can be chosen, Escape
// too once back has moved off it; so does the selection moving to another button.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <string>

namespace engine {
class GameObject;
namespace ui {
class Image;
class RichText;
} // namespace ui
} // namespace engine

namespace grove {

class TweenButton;
struct RemappableAction;
struct UiResources;

class UIKeyRebindRow : public engine::Behaviour {
public:
    std::string action;
    engine::ComponentHandle<TweenButton> button;
    engine::ComponentHandle<engine::ui::RichText> keyLabel;
    engine::ComponentHandle<engine::ui::Image> padBadge;
    engine::ComponentHandle<engine::ui::RichText> hint;
    // Localised: the hint with "{key}" for the key's or button's name, and the texts while waiting for a key or a
    // button, with "{key}" for the one that cancels.
    std::string hintFormat;
    std::string waitingText;
    std::string padWaitingText;

    // The button's press: waits for a key from the next frame on (the press's own key is not the new one).
    void StartListening();
    void CancelListening();
    bool IsListening() const { return state_ != State::Idle; }
    // Waiting, or it took or cancelled with a key this frame: that key is not also the screen's back action.
    bool HoldsTheKeys() const;
    // Shows the action's current key (or the controller badge) and the hint.
    void Refresh();

protected:
    void update() override;

private:
    enum class State { Idle, Armed, Listening };
    bool controllerInUse() const;
    // Takes the key or button pressed this frame, if any; true when the wait is over.
    bool takeKey();
    bool takePad();
    bool selectionMovedAway() const;

    State state_ = State::Idle;
    bool forPad_ = false;
    double keyTakenAt_ = -1.0;
    bool showedController_ = false;
};

// Builds a row of `width` for the action under parent; the button calls StartListening.
UIKeyRebindRow& keyRebindRow(engine::GameObject& parent, const UiResources& resources, const RemappableAction& action,
                             float width);

} // namespace grove
