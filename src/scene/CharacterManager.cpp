#include "scene/CharacterManager.h"

#include "scene/EventsController.h"
#include "scene/GameplayLinks.h"

#include "assets/CharacterConfigAsset.h"
#include "assets/ResourceLoader.h"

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
}

void CharacterManager::onDestroy() {
    followings_.clear();
    if (instance_ == engine::handleOf(*this))
        instance_ = {};
}

void CharacterManager::start() {
    InitializeDictionary();
    LoadCharacterObject(world().services().get<CoreLink>().getCurrentCharacter());
    followings_.follow(*this, EventsController::OnPreChangeCharacter, [this](Character c) { OnPreChangeCharacter(c); });
}

void CharacterManager::InitializeDictionary() {
    const bool chinese = world().services().get<CoreLink>().useChineseCharacterData();
    dataByCharacter.clear();
    for (const auto& entry : chinese || chineseLocale ? cheneseCharacterData : defaultCharacterData)
        if (entry.character != Character::None)
            dataByCharacter.emplace(entry.character, entry); // the first entry of a character wins
}

void CharacterManager::OnPreChangeCharacter(Character character) {
    LoadCharacterObject(character);
}

void CharacterManager::LoadCharacterObject(Character character) {
    CurrentCharacter = character;
    startRoutine(OnLoadingComplete(character), "OnLoadingComplete");
}

engine::Routine CharacterManager::OnLoadingComplete(Character character) {
    const auto it = dataByCharacter.find(character);
    if (it == dataByCharacter.end()) {
        engine::Log::warn(TAG, "no configuration for {}", toString(character));
        keepShown(character);
        co_return;
    }
    const std::string key = it->second.assetKey;
    ResourceLoader* loader = world().services().get<CoreLink>().getCharacterResourceLoader();
    if (!loader) {
        engine::Log::warn(TAG, "no character resource loader linked");
        keepShown(character);
        co_return;
    }
    auto load = loader->LoadAsync<CharacterConfigAsset>(key, ASSET_EXTENSION);
    co_await engine::waitUntil([&load] { return !load.keepWaiting(); });
    if (character != CurrentCharacter)
        co_return; // another character was chosen meanwhile; its own load follows
    const auto asset = load.asset();
    auto loaded = asset ? world().services().get<CharacterBuilder>().loadCharacterConfiguration(key, *asset) : nullptr;
    if (!loaded) {
        engine::Log::warn(TAG, "{}: {} \"{}\"; {} stays", toString(character),
                          asset ? "nothing built from the configuration asset" : "no configuration asset", key,
                          toString(shown_));
        keepShown(character);
        co_return;
    }
    prevData_ = std::move(current_);
    current_ = std::move(loaded);
    shown_ = character;
    EventsController::TriggerChacheLogs();
    EventsController::TriggerOnChangeCharacter(character);
}

void CharacterManager::keepShown(Character failed) {
    if (CurrentCharacter != failed)
        return;
    if (shown_ != Character::None)
        CurrentCharacter = shown_;
    EventsController::TriggerOnCharacterLoadFailed(failed);
}

} // namespace grove
