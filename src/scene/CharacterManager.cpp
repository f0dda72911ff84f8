/*
 * Keeps one character's configuration and bundle in use and replaces them only after a new load
 * has succeeded. The first load in start and each later OnPreChangeCharacter go through
 * LoadCharacterObject, which records the choice in CurrentCharacter and starts the
 * OnLoadingComplete routine. That routine waits for bundle and configuration together, then either
 * takes them over and raises OnChangeCharacter, or falls back through keepShown. Loads can
 * overlap, so CurrentCharacter is what decides whether a finished load still counts.
 */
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
    releaseShownBundle();
    // An older manager destroyed after a newer one has registered finds the newer handle here and
    // must leave it in place.
    if (instance_ == engine::handleOf(*this))
        instance_ = {};
}

void CharacterManager::start() {
    // The table has to be filled before the first load, because the routine looks the character up
    // before it waits for anything.
    InitializeDictionary();
    LoadCharacterObject(world().services().get<CoreLink>().getCurrentCharacter());
    followings_.follow(*this, EventsController::OnPreChangeCharacter, [this](Character c) { OnPreChangeCharacter(c); });
}

void CharacterManager::InitializeDictionary() {
    const bool chinese = world().services().get<CoreLink>().useChineseCharacterData();
    // emplace keeps an entry that is already there, so without this a second call could not
    // replace the keys of the other list.
    dataByCharacter.clear();
    // Either flag alone selects the Chinese list. Entries for None are left out, so a load of None
    // ends as one without a configuration.
    for (const auto& entry : chinese || chineseLocale ? cheneseCharacterData : defaultCharacterData)
        if (entry.character != Character::None)
            dataByCharacter.emplace(entry.character, entry); // the first entry of a character wins
}

void CharacterManager::OnPreChangeCharacter(Character character) {
    LoadCharacterObject(character);
}

void CharacterManager::LoadCharacterObject(Character character) {
    // Set before the routine starts, since the routine and keepShown compare their character with
    // it to notice a newer choice.
    CurrentCharacter = character;
    startRoutine(OnLoadingComplete(character), "OnLoadingComplete");
}

namespace {

// The wait for a character bundle. The hold it brings is let go unless the load keeps it, also when the routine
// is dropped before the bundle arrives.
struct BundleHold {
    ResourceLoader* loader = nullptr;
    // Expires with the loader, so release() does not touch the raw pointer after the loader is
    // gone.
    std::weak_ptr<const void> loaderAlive;
    std::string key;
    // error means something only once this is set; an empty error then stands for success.
    bool done = false;
    bool abandoned = false;
    std::string error;

    void release() {
        if (!loaderAlive.expired())
            loader->releaseCharacterBundle(key);
    }
};

// Sits in the routine's frame, so its destructor runs at every co_return and also when a suspended
// routine is destroyed. The state is shared with the loader's callback, which may outlive that
// frame.
struct BundleHoldGuard {
    std::shared_ptr<BundleHold> hold;
    bool keep = false;
    ~BundleHoldGuard() {
        if (keep)
            return;
        // Nothing has arrived that could be released yet, so the duty passes to the callback.
        if (!hold->done)
            hold->abandoned = true;
        else if (hold->error.empty())
            hold->release();
    }
};

} // namespace

engine::Routine CharacterManager::OnLoadingComplete(Character character) {
    const auto it = dataByCharacter.find(character);
    if (it == dataByCharacter.end()) {
        engine::Log::warn(TAG, "no configuration for {}", toString(character));
        keepShown(character, "No configuration for " + toString(character));
        co_return;
    }
    // Copied, because dataByCharacter can be rebuilt while the routine is suspended, which would
    // leave the iterator dangling.
    const std::string key = it->second.assetKey;
    ResourceLoader* loader = world().services().get<CoreLink>().getCharacterResourceLoader();
    if (!loader) {
        engine::Log::warn(TAG, "no character resource loader linked");
        keepShown(character, "No character resource loader");
        co_return;
    }
    // The character's bundle and its configuration load side by side.
    // Named, not braced from a temporary: GCC's coroutine frames have mishandled such temporaries.
    BundleHoldGuard guard;
    guard.hold = std::make_shared<BundleHold>();
    guard.hold->loader = loader;
    guard.hold->loaderAlive = loader->lifetime();
    guard.hold->key = key;
    // The callback holds the shared state and not the routine, so it may still arrive after the
    // routine has ended.
    loader->loadCharacterBundle(key, [hold = guard.hold](const std::string& error) {
        hold->done = true;
        hold->error = error;
        if (hold->abandoned && error.empty())
            hold->release();
    });
    auto load = loader->LoadAsync<CharacterConfigAsset>(key, ASSET_EXTENSION);
    BundleHold* hold = guard.hold.get();
    // Both loads must have ended, even when the bundle has already failed. The raw pointer stays
    // valid because guard keeps the state alive in this frame.
    co_await engine::waitUntil([&load, hold] { return hold->done && !load.keepWaiting(); });
    // If A is chosen and then B, A's wait ends with CurrentCharacter at B: A returns without
    // raising an event and guard gives its bundle back.
    if (character != CurrentCharacter)
        co_return; // another character was chosen meanwhile; its own load follows
    if (!guard.hold->error.empty()) {
        engine::Log::warn(TAG, "{}: {}; {} stays", toString(character), guard.hold->error, toString(shown_));
        keepShown(character, guard.hold->error);
        co_return;
    }
    const auto asset = load.asset();
    // Null covers both a missing asset and an asset from which nothing could be built.
    auto loaded = asset ? world().services().get<CharacterBuilder>().loadCharacterConfiguration(key, *asset) : nullptr;
    if (!loaded) {
        const std::string why =
            (asset ? "Nothing built from the configuration asset \"" : "No configuration asset \"") + key + "\"";
        engine::Log::warn(TAG, "{}: {}; {} stays", toString(character), why, toString(shown_));
        keepShown(character, why);
        co_return;
    }
    guard.keep = true;
    // Has to run before the next lines overwrite the key and loader of the old bundle, which it
    // needs to release it.
    releaseShownBundle();
    shownKey_ = key;
    bundleLoader_ = loader;
    bundleLoaderAlive_ = loader->lifetime();
    // After changes from A to B to C, this holds B, and A's configuration is destroyed here.
    prevData_ = std::move(current_);
    current_ = std::move(loaded);
    shown_ = character;
    // Raised last: listeners run synchronously and must already find the new configuration in
    // CurrentCharacterData.
    EventsController::TriggerChacheLogs();
    EventsController::TriggerOnChangeCharacter(character);
}

void CharacterManager::keepShown(Character failed, const std::string& why) {
    if (CurrentCharacter != failed)
        return;
    // When the very first load fails there is nothing to go back to, and CurrentCharacter stays at
    // the failed character.
    if (shown_ != Character::None)
        CurrentCharacter = shown_;
    lastLoadError_ = why;
    EventsController::TriggerOnCharacterLoadFailed(failed);
}

void CharacterManager::releaseShownBundle() {
    if (!shownKey_.empty() && !bundleLoaderAlive_.expired())
        bundleLoader_->releaseCharacterBundle(shownKey_);
    // An empty key makes a repeated call do nothing, so the same hold is not released twice.
    shownKey_.clear();
    bundleLoader_ = nullptr;
}

} // namespace grove
