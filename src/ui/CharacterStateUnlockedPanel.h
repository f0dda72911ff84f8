// An unlocked character's row: its portrait, threshold and whether it is the chosen one; its button chooses it.
#pragma once

#include "ui/CharacterStatePanel.h"

#include "scene/EventFollowings.h"

#include "engine/event/Subscription.h"
#include "engine/tween/TweenScheduler.h"

#include <glm/vec4.hpp>

#include <memory>

namespace engine::ui {
class CanvasGroup;
}

namespace grove {

class TweenButton;

// From its enable to its disable the panel follows OnPreChangeCharacter with an animated chosen-state update, and
// its button carries the choose action exactly while the row's character is not the chosen one (the button is not
// interactable otherwise, so the chosen character cannot be chosen again).
class CharacterStateUnlockedPanel : public CharacterStatePanel {
public:
    static constexpr const char* LOGS_FORMAT = "{0:N0} <sprite=0>";
    static constexpr float BADGE_FADE = 0.3f;

    engine::ObjectHandle tagActive;
    engine::ObjectHandle tagInactive;
    engine::ComponentHandle<engine::ui::CanvasGroup> tagActiveImage;
    engine::ComponentHandle<engine::ui::CanvasGroup> tagInactiveImage;
    engine::ComponentHandle<engine::ui::RichText> logCount;
    engine::ObjectHandle visualActive;
    engine::ComponentHandle<engine::ui::Image> visualActiveCharacter;
    engine::ComponentHandle<engine::ui::Image> visualInactiveCharacter;
    glm::vec4 textActiveColor{1.0f};
    glm::vec4 textInactiveColor{1.0f};
    engine::ComponentHandle<TweenButton> tweenButton;
    std::shared_ptr<const UICharacters> charactersConfig;

    void UpdateCharacterData(const UICharacterConfig& config, const CharacterData& data) override;
    void UpdatePanelBehaviour(bool isChosen, bool animated);
    void OnChangeChosenCharacter();

    bool isChosen() const { return chosen_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    Character character() const;

    EventFollowings followings_;
    engine::Subscription choose_;
    engine::TweenRef badgeIn_;
    engine::TweenRef badgeOut_;
    bool chosen_ = false;
};

} // namespace grove
