/*
 * Keeps a copy of one character's data and config and switches between the two panels that present
 * it. An update fetches the data, activates one panel and deactivates the other, then passes the
 * row's own copies on; the panels also read those copies back through their row handle. After an
 * unlocking video the locked panel calls OnRowUnlocked, which in turn calls that panel's exit.
 */
#include "ui/CharacterRowComponent.h"

#include "ui/CharacterStateLockedPanel.h"
#include "ui/CharacterStateUnlockedPanel.h"

#include "scene/GameplayLinks.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace grove {
namespace {

template <class Panel> bool up(const engine::ComponentHandle<Panel>& panel) {
    const auto* p = panel.get();
    return p && p->gameObject().activeSelf();
}

} // namespace

bool CharacterRowComponent::showsLocked() const {
    return up(lockedStatePanel);
}

bool CharacterRowComponent::showsUnlocked() const {
    return up(unlockedStatePanel);
}

void CharacterRowComponent::UpdateCharacterData(const UICharacterConfig& config) {
    CharacterData = world().services().get<CoreLink>().getCharacterData(config.character);
    CharacterConfig = config;
    const bool locked = CharacterData.isLocked() || !CharacterData.userSawUnlock();
    auto* lockedPanel = lockedStatePanel.get();
    auto* unlockedPanel = unlockedStatePanel.get();
    // The switch comes before the data, since the locked panel starts its offer delay only if it
    // is already active in the hierarchy.
    if (lockedPanel)
        lockedPanel->gameObject().setActive(locked);
    if (unlockedPanel)
        unlockedPanel->gameObject().setActive(!locked);
    if (locked && lockedPanel)
        lockedPanel->UpdateCharacterData(CharacterConfig, CharacterData);
    else if (!locked && unlockedPanel)
        unlockedPanel->UpdateCharacterData(CharacterConfig, CharacterData);
}

void CharacterRowComponent::OnRowUnlocked() {
    if (auto* lockedPanel = lockedStatePanel.get(); lockedPanel && lockedPanel->gameObject().activeSelf())
        lockedPanel->OnExitPanel(true);
    // Both panels are active for the length of the locked one's exit animation, so the unlocked
    // one shows through as it fades.
    if (auto* unlockedPanel = unlockedStatePanel.get()) {
        if (!unlockedPanel->gameObject().activeSelf())
            unlockedPanel->gameObject().setActive(true);
        unlockedPanel->UpdateCharacterData(CharacterConfig, CharacterData);
    }
    if (!CharacterData.userSawUnlock())
        CharacterData.setUserSawUnlock();
}

void CharacterRowComponent::OnExitScreen() {
    if (auto* lockedPanel = lockedStatePanel.get(); lockedPanel && lockedPanel->gameObject().activeSelf())
        lockedPanel->OnExitPanel(false);
    if (auto* unlockedPanel = unlockedStatePanel.get(); unlockedPanel && unlockedPanel->gameObject().activeSelf())
        unlockedPanel->OnExitPanel(false);
}

} // namespace grove
