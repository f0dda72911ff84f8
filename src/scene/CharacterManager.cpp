#include "scene/CharacterManager.h"

#include "scene/AxeController.h"
#include "scene/EventsController.h"
#include "scene/GameplayLinks.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace grove {

namespace {
constexpr const char* TAG = "CharacterManager";
}

void CharacterManager::awake() {
    if (auto* older = instance_.get(); older && older != this && instance_.alive())
        world().destroy(older->gameObject());
    instance_ = engine::handleOf(*this);
    AxeController::characterAxeOffset = [](Character c) -> std::optional<float> {
        const auto* m = CharacterManager::Instance();
        if (!m || m->CurrentCharacter != c || !m->CurrentCharacterData())
            return std::nullopt;
        return m->CurrentCharacterData()->characterAxeOffset;
    };
}

void CharacterManager::onDestroy() {
    followings_.clear();
    if (instance_ == engine::handleOf(*this)) {
        instance_ = {};
        AxeController::characterAxeOffset = nullptr;
    }
}

void CharacterManager::start() {
    InitializeDictionary();
    const auto& links = GameplayLinks::current();
    LoadCharacterObject(links.getCurrentCharacter ? links.getCurrentCharacter() : Character::Character1);
    followings_.follow(*this, EventsController::OnPreChangeCharacter, [this](Character c) { OnPreChangeCharacter(c); });
}

void CharacterManager::InitializeDictionary() {
    const auto& links = GameplayLinks::current();
    const bool chinese = links.useChineseCharacterData && links.useChineseCharacterData();
    dataByCharacter.clear();
    for (const auto& entry : chinese ? cheneseCharacterData : defaultCharacterData)
        if (entry.character != Character::None)
            dataByCharacter.emplace(entry.character, entry); // the first entry of a character wins
}

void CharacterManager::OnPreChangeCharacter(Character character) {
    LoadCharacterObject(character);
}

void CharacterManager::LoadCharacterObject(Character character) {
    CurrentCharacter = character;
    OnLoadingComplete(character);
}

void CharacterManager::OnLoadingComplete(Character character) {
    auto& links = GameplayLinks::current();
    auto it = dataByCharacter.find(character);
    if (it == dataByCharacter.end()) {
        engine::Log::warn(TAG, "no configuration for {}", toString(character));
        return;
    }
    if (!links.loadCharacterConfiguration) {
        engine::Log::warn(TAG, "no character loader linked");
        return;
    }
    const auto self = engine::handleOf(*this);
    links.loadCharacterConfiguration(it->second.assetKey,
                                     [self, character](std::unique_ptr<CharacterConfigurationData> loaded) {
                                         auto* m = self.get();
                                         if (!m || !self.alive())
                                             return;
                                         if (!loaded) {
                                             engine::Log::warn(TAG, "{} did not load", toString(character));
                                             return;
                                         }
                                         if (character != m->CurrentCharacter)
                                             return; // another character was chosen meanwhile; its own load follows
                                         m->prevData_ = std::move(m->current_);
                                         m->current_ = std::move(loaded);
                                         EventsController::TriggerChacheLogs();
                                         EventsController::TriggerOnChangeCharacter(character);
                                     });
}

} // namespace grove
