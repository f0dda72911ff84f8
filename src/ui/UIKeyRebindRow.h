// One key row of the settings screen: the action's name, a button with its key and a hint line under the name.
// Pressed, the button waits for the next key and gives it to the action; Escape cancels. With a controller in use
// the button shows the controller's button as a round badge instead (those are not remapped).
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
    // The hud regions of the controller's buttons for the three actions.
    static constexpr const char* PAD_CHOP_REGION = "pad_a";
    static constexpr const char* PAD_PAUSE_REGION = "pad_start";
    static constexpr const char* PAD_BACK_REGION = "pad_b";

    std::string action;
    engine::ComponentHandle<TweenButton> button;
    engine::ComponentHandle<engine::ui::RichText> keyLabel;
    engine::ComponentHandle<engine::ui::Image> padBadge;
    engine::ComponentHandle<engine::ui::RichText> hint;
    // Localised: the hint with "{key}" for the key's name, the text while waiting, the controller button's name.
    std::string hintFormat;
    std::string waitingText;
    std::string padName;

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

    State state_ = State::Idle;
    double keyTakenAt_ = -1.0;
    bool showedController_ = false;
};

// Builds a row of `width` for the action under parent; the button calls StartListening.
UIKeyRebindRow& keyRebindRow(engine::GameObject& parent, const UiResources& resources, const RemappableAction& action,
                             float width);

} // namespace grove
