/*
 * Decides where character assets come from and builds the paths used to ask for them. On the
 * simulator the given lookup function is kept for the loads to call; elsewhere the constructor
 * requests the bundle, and the callback fills bundle_, possibly before the constructor returns.
 */
#include "assets/ResourceLoader.h"

#include "engine/log/Log.h"

#include <fmt/format.h>

namespace grove {
namespace {
constexpr const char* TAG = "resources";

// Changes ASCII letters only, whatever the locale; other bytes, such as those of UTF-8 sequences,
// pass through.
std::string lower(std::string s) {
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
    // The callback holds a raw this, so it must check the weak pointer before it touches a member:
    // alive_ expires with the loader.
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

std::string ResourceLoader::getName(const std::string& name, const std::string& extension) {
    // "Oak" and "asset" give the folder plus "oak.asset"; the folder keeps its capitals. The cache
    // uses the name as requested, so "Oak" and "oak" are separate entries for one path.
    return ASSET_FOLDER + lower(name + "." + extension);
}

std::string ResourceLoader::invalidCastMessage(const std::string& name, const char* cached, const char* wanted) {
    return fmt::format("{}{} is a {}, not a {}", INVALID_CAST_PREFIX, name, cached, wanted);
}

} // namespace grove
