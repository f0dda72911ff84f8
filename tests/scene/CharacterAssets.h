// Character configuration assets for scene tests: the core's loader over an in-memory bundle whose requests
// finish when the test says so.
#pragma once

#include "support/MemoryBundle.h"

#include "assets/CharacterConfigAsset.h"
#include "assets/ResourceLoader.h"
#include "scene/CharacterManager.h"
#include "scene/GameplayLinks.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace grove::test {

// Links itself as the scene's character resource loader; must outlive the scene's loads.
struct CharacterAssets {
    explicit CharacterAssets(const std::vector<std::string>& keys) {
        for (const auto& key : keys)
            add(key);
        loader = std::make_unique<ResourceLoader>(false, &source);
        source.deliver(bundle);
        // Every character's own bundle is there at once, unless a test makes it fail.
        source.answerAtOnce = [this](const std::string& name) -> std::optional<std::string> {
            const auto failure = failingBundles.find(name);
            return failure == failingBundles.end() ? std::string() : failure->second;
        };
    }
    // The scene's core answers with this loader.
    void linkTo(CoreLink& core) {
        core.getCharacterResourceLoader = [this] { return loader.get(); };
    }
    static std::string path(const std::string& key) {
        return ResourceLoader::getName(key, CharacterManager::ASSET_EXTENSION);
    }
    void add(const std::string& key, nlohmann::json document = nlohmann::json::object()) {
        bundle->assets[path(key)] = std::make_shared<const CharacterConfigAsset>(key, std::move(document));
    }
    void remove(const std::string& key) { bundle->assets.erase(path(key)); }
    // The keys asked for, in order.
    std::vector<std::string> requested() const {
        std::vector<std::string> out;
        const std::string prefix = ResourceLoader::ASSET_FOLDER;
        const std::string suffix = std::string(".") + CharacterManager::ASSET_EXTENSION;
        for (const auto& r : bundle->requests)
            out.push_back(r->path.substr(prefix.size(), r->path.size() - prefix.size() - suffix.size()));
        return out;
    }
    void finishAll() { bundle->finishAll(); }

    // Character bundle name -> the error its load ends with.
    std::map<std::string, std::string> failingBundles;
    std::shared_ptr<MemoryBundle> bundle = std::make_shared<MemoryBundle>();
    MemoryBundleSource source;
    std::unique_ptr<ResourceLoader> loader;
};

} // namespace grove::test
