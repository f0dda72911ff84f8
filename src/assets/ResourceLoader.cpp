/*
 * Requests the shared bundle once on construction and counts the holds on each character's own
 * bundle. An entry in characterBundles_ starts as loading, with its callers queued, and becomes
 * held when the answer arrives. It is erased when the last hold is released, or when the load
 * fails with nothing held. Without a bundle manager, character loads answer at once and count
 * nothing.
 */
#include "assets/ResourceLoader.h"

#include "engine/log/Log.h"

#include <fmt/format.h>

namespace grove {
namespace {
constexpr const char* TAG = "resources";

std::string lower(std::string s) {
    // Changes ASCII letters only, so the result does not depend on the locale.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}
} // namespace

ResourceLoader::ResourceLoader(bool isEditor, AssetBundleSource* bundleManager, AssetDatabase assetDatabase)
    : isEditor_(isEditor), loadResMethod_(isEditor ? std::move(assetDatabase) : AssetDatabase{}) {
    if (isEditor_) {
        if (!loadResMethod_)
            engine::Log::warn(TAG, "no asset database on the simulator: character assets will not be found");
        return;
    }
    if (!bundleManager) {
        engine::Log::warn(TAG, "no content bundles: character assets will not be found");
        return;
    }
    bundleManager_ = bundleManager;
    bundleManager->load(BUNDLE_NAME, [this, alive = std::weak_ptr<int>(alive_)](
                                         std::shared_ptr<const AssetBundle> bundle, const std::string& error) {
        if (alive.expired())
            return;
        if (!error.empty() || !bundle) {
            engine::Log::warn(TAG, "bundle {} did not load: {}", BUNDLE_NAME, error.empty() ? "no bundle" : error);
            bundle_.reset();
            return;
        }
        bundle_ = std::move(bundle);
    });
}

void ResourceLoader::loadCharacterBundle(const std::string& assetKey, BundleDone done) {
    if (!bundleManager_) {
        if (done)
            done("");
        return;
    }
    CharacterBundle& entry = characterBundles_[assetKey];
    if (entry.holds > 0 && !entry.loading) {
        ++entry.holds;
        if (done)
            done("");
        return;
    }
    entry.waiting.push_back(std::move(done));
    if (entry.loading)
        return;
    // Set before the request: should the answer come during load() itself, characterBundleLoaded
    // clears the flag, and setting it afterwards would leave the entry loading for good.
    entry.loading = true;
    bundleManager_->load(assetKey, [this, assetKey, alive = std::weak_ptr<int>(alive_)](
                                       std::shared_ptr<const AssetBundle> bundle, const std::string& error) {
        if (!alive.expired())
            characterBundleLoaded(assetKey, std::move(bundle), error);
    });
}

void ResourceLoader::characterBundleLoaded(const std::string& assetKey, std::shared_ptr<const AssetBundle> bundle,
                                           const std::string& error) {
    const auto it = characterBundles_.find(assetKey);
    if (it == characterBundles_.end())
        return;
    // The queue is moved out first because a callback may load or release bundles and so change
    // the entry or the map; the iterator is not used once callbacks start.
    std::vector<BundleDone> waiting = std::move(it->second.waiting);
    it->second.waiting.clear();
    it->second.loading = false;
    if (!error.empty()) {
        engine::Log::warn(TAG, "character bundle {}: {}", assetKey, error);
        if (it->second.holds == 0)
            characterBundles_.erase(it);
    } else {
        it->second.bundle = std::move(bundle);
        // One hold per queued call: three requests made during one load need three releases. A
        // null bundle without an error is held too.
        it->second.holds += static_cast<int>(waiting.size());
        if (characterBundlesChanged_)
            characterBundlesChanged_();
    }
    for (auto& done : waiting)
        if (done)
            done(error);
}

void ResourceLoader::releaseCharacterBundle(const std::string& assetKey) {
    const auto it = characterBundles_.find(assetKey);
    if (it == characterBundles_.end() || it->second.holds == 0)
        return; // nothing held: the simulator, or a load that failed
    if (--it->second.holds > 0 || it->second.loading)
        return;
    // Erased before the manager is told, so a new load of this key starts from a fresh entry.
    characterBundles_.erase(it);
    if (bundleManager_)
        bundleManager_->release(assetKey);
}

std::optional<std::string> ResourceLoader::readCharacterFile(const std::string& path) const {
    // Searched in key order; the first held bundle that has the path wins.
    for (const auto& [key, entry] : characterBundles_)
        if (entry.holds > 0 && entry.bundle)
            if (auto bytes = entry.bundle->readFile(path))
                return bytes;
    return std::nullopt;
}

int ResourceLoader::characterBundleHolds(const std::string& assetKey) const {
    const auto it = characterBundles_.find(assetKey);
    return it == characterBundles_.end() ? 0 : it->second.holds;
}

std::string ResourceLoader::getName(const std::string& name, const std::string& extension) {
    // Only the file part is lowered: "Bear" and "Asset" give "bear.asset" after the folder, which
    // keeps its capitals.
    return ASSET_FOLDER + lower(name + "." + extension);
}

std::string ResourceLoader::invalidCastMessage(const std::string& name, const char* cached, const char* wanted) {
    return fmt::format("{}{} is a {}, not a {}", INVALID_CAST_PREFIX, name, cached, wanted);
}

} // namespace grove
