// One row of the characters screen: its character's locked or unlocked panel.
#pragma once

#include "ui/UICharacters.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/CharacterData.h"

namespace grove {

class CharacterStateLockedPanel;
class CharacterStateUnlockedPanel;

// CharacterConfig and CharacterData are the row's character as of its last update (the description is asked of
// the core then, and a video watched from the row clears its lock flag). A locked character, or an unlocked one the
// player has not been shown yet, shows the locked panel until OnRowUnlocked.
class CharacterRowComponent : public engine::Behaviour {
public:
    engine::ComponentHandle<CharacterStateLockedPanel> lockedStatePanel;
    engine::ComponentHandle<CharacterStateUnlockedPanel> unlockedStatePanel;
    UICharacterConfig CharacterConfig;
    grove::CharacterData CharacterData;

    virtual void UpdateCharacterData(const UICharacterConfig& config);
    // The unlock: the locked panel (when shown) plays its exit, the unlocked one comes up, the unlock is marked seen.
    void OnRowUnlocked();
    void OnExitScreen();

    Character character() const { return CharacterConfig.character; }
    // Which panel is up (for the screen's tests and pictures).
    bool showsLocked() const;
    bool showsUnlocked() const;
};

} // namespace grove
