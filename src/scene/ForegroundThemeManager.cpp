/*
 * Swaps the scenery and fire strips when the character changes, and trades one for the other when
 * the game mode changes. Both handlers run from events followed in start. They share three
 * handles: the character change fills them, and the mode change reads them to decide what to hide
 * and show.
 */
#include "scene/ForegroundThemeManager.h"

#include "scene/BackgroundAnimationObject.h"
#include "scene/CharacterManager.h"
#include "scene/EventsController.h"
#include "scene/ThemeBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <array>

namespace grove {

namespace {
constexpr const char* TAG = "themes";
}

void ForegroundThemeManager::start() {
    followings_.follow(*this, EventsController::OnChangeCharacter, [this](Character c) { OnChangeCharacter(c); });
    followings_.follow(*this, EventsController::OnGameplayModeChange, [this](GameMode m) { OnGameplayModeChange(m); });
}

void ForegroundThemeManager::onDestroy() {
    followings_.clear();
}

// The argument is ignored: what gets built depends on CharacterManager's current data, which must
// already describe the new character. Without a manager or data, the old scenery stays.
void ForegroundThemeManager::OnChangeCharacter(Character) {
    auto* manager = CharacterManager::Instance();
    auto* data = manager ? manager->CurrentCharacterData() : nullptr;
    if (!data)
        return;
    if (auto* o = currentTheme.get(); o && currentTheme.alive())
        world().destroy(*o);
    const auto& effects = data->effects;
    // One strip is enough to replace both slots, so a character with only fireStrip ends with
    // secondFireObject empty. With neither strip, the previous fires stay in place.
    if (effects.fireStrip || effects.secondFireStrip) {
        const auto replace = [this](engine::ComponentHandle<FireBackgroundAnimationObject>& slot,
                                    const std::optional<engine::Prefab>& strip) {
            if (auto* old = slot.get(); old && slot.alive())
                world().destroy(old->gameObject());
            auto* fire = strip ? world().instantiate(*strip, &transform()).getComponent<FireBackgroundAnimationObject>()
                               : nullptr;
            slot = fire ? engine::handleOf(*fire) : engine::ComponentHandle<FireBackgroundAnimationObject>{};
        };
        replace(fireObject, effects.fireStrip);
        replace(secondFireObject, effects.secondFireStrip);
    }
    auto& scenery = world().instantiate(data->foregroundTheme);
    scenery.transform().setParent(&transform(), false);
    currentTheme = scenery.handle();
}

void ForegroundThemeManager::OnGameplayModeChange(GameMode mode) {
    engine::Log::debug(TAG, "mode {} at frame {}", static_cast<int>(mode), world().clock().frameCount());
    const std::array<FireBackgroundAnimationObject*, 2> fires{fireObject.get(), secondFireObject.get()};
    // With no fire to take its place, the scenery is neither hidden nor shown, whatever the mode.
    if (!fires[0] && !fires[1])
        return;
    auto* scenery = currentTheme.get();
    auto* theme = scenery && currentTheme.alive() ? scenery->getComponent<ThemeBase>() : nullptr;
    if (mode == GameMode::Normal) {
        for (auto* fire : fires)
            if (fire)
                fire->HideFireAnimation(0.0f);
        if (theme)
            theme->ShowForegroundSprite(SHOW_SCENERY_DELAY);
        return;
    }
    // Strips may still be inactive here, so they are activated before their animation is asked
    // for.
    for (auto* fire : fires)
        if (fire)
            fire->gameObject().setActive(true);
    if (theme)
        theme->HideForegroundSprite(0.0f);
    for (auto* fire : fires)
        if (fire)
            fire->ShowFireAnimation(SHOW_FIRE_DELAY);
}

} // namespace grove
