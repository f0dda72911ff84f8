// The gameplay scene's screen manager: the registry of its screens and the start-up sequence that readies them.
#pragma once

#include "ui/UIScreenManagerBase.h"
#include "ui/UIScreens.h"

#include "engine/ui/NumberFormat.h"

#include <glm/vec4.hpp>

namespace grove {

// Start (one step per frame): the first frame activates every registered screen so each runs its creation
// step; the second deactivates them and starts the base sequence (the default screen opens the frame after);
// the third opens the default screen, then raises OnScreenManagerInitialConfig on the event bus.
class UIScreenManager : public UIScreenManagerBase {
public:
    // The format of every number text of the interface (decimal ".", group ","), whatever the device locale.
    static constexpr const engine::ui::NumberFormatInfo& NUMBER_FORMAT_INFO = engine::ui::NUMBER_FORMAT_INFO;

    // The live manager when it is the game's own kind.
    static UIScreenManager* Instance() { return dynamic_cast<UIScreenManager*>(UIScreenManagerBase::Instance()); }

    UIScreens screens;
    glm::vec4 errorTextColor{0.86f, 0.16f, 0.12f, 1.0f};

    const UIScreens& Screens() const { return screens; }
    glm::vec4 ErrorTextColor() const { return errorTextColor; }

    // Toggles from prevScreen to the game-ended screen when the unseen unlocked character is the sixth,
    // otherwise to the characters screen; with data, animated.
    void OpenCharacterScreen(UIScreenTweened* prevScreen, std::any data);

protected:
    void start() override;

private:
    engine::Routine StartSequence();
};

} // namespace grove
