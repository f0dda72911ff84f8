// What a characters-screen row shows of its character: the base of the locked and the unlocked panel.
#pragma once

#include "ui/UICharacters.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace engine::ui {
class Image;
class RichText;
} // namespace engine::ui

namespace grove {

class CharacterData;
class CharacterRowComponent;
class UICharactersScreen;
struct UiResources;

// Shows or hides the object (a missing one is left alone).
inline void setShown(engine::ObjectHandle object, bool shown) {
    if (auto* o = object.get())
        o->setActive(shown);
}
template <class C> void setShown(engine::ComponentHandle<C> component, bool shown) {
    if (auto* c = component.get())
        c->gameObject().setActive(shown);
}

// charactersScreen and rowComponent are found among the panel's parents when it is created. The texts and
// pictures come from the scene's resource set (none in a scene without one: the panel keeps its texts).
class CharacterStatePanel : public engine::Behaviour {
public:
    // The name's size; a longer name shrinks to its box (not below the least), clear of the badge beside it.
    static constexpr int NAME_FONT_SIZE = 54;
    static constexpr int NAME_MIN_FONT_SIZE = 36;

    engine::ComponentHandle<engine::ui::RichText> infoName;
    engine::ComponentHandle<engine::ui::RichText> infoState;
    engine::ComponentHandle<UICharactersScreen> charactersScreen;
    engine::ComponentHandle<CharacterRowComponent> rowComponent;

    // Name = the localised nameCode (fitted to its box); state = the localised inactiveCode while locked, else
    // activeCode.
    virtual void UpdateCharacterData(const UICharacterConfig& config, const CharacterData& data);
    virtual void OnExitPanel(bool animated = false);

    // The row's; null without a row.
    const UICharacterConfig* GetCharacterConfig() const;
    CharacterData* GetCharacterData() const;

protected:
    void awake() override;
    const UiResources* resources() const;
    // A display-data picture at its own size (left as it is when the set has no such picture).
    void showSprite(engine::ComponentHandle<engine::ui::Image> image, const UISpriteRef& ref) const;
};

} // namespace grove
