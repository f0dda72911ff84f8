/*
 * Presents an unlocked character and lets the player choose it. A click tells the core and then
 * raises the pre-change event; the enabled unlocked panels hear it, and each compares the new
 * character with its own row's, so the old choice and the new one swap badges through
 * UpdatePanelBehaviour. An update from the row takes the same route without animation.
 */
#include "ui/CharacterStateUnlockedPanel.h"

#include "ui/HudTweens.h"
#include "ui/TweenButton.h"
#include "ui/UiResources.h"

#include "scene/EventsController.h"
#include "scene/GameplayLinks.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/RichText.h"
#include "game/CharacterData.h"

namespace grove {
namespace {

void setTextColour(engine::ComponentHandle<engine::ui::RichText> t, glm::vec4 c) {
    if (auto* text = t.get())
        text->setColor(c);
}

} // namespace

Character CharacterStateUnlockedPanel::character() const {
    const auto* config = GetCharacterConfig();
    return config ? config->character : Character::None;
}

void CharacterStateUnlockedPanel::UpdateCharacterData(const UICharacterConfig& config, const CharacterData& data) {
    CharacterStatePanel::UpdateCharacterData(config, data);
    if (config.data) {
        showSprite(visualActiveCharacter, config.data->activeIcon);
        showSprite(visualInactiveCharacter, config.data->unlockedIcon);
    }
    if (auto* t = logCount.get())
        t->setText(engine::ui::format(LOGS_FORMAT, static_cast<long long>(data.logsCount)));
    UpdatePanelBehaviour(config.character == world().services().get<CoreLink>().getCurrentCharacter(), false);
}

void CharacterStateUnlockedPanel::UpdatePanelBehaviour(bool isChosen, bool animated) {
    setShown(infoState, isChosen);
    setShown(visualActive, isChosen);
    setShown(visualInactiveCharacter, !isChosen);
    setTextColour(infoName, isChosen ? textActiveColor : textInactiveColor);
    setTextColour(infoState, isChosen ? textActiveColor : textInactiveColor);
    // Both fades stop before the roles are assigned again; an old fade-out left running would hide
    // a badge that is now the shown one.
    badgeIn_.kill();
    badgeOut_.kill();
    const engine::ObjectHandle shown = isChosen ? tagActive : tagInactive;
    const engine::ObjectHandle hidden = isChosen ? tagInactive : tagActive;
    const auto shownGroup = isChosen ? tagActiveImage : tagInactiveImage;
    const auto hiddenGroup = isChosen ? tagInactiveImage : tagActiveImage;
    if (!animated) {
        setShown(shown, true);
        setShown(hidden, false);
        if (auto* g = shownGroup.get())
            g->setAlpha(1.0f);
    } else {
        auto& tweens = world().tweens();
        // Only a badge that was off starts from 0. One caught partway through its fade-out, say at
        // 0.4, is still active and rises from there without a jump.
        if (auto* o = shown.get(); o && !o->activeSelf()) {
            o->setActive(true);
            if (auto* g = shownGroup.get())
                g->setAlpha(0.0f);
        }
        badgeIn_ = alphaTo(tweens, shownGroup, 1.0f, BADGE_FADE).setUnscaled().bindTo(gameObject().handle());
        // The old badge stays active until its fade ends, which gives a cross-fade of 0.3 s; one
        // already off is left alone.
        if (auto* o = hidden.get(); o && o->activeSelf())
            badgeOut_ = alphaTo(tweens, hiddenGroup, 0.0f, BADGE_FADE)
                            .setUnscaled()
                            .bindTo(gameObject().handle())
                            .onComplete([hidden] { setShown(hidden, false); });
    }
    chosen_ = isChosen;
    // The old click action goes first, so repeated updates leave one at most and the chosen
    // character has none.
    choose_ = {};
    if (auto* button = tweenButton.get()) {
        button->setInteractable(!isChosen);
        if (!isChosen) {
            const auto self = engine::handleOf(*this);
            choose_ = button->onClick.subscribe(gameObject().handle(), [self] {
                if (auto* p = self.get())
                    p->OnChangeChosenCharacter();
            });
        }
    }
}

void CharacterStateUnlockedPanel::OnChangeChosenCharacter() {
    const Character c = character();
    // Without a row the character is None and there is nothing to choose; chosen_ stops a repeat.
    if (c == Character::None || chosen_)
        return;
    world().services().get<CoreLink>().setCurrentCharacter(c);
    EventsController::TriggerOnPreChangeCharacter(c);
}

void CharacterStateUnlockedPanel::onEnable() {
    followings_.follow(*this, EventsController::OnPreChangeCharacter,
                       [this](Character c) { UpdatePanelBehaviour(c == character(), true); });
}

void CharacterStateUnlockedPanel::onDisable() {
    // onEnable does not bring the click action back; the UpdateCharacterData that follows
    // activation does.
    choose_ = {};
    followings_.clear();
    badgeIn_.kill();
    badgeOut_.kill();
}

} // namespace grove
