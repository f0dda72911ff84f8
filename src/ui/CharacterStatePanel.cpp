/*
 * Gives both row panels their shared part: the links to screen and row, the localised texts and
 * the sprite display. awake stores the links once; after that the accessors read the row's config
 * and data through rowComponent, so this base keeps no copies of its own. Missing resources or
 * pictures leave what is shown unchanged.
 */
#include "ui/CharacterStatePanel.h"

#include "ui/CharacterRowComponent.h"
#include "ui/MenuKit.h"
#include "ui/UICharactersScreen.h"
#include "ui/UiResources.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace grove {
namespace {

// Starts at the object itself and climbs to the root; the nearest match wins, and an empty handle
// means none was found.
template <class T> engine::ComponentHandle<T> inParents(engine::GameObject& from) {
    for (engine::Transform* t = &from.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<T>())
            return engine::handleOf(*c);
    return {};
}

} // namespace

void CharacterStatePanel::awake() {
    charactersScreen = inParents<UICharactersScreen>(gameObject());
    rowComponent = inParents<CharacterRowComponent>(gameObject());
}

const UiResources* CharacterStatePanel::resources() const {
    return world().services().find<UiResources>();
}

void CharacterStatePanel::UpdateCharacterData(const UICharacterConfig& config, const CharacterData& data) {
    const UiResources* ui = resources();
    if (!ui || !config.data)
        return;
    if (auto* name = infoName.get()) {
        name->setText(ui->localize(config.data->nameCode));
        menu::fitText(*name, NAME_FONT_SIZE, NAME_MIN_FONT_SIZE);
    }
    if (auto* state = infoState.get())
        state->setText(ui->localize(data.isLocked() ? config.data->inactiveCode : config.data->activeCode));
}

void CharacterStatePanel::OnExitPanel(bool /*animated*/) {}

const UICharacterConfig* CharacterStatePanel::GetCharacterConfig() const {
    const auto* row = rowComponent.get();
    return row ? &row->CharacterConfig : nullptr;
}

// Points into the row itself, so a change made through it, such as one by a video, is what the row
// later reads.
CharacterData* CharacterStatePanel::GetCharacterData() const {
    auto* row = rowComponent.get();
    return row ? &row->CharacterData : nullptr;
}

void CharacterStatePanel::showSprite(engine::ComponentHandle<engine::ui::Image> image, const UISpriteRef& ref) const {
    auto* i = image.get();
    const UiResources* ui = resources();
    if (!i || !ui)
        return;
    const UISprite s = ui->sprite(ref.atlas, ref.region);
    // Returning here keeps the old picture and the old size together.
    if (!s.sprite)
        return;
    i->setSprite(s.sprite, s.size);
    i->rectTransform().setSize(s.size);
}

} // namespace grove
