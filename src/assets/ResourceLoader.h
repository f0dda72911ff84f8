// Named, cached access to the character configuration assets of the "prefabs" content bundle.
#pragma once

#include "assets/Asset.h"
#include "assets/AssetBundle.h"
#include "assets/ResourceLoaderAsyncOperation.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace grove {

// A cached asset asked for as a type it is not.
class AssetCastError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// On the simulator (isEditor) assets come from the development asset database, synchronously; elsewhere from
// the "prefabs" bundle, which the bundle manager delivers some time after construction. Until it has (or when
// it failed) loads find nothing and cache nothing. Found assets, and on the simulator or with a bundle also
// missing ones, are cached by requested name for the loader's life. Main thread only.
class ResourceLoader {
public:
    static constexpr const char* BUNDLE_NAME = "prefabs";
    static constexpr const char* ASSET_FOLDER = "assets/Scriptable Objects/Characters/";
    static constexpr const char* INVALID_CAST_PREFIX = "Invalid cast: cached asset ";

    // The simulator's lookup of an asset by its path in the bundle; empty when there is none.
    using AssetDatabase = std::function<std::shared_ptr<const Asset>(const std::string& path)>;

    // Outside the simulator asks bundleManager (not owned; may be null: no bundles) for the bundle at once.
    ResourceLoader(bool isEditor, AssetBundleSource* bundleManager, AssetDatabase assetDatabase = {});
    ResourceLoader(const ResourceLoader&) = delete;
    ResourceLoader& operator=(const ResourceLoader&) = delete;

    // Throws AssetCastError when the name is cached as another type.
    template <class T> std::shared_ptr<const T> Load(const std::string& name, const std::string& extension) {
        if (auto hit = cache_->find(name); hit != cache_->end())
            return cachedAs<T>(name, hit->second);
        std::shared_ptr<const Asset> found;
        if (isEditor_)
            found = loadResMethod_ ? loadResMethod_(getName(name, extension)) : nullptr;
        else if (bundle_)
            found = bundle_->loadAsset(getName(name, extension), requestKindOf<T>());
        else
            return nullptr; // no bundle yet: a later load may still find it
        auto asset = assetAs<T>(found);
        (*cache_)[name] = asset;
        return asset;
    }

    // Throws AssetCastError when the name is cached as another type.
    template <class T>
    ResourceLoaderAsyncOperation<T> LoadAsync(const std::string& name, const std::string& extension) {
        if (isEditor_)
            return ResourceLoaderAsyncOperation<T>(Load<T>(name, extension));
        if (auto hit = cache_->find(name); hit != cache_->end())
            return ResourceLoaderAsyncOperation<T>(cachedAs<T>(name, hit->second));
        auto request = bundle_ ? bundle_->loadAssetAsync(getName(name, extension), requestKindOf<T>()) : nullptr;
        if (!request)
            return ResourceLoaderAsyncOperation<T>(std::shared_ptr<const T>());
        return ResourceLoaderAsyncOperation<T>(std::move(request), cache_, name);
    }

    // ASSET_FOLDER + lower-case name + "." + lower-case extension.
    static std::string getName(const std::string& name, const std::string& extension);

    // A character's own bundle (named by its asset key, in the default variant), loaded when the character is
    // and held while it is shown: every call that answers with no error is one hold, let go by
    // releaseCharacterBundle; the last one unloads the bundle. done runs once on the main thread, possibly at
    // once, with an empty text, or with the load's error (nothing is held then). On the simulator or without
    // bundles the content folder has every character and done answers at once.
    using BundleDone = std::function<void(const std::string& error)>;
    void loadCharacterBundle(const std::string& assetKey, BundleDone done);
    void releaseCharacterBundle(const std::string& assetKey);
    // A file of a held character bundle by its path inside it (atlases, skeletons); none when no held bundle has it.
    std::optional<std::string> readCharacterFile(const std::string& path) const;
    int characterBundleHolds(const std::string& assetKey) const;
    // Called when a character bundle has arrived (what could not be found before may be found now).
    void setCharacterBundlesChanged(std::function<void()> changed) { characterBundlesChanged_ = std::move(changed); }

    // Expires when the loader goes: for holders that may outlive it.
    std::weak_ptr<const void> lifetime() const { return alive_; }

    bool isEditor() const { return isEditor_; }
    const AssetBundle* bundle() const { return bundle_.get(); }
    std::size_t cachedCount() const { return cache_->size(); }

private:
    template <class T>
    static std::shared_ptr<const T> cachedAs(const std::string& name, const std::shared_ptr<const Asset>& asset) {
        if (!asset)
            return nullptr;
        if (auto t = std::dynamic_pointer_cast<const T>(asset))
            return t;
        throw AssetCastError(invalidCastMessage(name, asset->typeName(), T::TYPE_NAME));
    }
    static std::string invalidCastMessage(const std::string& name, const char* cached, const char* wanted);

    struct CharacterBundle {
        int holds = 0;
        bool loading = false;
        std::shared_ptr<const AssetBundle> bundle; // null also for a bundle deployed as none
        std::vector<BundleDone> waiting;
    };
    void characterBundleLoaded(const std::string& assetKey, std::shared_ptr<const AssetBundle> bundle,
                               const std::string& error);

    std::shared_ptr<const AssetBundle> bundle_;
    AssetBundleSource* bundleManager_ = nullptr;
    std::map<std::string, CharacterBundle> characterBundles_;
    std::function<void()> characterBundlesChanged_;
    bool isEditor_;
    AssetDatabase loadResMethod_;
    // Shared only so that operations can observe it weakly; the loader is its one owner.
    std::shared_ptr<ResourceCache> cache_ = std::make_shared<ResourceCache>();
    // Lets the bundle manager's answer find out whether the loader is still there.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace grove
