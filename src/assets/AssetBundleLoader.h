// The content bundle loader: the manifests, one state per bundle, requests by base name with variant,
// language and country resolution, dependencies first, shared reference-counted bundles and combined progress.
#pragma once

#include "assets/AssetBundle.h"
#include "assets/AssetBundleHost.h"
#include "assets/AssetBundleMeta.h"
#include "assets/ZipBundle.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace grove {

class AssetBundleLoader;
class AssetBundleManifestInfo;
class BundleFetch;

// A loaded bundle as the loader hands it out.
using EngineBundle = std::shared_ptr<const ZipBundle>;
// An error text, or none.
using BundleError = std::optional<std::string>;
using BundleNames = std::optional<std::vector<std::string>>;

// One request's share of progress: every bundle of a request (and its dependencies) holds a participant on
// the same list; the callback hears the rounded mean of all participants that have reported.
class AssetBundleProgress {
public:
    using Callback = std::function<void(std::int32_t percent)>;
    explicit AssetBundleProgress(Callback callback);
    AssetBundleProgress(Callback callback, std::shared_ptr<std::vector<std::int32_t>> list);
    // Shares the other's callback and list, with a slot of its own.
    explicit AssetBundleProgress(const AssetBundleProgress& other, bool);

    void updateProgress(std::int32_t percent);

    Callback cb;
    std::shared_ptr<std::vector<std::int32_t>> data;
    std::int32_t index = -1;
};

// The state of one bundle. Owned by the loader; async work holds it weakly.
class AssetBundleInfo : public std::enable_shared_from_this<AssetBundleInfo> {
public:
    using LoadedCB = std::function<void(const BundleError& error)>;
    static constexpr const char* DIRECT_HOLDER = "..";
    static constexpr const char* NOT_LOADED_VIA = "' has not been loaded via dep path: ";

    AssetBundleInfo(AssetBundleLoader& loader, std::optional<AssetBundleMeta> meta, AssetBundleManifestInfo* manifest);
    virtual ~AssetBundleInfo();

    // Releases the hold of parent (none: a direct request). Answers true when nothing holds the bundle any more
    // and it was released. Throws std::logic_error for a holder that holds nothing (unless forced).
    virtual bool unload(const std::optional<std::string>& parent, bool force);
    virtual void load(const std::optional<std::string>& variant, const std::optional<std::string>& lang,
                      const std::optional<std::string>& country, const std::shared_ptr<AssetBundleProgress>& progress,
                      const BundleNames& ignored, const BundleNames& extract);
    // Polled once a frame while queued; true when finished.
    virtual bool checkLoad();

    void addCallbacks(LoadedCB loadedCB, std::shared_ptr<AssetBundleProgress> progress,
                      const std::optional<std::string>& variant, const std::optional<std::string>& lang,
                      const std::optional<std::string>& country, const std::optional<std::string>& parent,
                      const BundleNames& ignored, const BundleNames& extract);
    void setProgress(std::int32_t percent);
    void setFinished(EngineBundle bundle, const BundleError& error);

    const EngineBundle& getAssetBundle() const { return bundle; }
    const std::optional<AssetBundleMeta>& getAssetBundleMeta() const { return meta; }
    AssetBundleLoader& getLoader() const { return bundleLoader; }
    std::string getOnDemandTag() const;
    void addToQueue();
    bool isLoading() const { return inLoading; }
    bool isNone() const { return isNoneLoaded; }
    std::size_t holderCount() const { return parentDependencies.size(); }
    bool isHeldBy(const std::string& holder) const { return parentDependencies.count(holder) != 0; }

protected:
    AssetBundleLoader& bundleLoader;
    std::optional<AssetBundleMeta> meta;
    AssetBundleManifestInfo* manifestInfo;
    EngineBundle bundle;
    std::map<std::string, bool> parentDependencies;
    std::optional<std::vector<LoadedCB>> loadedCBs;
    std::optional<std::vector<std::shared_ptr<AssetBundleProgress>>> progressCBs;
    bool inLoading = false;
    std::shared_ptr<BundleFetch> wwwReq;
    std::shared_ptr<BundleFetch> localReq;
    bool mustUnloadOnDemandResource = false;
    std::string onDemandPath;
    bool noProgressReport = false;
    bool isNoneLoaded = false;

private:
    void loadBundle();
    void loadInternalFile(const std::string& path, bool verifyCrc);
    void loadWeb(const std::string& url, bool verifyCrc);
    std::shared_ptr<BundleFetch> startWebFetch(const std::string& url, bool verifyCrc = true);
    // Where the bundle is downloaded from when it is fetched over the web (not Android's local .obb request).
    std::optional<std::string> webUrl() const;
    void loadFromOnDemandPath();
    // Set when isNoneLoaded comes only from a request that ignored this bundle, so a later request may load it.
    bool noneByIgnore_ = false;
    std::size_t loadGeneration_ = 0;
};

// Both manifests, loaded once and kept; a failure is handed to every waiting request and the next request
// starts again.
class AssetBundleManifestInfo final : public AssetBundleInfo {
public:
    static constexpr const char* ERR_META_WWW = "Error loading manifest meta data via WWW";
    static constexpr const char* ERR_META = "Error loading manifest meta data";
    static constexpr const char* ERR_META_ASSET_DATA = "Error loading manifest meta data via Misc.loadAssetData: ";
    static constexpr const char* ERR_MANIFEST_BYTES = "Error loading manifest bytes";
    static constexpr const char* ERR_MANIFEST_BUNDLE = "Error loading manifest bundle";
    static constexpr const char* ERR_MANIFEST_ASSET = "Error loading manifest bundle asset";
    static constexpr const char* ERR_QT_NOT_LOADED = "ManifestMeta has not been loaded yet.";
    static constexpr const char* ERR_NO_EDITOR_TARGET =
        "EditorTargetPlatform not set. If want to test the AssetBundles in the editor call "
        "Core::setEditorTargetPlatform before initCore()";
    static constexpr const char* MANIFEST_ASSET = "assetbundlemanifest";
    static constexpr const char* URL_KEY = "..URL";
    static constexpr const char* QT_KEY = "..QT";

    struct ManifestEntry {
        std::vector<std::string> dependencies; // bundle file names
        std::string hash;                      // 32 hex digits: the 128-bit content hash
        std::uint64_t size = 0;                // bytes of the bundle file; 0 when not given
    };
    using Manifest = std::map<std::string, ManifestEntry>; // by fullNameWithHash

    explicit AssetBundleManifestInfo(AssetBundleLoader& loader);

    bool unload(const std::optional<std::string>& parent, bool force) override;
    void load(const std::optional<std::string>& variant, const std::optional<std::string>& lang,
              const std::optional<std::string>& country, const std::shared_ptr<AssetBundleProgress>& progress,
              const BundleNames& ignored, const BundleNames& extract) override;
    bool checkLoad() override;

    std::vector<std::string> getDependencies(const AssetBundleMeta& meta) const;
    std::string getAssetBundleHash(const AssetBundleMeta& meta) const;
    std::uint64_t getAssetBundleSize(const AssetBundleMeta& meta) const;
    const std::optional<std::map<std::string, AssetBundleMeta>>& getManifestMeta() const { return manifestMeta; }
    const std::string& getBundlesBaseUrl() const { return bundlesBaseUrl; }
    const std::string& getQualityTag() const;
    bool isLoaded() const { return manifest.has_value(); }
    const std::optional<Manifest>& getManifest() const { return manifest; }

    // The manifest meta text into entries; throws with the parser's or the lookup's message, or for a name
    // that could leave the bundle folder.
    static std::map<std::string, AssetBundleMeta> parseManifestMeta(const std::string& text, std::string& baseUrl,
                                                                    std::string& qualityTag);
    // The dependency manifest document (the archive's "assetbundlemanifest"); throws like parseManifestMeta.
    static Manifest parseManifest(const std::string& text);

private:
    void fail(const std::string& error);
    void onMetaText(std::optional<std::string> text, const std::string& error, const char* emptyError);
    void loadManifestBytes();
    void readManifestBytes();
    void onManifestBytes(std::optional<std::string> bytes);

    std::optional<std::map<std::string, AssetBundleMeta>> manifestMeta;
    std::optional<Manifest> manifest;
    std::string bundlesBaseUrl;
    std::string qualityTag;
    bool finished_ = false;
    std::size_t generation_ = 0;
    // Both manifests are asked for at once; the dependency manifest is read once the meta data has been.
    bool metaRead_ = false;
    std::optional<std::optional<std::string>> manifestBytes_; // arrived (none inside: failed)
};

class AssetBundleLoader {
public:
    using Finished = std::function<void(EngineBundle bundle, const BundleError& error)>;
    static constexpr const char* ERR_NOT_RESOLVED = "Could not resolve asset bundle";
    static constexpr const char* OVERRIDE_FILE = "asset_bundle_settings.json";

    explicit AssetBundleLoader(AssetBundleHost& core);
    ~AssetBundleLoader();
    AssetBundleLoader(const AssetBundleLoader&) = delete;
    AssetBundleLoader& operator=(const AssetBundleLoader&) = delete;

    void load(const std::string& name, const BundleNames& ignored, const BundleNames& extract,
              AssetBundleProgress::Callback progress, Finished finished);
    void load(const std::string& name, const BundleNames& ignored, const BundleNames& extract,
              const std::optional<std::string>& variant, AssetBundleProgress::Callback progress, Finished finished);
    void loadInternal(const std::string& name, const BundleNames& ignored, const BundleNames& extract,
                      const std::optional<std::string>& variant, const std::optional<std::string>& lang,
                      const std::optional<std::string>& country, std::shared_ptr<AssetBundleProgress> progress,
                      Finished finished, const std::optional<std::string>& parent);

    void setDefaults(std::optional<std::string> variant, std::optional<std::string> lang,
                     std::optional<std::string> country);
    const std::optional<std::string>& getDefaultVariant() const { return defaultVariant; }
    const std::optional<std::string>& getDefaultLang() const { return defaultLang; }
    const std::optional<std::string>& getDefaultCountry() const { return defaultCountry; }
    AssetBundleHost& getCore() const { return core; }
    // None before the first request; then the manifest's quality tag (throws while it is still loading).
    std::optional<std::string> getQualityTag() const;
    void unload(const std::string& name, const std::optional<std::string>& parent, bool force);
    void onUpdate();
    void addToQueue(const std::shared_ptr<AssetBundleInfo>& info);

    // For tools and tests.
    std::shared_ptr<AssetBundleInfo> findBundle(const std::string& name) const;
    AssetBundleManifestInfo* getManifestInfo() const { return manifestInfo.get(); }
    std::size_t queuedCount() const { return loadRegister ? loadRegister->size() : 0; }

    // The entry that fits a request among the manifest meta's entries, or none.
    static std::optional<AssetBundleMeta> resolveBundle(const std::map<std::string, AssetBundleMeta>& entries,
                                                        const std::string& name,
                                                        const std::optional<std::string>& variant,
                                                        const std::optional<std::string>& lang,
                                                        const std::optional<std::string>& country);

private:
    void readOverrideFile();

    AssetBundleHost& core;
    std::optional<std::string> defaultVariant, defaultLang, defaultCountry;
    std::optional<std::string> overrideVariant, overrideLang, overrideCountry;
    std::map<std::string, std::shared_ptr<AssetBundleInfo>> bundleInfo;
    std::shared_ptr<AssetBundleManifestInfo> manifestInfo;
    std::optional<std::vector<std::shared_ptr<AssetBundleInfo>>> loadRegister;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    friend class AssetBundleInfo;
};

// The facade the rest of the system uses. It is also the resource loader's bundle source.
class AssetBundleManager final : public AssetBundleSource {
public:
    explicit AssetBundleManager(AssetBundleHost& core) : loader(core) {}

    void load(const std::string& name, const BundleNames& ignored, const BundleNames& extract,
              AssetBundleProgress::Callback progress, AssetBundleLoader::Finished finished) {
        loader.load(name, ignored, extract, std::move(progress), std::move(finished));
    }
    void load(const std::string& name, const BundleNames& ignored, const BundleNames& extract,
              const std::optional<std::string>& variant, AssetBundleProgress::Callback progress,
              AssetBundleLoader::Finished finished) {
        loader.load(name, ignored, extract, variant, std::move(progress), std::move(finished));
    }
    // The language and country used are always the loader's defaults.
    void load(const std::string& name, const BundleNames& ignored, const BundleNames& extract,
              const std::optional<std::string>& variant, const std::optional<std::string>& /*lang*/,
              const std::optional<std::string>& /*country*/, AssetBundleProgress::Callback progress,
              AssetBundleLoader::Finished finished) {
        loader.load(name, ignored, extract, variant, std::move(progress), std::move(finished));
    }
    void unload(const std::string& name, bool force = false) { loader.unload(name, std::nullopt, force); }
    void setDefaults(std::optional<std::string> variant, std::optional<std::string> lang,
                     std::optional<std::string> country) {
        loader.setDefaults(std::move(variant), std::move(lang), std::move(country));
    }
    std::optional<std::string> getQualityTag() const { return loader.getQualityTag(); }
    void onUpdate() { loader.onUpdate(); }
    AssetBundleLoader& getLoader() { return loader; }

    // AssetBundleSource
    void load(const std::string& name, Finished finished) override;
    // Never throws: a name nothing holds directly is logged.
    void release(const std::string& name) override;

private:
    AssetBundleLoader loader;
};

} // namespace grove
