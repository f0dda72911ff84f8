// The pause keys of a run: the "Pause" action (Escape, P, the controller's Start) opens the pause screen.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace grove {

class UIGameplayScreen;

// On an object of the gameplay screen, so it listens exactly while that screen is open; it acts only while the
// gameplay screen is on top and interactable (never under another screen, never while it animates).
class PauseControl : public engine::Behaviour {
public:
    engine::ComponentHandle<UIGameplayScreen> gameplayScreen;

protected:
    void update() override;
};

} // namespace grove
