// File index:
//   [SECTION] Progress
//   [SECTION] Bundle state: requests, dependencies, fetching, polling, release
//   [SECTION] Manifests
//   [SECTION] Loader: requests, resolution, override file, polling
//   [SECTION] Manager
#include "assets/AssetBundleLoader.h"

#include "assets/BundleFetch.h"

#include "engine/fs/RegularFile.h"
#include "engine/json/BoundedJson.h"
#include "engine/log/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace grove {
namespace {

constexpr const char* TAG = "bundles";

std::int32_t roundHalfEven(double value) {
    return static_cast<std::int32_t>(std::nearbyint(value));
}

// An absent list contains nothing.
bool contains(const BundleNames& names, const std::string& name) {
    return names && std::find(names->begin(), names->end(), name) != names->end();
}

} // namespace

// [SECTION] Progress

AssetBundleProgress::AssetBundleProgress(Callback callback)
    : cb(std::move(callback)), data(std::make_shared<std::vector<std::int32_t>>()) {}

// Joins a list that other reporters already write to, so the totals cover all of them.
AssetBundleProgress::AssetBundleProgress(Callback callback, std::shared_ptr<std::vector<std::int32_t>> list)
    : cb(std::move(callback)), data(std::move(list)) {}

// The bool only tells this constructor from a copy. Callback and list are shared, but the other's
// index is not taken over, so the new reporter gets a slot of its own.
AssetBundleProgress::AssetBundleProgress(const AssetBundleProgress& other, bool) : cb(other.cb), data(other.data) {}

// Each reporter owns one slot of the shared list, taken at its first report, and the callback gets
// the mean of all slots. With slots 100 and 50 that is 150 / 200, so 75. A reporter that joins
// late adds a slot and can make the total fall: 100 alone becomes 55 once a second one reports 10.
void AssetBundleProgress::updateProgress(std::int32_t percent) {
    if (index < 0) {
        index = static_cast<std::int32_t>(data->size());
        data->push_back(0);
    }
    // Bound only after the push_back above, which may move the list's storage. A slot starts at 0,
    // so a first report of 0 changes nothing and calls nobody.
    auto& slot = (*data)[static_cast<std::size_t>(index)];
    if (slot == percent)
        return;
    slot = percent;
    double sum = 0;
    for (std::int32_t v : *data)
        sum += v;
    const std::int32_t total = sum == 0 ? 0 : roundHalfEven(sum / (static_cast<double>(data->size()) * 100.0) * 100.0);
    if (cb)
        cb(total);
}

// [SECTION] Bundle state

AssetBundleInfo::AssetBundleInfo(AssetBundleLoader& loader, std::optional<AssetBundleMeta> m,
                                 AssetBundleManifestInfo* manifest)
    : bundleLoader(loader), meta(std::move(m)), manifestInfo(manifest) {}

AssetBundleInfo::~AssetBundleInfo() = default;

std::string AssetBundleInfo::getOnDemandTag() const {
    return meta ? meta->getOnDemandTag(bundleLoader.getCore().bundlePlatform()) : std::string();
}

// Needs the object to be owned by a shared_ptr already; the queue then keeps it alive until its
// polling is done.
void AssetBundleInfo::addToQueue() {
    bundleLoader.addToQueue(shared_from_this());
}

// Notes who holds the bundle, then either answers at once or joins the load in progress. Only the
// first request starts a load; the others wait for the same result. The callback may therefore run
// before this method returns.
void AssetBundleInfo::addCallbacks(LoadedCB loadedCB, std::shared_ptr<AssetBundleProgress> progress,
                                   const std::optional<std::string>& variant, const std::optional<std::string>& lang,
                                   const std::optional<std::string>& country, const std::optional<std::string>& parent,
                                   const BundleNames& ignored, const BundleNames& extract) {
    // Holders are kept by name, not counted: two loads for the same parent make one hold, and one
    // unload ends it. The hold is noted before the outcome is known, so it also stands when the
    // load fails.
    parentDependencies[parent.value_or(DIRECT_HOLDER)] = true;
    const std::string name = meta ? meta->name : std::string();
    if (contains(ignored, name)) {
        // Marks an empty result that comes from this ignore list alone. A bundle whose deploy type
        // is "none" already has isNoneLoaded set, so it is not marked and stays empty for later
        // requests.
        if (!bundle && !isNoneLoaded)
            noneByIgnore_ = true;
        isNoneLoaded = true;
    } else if (noneByIgnore_ && !bundle && !inLoading) {
        // Ignored for an earlier request only: this one wants the bundle itself.
        isNoneLoaded = false;
        noneByIgnore_ = false;
    }
    if (bundle || isNoneLoaded) {
        if (loadedCB)
            loadedCB(std::nullopt);
        return;
    }
    if (!loadedCBs)
        loadedCBs.emplace();
    // Queued before load() runs, since load() can finish inside the call and would otherwise miss
    // this callback. An empty callback is stored too and skipped later.
    loadedCBs->push_back(std::move(loadedCB));
    if (progress) {
        if (!progressCBs)
            progressCBs.emplace();
        progressCBs->push_back(std::move(progress));
    }
    if (!inLoading) {
        // Set before load(), because setFinished clears it and may run inside that call; set
        // afterwards, it would stay true and block every later load.
        inLoading = true;
        // Only the request that starts the load lends its progress to the dependencies. Requests
        // that join later hear of this bundle's own fetch alone.
        load(variant, lang, country, progressCBs && !progressCBs->empty() ? progressCBs->back() : nullptr, ignored,
             extract);
    }
}

void AssetBundleInfo::setProgress(std::int32_t percent) {
    if (!progressCBs)
        return;
    // Works on a copy, as a receiver's callback may add to or clear the list while it is being
    // walked.
    const auto receivers = *progressCBs;
    for (const auto& p : receivers)
        p->updateProgress(percent);
}

// Ends a load, good or bad. All state is settled before the first callback runs, so a callback can
// ask for the bundle again and gets either an immediate answer or a fresh load. After an error no
// bundle is kept, which is what lets the next request try anew.
void AssetBundleInfo::setFinished(EngineBundle loaded, const BundleError& error) {
    bundle = std::move(loaded);
    inLoading = false;
    // Taken out of the member first: callbacks added during the loop belong to a new load and must
    // not be called here.
    auto callbacks = std::move(loadedCBs);
    loadedCBs.reset();
    progressCBs.reset();
    if (callbacks)
        for (auto& cb : *callbacks)
            if (cb)
                cb(error);
}

namespace {

// A path through the dependency graph back to `start`, or empty.
std::vector<std::string> findCycle(const AssetBundleManifestInfo::Manifest& manifest, const std::string& start) {
    // Depth-first search in which path holds the chain now being followed. If A needs B, B needs C
    // and C needs A, the result for A is A, B, C, A.
    std::vector<std::string> path{start};
    std::set<std::string> seen;
    std::function<bool(const std::string&)> visit = [&](const std::string& at) -> bool {
        const auto it = manifest.find(at);
        if (it == manifest.end())
            return false;
        for (const auto& dep : it->second.dependencies) {
            if (dep == at)
                continue; // a bundle that lists itself counts as done
            if (dep == start) {
                path.push_back(dep);
                return true;
            }
            // A bundle seen once is not entered again, even from another branch: it either led
            // nowhere or is still being followed. This also ends the search when B and C need each
            // other but neither leads back to the start.
            if (!seen.insert(dep).second)
                continue;
            path.push_back(dep);
            if (visit(dep))
                return true;
            // A dead end, so it leaves the chain before the next dependency is tried.
            path.pop_back();
        }
        return false;
    };
    return visit(start) ? path : std::vector<std::string>{};
}

} // namespace

// Asks the loader for each dependency with this bundle as the holder, and calls loadBundle when
// the last one has arrived. One failed dependency fails this bundle. Needs both meta and
// manifestInfo to be set; the manifest itself has its own load.
void AssetBundleInfo::load(const std::optional<std::string>& variant, const std::optional<std::string>& lang,
                           const std::optional<std::string>& country,
                           const std::shared_ptr<AssetBundleProgress>& progress, const BundleNames& ignored,
                           const BundleNames& extract) {
    // The manifest lists dependencies by full file name, but only the name part is asked for
    // below. The variant, language and country of this request then choose the file, so it can
    // differ from the one listed.
    const std::vector<std::string> deps = manifestInfo->getDependencies(*meta);
    std::vector<AssetBundleMeta> wanted;
    for (const auto& dep : deps) {
        try {
            AssetBundleMeta depMeta(dep);
            if (depMeta.name != meta->name)
                wanted.push_back(std::move(depMeta));
        } catch (const BundleNameError& e) {
            setFinished(nullptr, std::string(e.what()));
            return;
        }
    }
    if (wanted.empty()) {
        loadBundle();
        return;
    }
    // Bundles that wait for each other would never finish.
    if (const auto& manifest = manifestInfo->getManifest()) {
        // Looked up with the hash included, as the manifest's keys are.
        const auto cycle = findCycle(*manifest, meta->fullNameWithHash());
        if (!cycle.empty()) {
            std::string path;
            for (const auto& step : cycle)
                path += (path.empty() ? "" : " -> ") + AssetBundleMeta::printable(step);
            setFinished(nullptr, "Dependency cycle in AssetBundle '" + meta->fullName() + "': " + path);
            return;
        }
    }
    // A download need not wait for the dependencies: it runs beside theirs, and the bundle is made from it
    // once they have loaded.
    if (const auto url = webUrl(); url && (!wwwReq || (wwwReq->isDone() && !wwwReq->bundle())))
        wwwReq = startWebFetch(*url);
    // Marks this attempt. unload() also raises the number, so answers meant for an abandoned
    // attempt are recognised and dropped.
    const std::size_t generation = ++loadGeneration_;
    // Starts at the full count, since a dependency that is already loaded answers inside the loop.
    // Two dependencies, the first at hand: 2 drops to 1 at once, and only the second answer
    // reaches 0.
    auto remaining = std::make_shared<std::size_t>(wanted.size());
    auto failed = std::make_shared<bool>(false);
    std::weak_ptr<AssetBundleInfo> weak = shared_from_this();
    for (const auto& depMeta : wanted) {
        std::shared_ptr<AssetBundleProgress> depProgress;
        // Shares the caller's callback but has its own slot, so the total covers this dependency
        // as well.
        if (progress)
            depProgress = std::make_shared<AssetBundleProgress>(*progress, true);
        bundleLoader.loadInternal(
            depMeta.name, ignored, extract, variant, lang, country, depProgress,
            [weak, remaining, failed, generation](EngineBundle, const BundleError& error) {
                auto self = weak.lock();
                if (!self || *failed || self->loadGeneration_ != generation)
                    return;
                // The first error finishes the load, and the shared flag then silences the answers
                // still to come.
                if (error) {
                    *failed = true;
                    self->setFinished(nullptr, error);
                    return;
                }
                if (--*remaining == 0)
                    self->loadBundle();
            },
            meta->name);
        // A dependency failed inside the call and the load is already finished; the rest must not
        // be requested.
        if (*failed)
            return;
    }
}

// Chooses where the bundle comes from, first by its deploy type and then by the platform. Apart
// from type "none", which finishes here, each route ends in a request that checkLoad polls. Called
// once the dependencies have loaded.
void AssetBundleInfo::loadBundle() {
    AssetBundleHost& host = bundleLoader.getCore();
    const std::string& type = meta->deployType;
    // Finishes with neither bundle nor error, and later requests are answered the same way without
    // a load.
    if (type == AssetBundleMeta::LOAD_TYPE_NONE) {
        isNoneLoaded = true;
        setFinished(nullptr, std::nullopt);
        return;
    }
    const std::string dataPath = host.streamingAssetsPath() + "/" + AssetBundleMeta::AB_DATA_PATH_NAME;
    if (const auto url = webUrl()) {
        // Keeps a fetch that load() began, running or complete, and starts again only if it ended
        // without a bundle. The early fetch was not queued, so it is queued here or nobody would
        // poll it.
        if (wwwReq && !(wwwReq->isDone() && !wwwReq->bundle()))
            addToQueue(); // fetched beside the dependencies
        else
            loadWeb(*url, true);
        return;
    }
    if (type == AssetBundleMeta::LOAD_TYPE_DEMAND &&
        !(meta->demandMethod && *meta->demandMethod == AssetBundleMeta::LOAD_DEMAND_INSTALL_TIME)) {
        // The on-demand resource was already obtained and not yet given back, for instance when
        // opening its file failed before, so its path is used again.
        if (mustUnloadOnDemandResource) {
            loadFromOnDemandPath();
            return;
        }
        std::weak_ptr<AssetBundleInfo> weak = shared_from_this();
        const std::size_t generation = loadGeneration_;
        host.loadOnDemandAsset(
            getOnDemandTag(), meta->isPatch,
            [weak](std::int32_t percent) {
                if (auto self = weak.lock())
                    self->setProgress(percent);
            },
            [weak, generation](std::optional<std::string> path, const std::string& error) {
                auto self = weak.lock();
                // The service may answer after an unload or after the load has ended; such an
                // answer must not touch the newer state.
                if (!self || self->loadGeneration_ != generation || !self->inLoading)
                    return;
                if (!path) {
                    self->setFinished(nullptr, "Could not load resource. " + error);
                    return;
                }
                // Set before the file is opened, so that unload gives the resource back even when
                // opening fails.
                self->mustUnloadOnDemandResource = true;
                self->onDemandPath = *path;
                self->loadFromOnDemandPath();
            });
        return;
    }
    switch (host.bundlePlatform()) {
    case Platform::iOS:
        loadInternalFile("res://" + meta->fullName() + "_" + meta->tag.value_or(""), true);
        return;
    case Platform::Android:
        // Read through a web request although the file is local. Progress stays silent for this
        // fetch, and checkLoad lifts the flag when it ends.
        noProgressReport = true;
        loadWeb(dataPath + "/" + meta->fullNameWithHash() + ".obb", false);
        return;
    case Platform::WSA:
        // Uses the bare name without variant or hash, as "ui.a.bundle" for tag "a", or "ui.bundle"
        // without a tag.
        loadInternalFile(dataPath + "/" + meta->name + (meta->tag ? "." + *meta->tag : std::string()) + ".bundle",
                         true);
        return;
    case Platform::Other:
        // Not checked against a CRC: the entries that the manifest's load builds for this platform
        // carry 0 there.
        loadInternalFile(host.applicationDataPath() + "/../AssetBundles/" + host.getEditorTargetPlatform() + "/" +
                             meta->fullNameWithHash(),
                         false);
        return;
    default:
        loadInternalFile(dataPath + "/" + meta->fullNameWithHash(), true);
        return;
    }
}

// Gives the address for bundles fetched over the web, or nothing when they take another route.
// load() uses it to start the download early and loadBundle to choose the route, so both follow
// the same rule. Its test for on-demand content must match the one in loadBundle.
std::optional<std::string> AssetBundleInfo::webUrl() const {
    AssetBundleHost& host = bundleLoader.getCore();
    const std::string& type = meta->deployType;
    if (type == AssetBundleMeta::LOAD_TYPE_WEB)
        return manifestInfo->getBundlesBaseUrl() + "/" + meta->fullNameWithHash();
    if (type == AssetBundleMeta::LOAD_TYPE_NONE)
        return std::nullopt;
    if (type == AssetBundleMeta::LOAD_TYPE_DEMAND &&
        !(meta->demandMethod && *meta->demandMethod == AssetBundleMeta::LOAD_DEMAND_INSTALL_TIME))
        return std::nullopt; // the platform's on-demand service
    if (host.bundlePlatform() == Platform::ThirdParty && host.isWebPlayer())
        return host.streamingAssetsPath() + "/" + AssetBundleMeta::AB_DATA_PATH_NAME + "/" + meta->fullNameWithHash();
    return std::nullopt;
}

void AssetBundleInfo::loadFromOnDemandPath() {
    std::string path = onDemandPath;
    const Platform platform = bundleLoader.getCore().bundlePlatform();
    if (platform == Platform::Android && !meta->isLegacyDemand())
        path += "/" + std::string(AssetBundleMeta::AB_DATA_PATH_NAME) + "/" + meta->fullNameWithHash() + ".obb";
    else if (platform == Platform::iOS)
        path = "res://" + path;
    loadInternalFile(path, true);
}

namespace {

// CRC and SHA-256 are filled in only when verification is wanted, the size in either case. Local
// files pass a size of 0, and so do web fetches whose manifest entry gives none.
BundleCheck checkOf(const AssetBundleMeta& meta, bool verifyCrc, std::uint64_t size) {
    BundleCheck check;
    if (verifyCrc) {
        check.crc = meta.crc;
        check.sha256 = meta.sha256;
    }
    check.size = size;
    return check;
}

} // namespace

void AssetBundleInfo::loadInternalFile(const std::string& path, bool verifyCrc) {
    localReq = fetchBundleFile(path, checkOf(*meta, verifyCrc, 0));
    addToQueue();
}

void AssetBundleInfo::loadWeb(const std::string& url, bool verifyCrc) {
    wwwReq = startWebFetch(url, verifyCrc);
    addToQueue();
}

std::shared_ptr<BundleFetch> AssetBundleInfo::startWebFetch(const std::string& url, bool verifyCrc) {
    AssetBundleHost& host = bundleLoader.getCore();
    const std::uint64_t size = manifestInfo->getAssetBundleSize(*meta);
    // A size from the manifest is also the download's limit. Without one the host's limit applies,
    // by default 256 << 20 bytes, which is 256 MiB.
    const std::uint64_t cap = size > 0 ? size : host.maxDownloadBytes();
    return fetchCachedBundle(host.bundleWebRequests(), url, host.bundleCachePath(),
                             manifestInfo->getAssetBundleHash(*meta), checkOf(*meta, verifyCrc, size), cap);
}

// One polling step, called from the loader's onUpdate. Returns true when the entry can leave the
// queue, after the callbacks have run.
bool AssetBundleInfo::checkLoad() {
    if (localReq) {
        const bool done = localReq->isDone();
        // Reported before the test for completion, so receivers hear the last value: setFinished
        // drops them.
        if (!noProgressReport)
            setProgress(roundHalfEven(localReq->progress() * 100.0));
        if (!done)
            return false;
        // Taken out of the member before setFinished, because a callback may start a new load that
        // fills it again.
        auto req = std::move(localReq);
        localReq.reset();
        // The exact reason goes to the log only; callers get the general message below.
        if (!req->bundle())
            engine::Log::warn(TAG, "bundle {}: {}", meta->fullName(), req->error());
        if (req->bundle())
            setFinished(req->bundle(), std::nullopt);
        else
            setFinished(nullptr, "Could not load internal AssetBundle '" + meta->fullName() + "'");
        return true;
    }
    if (wwwReq) {
        const bool done = wwwReq->isDone();
        if (!noProgressReport)
            setProgress(roundHalfEven(wwwReq->progress() * 100.0));
        if (!done)
            return false;
        auto req = std::move(wwwReq);
        wwwReq.reset();
        // Lifted before the callbacks, so a load they start reports its progress normally.
        noProgressReport = false;
        const std::string prefix = "Could not load AssetBundle '" + meta->fullName() + "'. Error: ";
        if (req->bundle())
            setFinished(req->bundle(), std::nullopt);
        else if (req->notABundle())
            setFinished(nullptr, prefix + "dlh.assetBundle is null");
        else
            setFinished(nullptr, prefix + req->error());
        return true;
    }
    // Nothing is pending, as when the bundle was queued twice and the first entry has finished it.
    // True takes the spare entry off the queue.
    return true;
}

// Drops one holder and releases the bundle when it was the last. Returns whether it was released,
// which tells the loader to forget the entry. With force the holders are not looked at and the
// bundle goes at once.
bool AssetBundleInfo::unload(const std::optional<std::string>& parent, bool force) {
    const std::string holder = parent.value_or(DIRECT_HOLDER);
    if (!force) {
        // Letting go of a hold that was never taken is a caller's error, reported by exception
        // before anything has changed.
        if (!parentDependencies.count(holder))
            throw std::logic_error("'" + (meta ? meta->name : std::string()) + NOT_LOADED_VIA + holder);
        parentDependencies.erase(holder);
        if (!parentDependencies.empty())
            return false;
    }
    if (mustUnloadOnDemandResource) {
        bundleLoader.getCore().unloadOnDemandAsset(getOnDemandTag(), meta->isPatch);
        mustUnloadOnDemandResource = false;
        onDemandPath.clear();
    }
    bundle.reset();
    isNoneLoaded = false;
    noneByIgnore_ = false;
    // Makes the dependency and on-demand answers still under way stale.
    ++loadGeneration_;
    // False for the manifest, which has neither and so releases no dependencies.
    if (meta && manifestInfo) {
        // Gives up the holds that load() took in this bundle's name, which may release those
        // bundles in turn. The bundle itself is left out as it was there, and names that cannot be
        // parsed are passed over.
        for (const auto& dep : manifestInfo->getDependencies(*meta)) {
            try {
                const AssetBundleMeta depMeta(dep);
                if (depMeta.name != meta->name)
                    bundleLoader.unload(depMeta.name, meta->name, false);
            } catch (const BundleNameError&) {
            }
        }
    }
    return true;
}

// [SECTION] Manifests

AssetBundleManifestInfo::AssetBundleManifestInfo(AssetBundleLoader& loader)
    : AssetBundleInfo(loader, std::nullopt, nullptr) {}

// The tables go only when the last holder has gone. Bundle entries point at this object, so its
// getters must cope with missing tables.
bool AssetBundleManifestInfo::unload(const std::optional<std::string>& parent, bool force) {
    if (!AssetBundleInfo::unload(parent, force))
        return false;
    manifestMeta.reset();
    manifest.reset();
    return true;
}

// Whether the meta data has been read decides, not the tag's text, because a manifest without a
// tag leaves it empty.
const std::string& AssetBundleManifestInfo::getQualityTag() const {
    if (!manifestMeta)
        throw std::logic_error(ERR_QT_NOT_LOADED);
    return qualityTag;
}

// An unknown bundle has no dependencies and loads alone. The key includes the hash, so a bundle
// whose hash differs from the manifest's counts as unknown.
std::vector<std::string> AssetBundleManifestInfo::getDependencies(const AssetBundleMeta& m) const {
    if (!manifest)
        return {};
    const auto it = manifest->find(m.fullNameWithHash());
    return it == manifest->end() ? std::vector<std::string>{} : it->second.dependencies;
}

std::string AssetBundleManifestInfo::getAssetBundleHash(const AssetBundleMeta& m) const {
    if (!manifest)
        return {};
    const auto it = manifest->find(m.fullNameWithHash());
    return it == manifest->end() ? std::string() : it->second.hash;
}

// 0 means unknown, and startWebFetch then uses the host's limit.
std::uint64_t AssetBundleManifestInfo::getAssetBundleSize(const AssetBundleMeta& m) const {
    if (!manifest)
        return 0;
    const auto it = manifest->find(m.fullNameWithHash());
    return it == manifest->end() ? 0 : it->second.size;
}

namespace {

// Names from the manifests become parts of paths and addresses, so a single bad one fails the
// whole parse.
void requireSafe(const std::string& fileName, const char* where) {
    if (!AssetBundleMeta::isSafeFileName(fileName))
        throw std::runtime_error(fmt::format("Refused bundle name in {}: '{}' could leave the bundle folder", where,
                                             AssetBundleMeta::printable(fileName)));
}

// A missing key and a JSON null both mean nothing. A value of another type throws and fails the
// parse.
std::optional<std::string> optionalText(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return it->get<std::string>();
}

} // namespace

// Reads the list of bundles, keyed by full name without the hash. Two reserved keys carry the base
// address and the quality tag; every other key is a bundle's file name. Throws on malformed input,
// which the caller turns into a failed load.
std::map<std::string, AssetBundleMeta> AssetBundleManifestInfo::parseManifestMeta(const std::string& text,
                                                                                  std::string& baseUrl,
                                                                                  std::string& qt) {
    const auto doc = engine::json::parse<nlohmann::json>(text);
    if (!doc.is_object())
        throw std::runtime_error("manifest meta data is not a JSON object");
    std::map<std::string, AssetBundleMeta> entries;
    baseUrl.clear();
    qt.clear();
    for (const auto& [key, value] : doc.items()) {
        if (key == URL_KEY) {
            baseUrl = value.get<std::string>();
            continue;
        }
        if (key == QT_KEY) {
            qt = value.get<std::string>();
            continue;
        }
        requireSafe(key, "manifest meta data");
        // Type and tag must both be present, though the tag may be null. A missing CRC is accepted
        // and becomes 0.
        const std::string type = value.at(AssetBundleMeta::LOAD_TYPE_KEY).get<std::string>();
        const auto tag = value.at("tag").is_null() ? std::nullopt : std::optional(value.at("tag").get<std::string>());
        std::uint32_t crc = 0;
        if (const auto it = value.find("crc"); it != value.end())
            crc = static_cast<std::uint32_t>(
                AssetBundleMeta::wholeNumber(*it, 0xFFFFFFFFull, "crc of " + AssetBundleMeta::printable(key)));
        // The patch key counts by being there: even a value of false marks a patch.
        AssetBundleMeta meta(key, type, optionalText(value, AssetBundleMeta::LOAD_DEMAND_KEY),
                             value.contains(AssetBundleMeta::LOAD_PATCH_KEY), crc, tag);
        meta.sha256 = optionalText(value, "sha256");
        // Taken before the entry is moved away. If two keys share a full name, the later one
        // replaces the earlier.
        const std::string fullName = meta.fullName();
        entries.insert_or_assign(fullName, std::move(meta));
    }
    return entries;
}

AssetBundleManifestInfo::Manifest AssetBundleManifestInfo::parseManifest(const std::string& text) {
    const auto doc = engine::json::parse<nlohmann::json>(text);
    Manifest out;
    for (const auto& [name, entry] : doc.at("bundles").items()) {
        requireSafe(name, "the bundle manifest");
        ManifestEntry e;
        // Dependencies are checked like the bundle names, since they too are file names.
        for (const auto& dep : entry.at("dependencies")) {
            e.dependencies.push_back(dep.get<std::string>());
            requireSafe(e.dependencies.back(), "the bundle manifest");
        }
        e.hash = entry.at("hash").get<std::string>();
        if (const auto it = entry.find("size"); it != entry.end())
            e.size = AssetBundleMeta::wholeNumber(*it, UINT64_MAX, "size of " + AssetBundleMeta::printable(name));
        out.emplace(name, std::move(e));
    }
    return out;
}

// Ends the load with both tables empty, so nothing works with half a manifest. The finished mark
// lets checkLoad take it off the queue, and the next request starts over.
void AssetBundleManifestInfo::fail(const std::string& error) {
    finished_ = true;
    manifestMeta.reset();
    manifest.reset();
    setFinished(nullptr, error);
}

// Fetches two things side by side, the meta data and the zipped dependency manifest, which may
// arrive in either order; whichever comes second triggers the reading of the manifest. The
// request's variant, language and ignore lists play no part.
void AssetBundleManifestInfo::load(const std::optional<std::string>&, const std::optional<std::string>&,
                                   const std::optional<std::string>&, const std::shared_ptr<AssetBundleProgress>&,
                                   const BundleNames&, const BundleNames&) {
    finished_ = false;
    const std::size_t generation = ++generation_;
    // The queue's reference keeps this object alive while the callbacks below hold only weak ones.
    addToQueue();
    AssetBundleHost& host = bundleLoader.getCore();
    std::weak_ptr<AssetBundleInfo> weakBase = shared_from_this();
    // Wraps a handler so that it runs only if the object still exists and no newer load has begun.
    auto guard = [weakBase, generation](auto fn) {
        return [weakBase, generation, fn](std::optional<std::string> bytes, const std::string& error) {
            auto self = std::static_pointer_cast<AssetBundleManifestInfo>(weakBase.lock());
            if (self && self->generation_ == generation)
                fn(*self, std::move(bytes), error);
        };
    };
    const Platform platform = host.bundlePlatform();
    if (platform == Platform::Other) {
        const std::string target = host.getEditorTargetPlatform();
        if (target.empty()) {
            fail(ERR_NO_EDITOR_TARGET);
            return;
        }
        const auto text = engine::readRegularFile(
            host.applicationDataPath() + "/../AssetBundles/" + target + "/" + target, ZipBundle::MAX_FILE_BYTES);
        onManifestBytes(text.ok() ? std::optional(text.text) : std::nullopt);
        if (manifest && !manifestMeta) {
            std::map<std::string, AssetBundleMeta> metas;
            for (const auto& [name, entry] : *manifest) {
                AssetBundleMeta m(name, AssetBundleMeta::LOAD_TYPE_INTERNAL, std::nullopt, false, 0, std::nullopt);
                metas.insert_or_assign(m.fullName(), m);
            }
            manifestMeta = std::move(metas);
        }
        return;
    }
    // Cleared before the first request goes out, as the host may answer inside the call.
    metaRead_ = false;
    manifestBytes_.reset();
    // Binds the message to use when the text is missing or empty, which differs between platforms.
    auto onText = [](const char* emptyError) {
        return [emptyError](AssetBundleManifestInfo& self, std::optional<std::string> text, const std::string& error) {
            self.onMetaText(std::move(text), error, emptyError);
        };
    };
    if (platform == Platform::iOS || platform == Platform::WSA) {
        const std::string name =
            platform == Platform::iOS ? std::string(AssetBundleMeta::MANIFEST_META_NAME)
                                      : std::string("ms-appx:///Data/StreamingAssets/ab_data/ab_manifest_meta.json");
        // Here the host's own error text is added to the message; the other platforms report a
        // fixed text.
        host.loadAssetData(name, guard([](AssetBundleManifestInfo& self, std::optional<std::string> text,
                                          const std::string& error) {
            if (!text || text->empty()) {
                self.fail(ERR_META_ASSET_DATA + error);
                return;
            }
            self.onMetaText(std::move(text), error, ERR_META);
        }));
    } else if (platform == Platform::Android) {
        const auto done = guard(onText(ERR_META_WWW));
        // The streaming assets are read by web request here, and a failed result is passed on as
        // missing text.
        host.bundleWebRequests().get(
            host.streamingAssetsPath() + "/ab_data/ab_manifest_meta.json", {},
            [done](engine::WebResult result) {
                done(result.ok() ? std::optional(std::move(result.body)) : std::nullopt, result.error);
            });
    } else {
        host.loadBuiltInResource(AssetBundleMeta::MANIFEST_META_NAME, guard(onText(ERR_META)));
    }
    // The dependency manifest's place does not depend on the meta data: no need to wait for it.
    if (generation_ == generation && !finished_)
        loadManifestBytes();
}

// Stores the meta data and then reads the dependency manifest if its bytes came first. The bundle
// list is thus in place before the waiting requests are answered and choose from it.
void AssetBundleManifestInfo::onMetaText(std::optional<std::string> text, const std::string&, const char* emptyError) {
    if (!text || text->empty()) {
        fail(emptyError);
        return;
    }
    try {
        manifestMeta = parseManifestMeta(*text, bundlesBaseUrl, qualityTag);
    } catch (const std::exception& e) {
        fail(e.what());
        return;
    }
    metaRead_ = true;
    if (manifestBytes_)
        readManifestBytes();
}

void AssetBundleManifestInfo::loadManifestBytes() {
    const std::size_t generation = generation_;
    std::weak_ptr<AssetBundleInfo> weakBase = shared_from_this();
    // Guards itself by weak pointer and generation, as the handlers in load() do.
    bundleLoader.getCore().loadBuiltInResource(
        AssetBundleMeta::MANIFEST_NAME, [weakBase, generation](std::optional<std::string> bytes, const std::string&) {
            auto self = std::static_pointer_cast<AssetBundleManifestInfo>(weakBase.lock());
            if (!self || self->generation_ != generation)
                return;
            self->manifestBytes_ = std::move(bytes);
            // If the meta data is not there yet the bytes simply wait, and onMetaText picks them
            // up.
            if (self->metaRead_)
                self->readManifestBytes();
        });
}

void AssetBundleManifestInfo::readManifestBytes() {
    auto bytes = std::move(*manifestBytes_);
    manifestBytes_.reset();
    onManifestBytes(std::move(bytes));
}

// Opens the bytes as a zip bundle, takes the manifest text out of it and parses that. Each step
// that can fail has its own message and ends in fail().
void AssetBundleManifestInfo::onManifestBytes(std::optional<std::string> bytes) {
    if (!bytes || bytes->empty()) {
        fail(ERR_MANIFEST_BYTES);
        return;
    }
    std::string error;
    auto tmpBundle = ZipBundle::open(std::move(*bytes), error, true);
    if (!tmpBundle) {
        fail(ERR_MANIFEST_BUNDLE);
        return;
    }
    const auto text = tmpBundle->read(MANIFEST_ASSET);
    if (!text) {
        tmpBundle.reset();
        fail(ERR_MANIFEST_ASSET);
        return;
    }
    try {
        manifest = parseManifest(*text);
    } catch (const std::exception& e) {
        fail(e.what());
        return;
    }
    // Set before the callbacks run, so that a load they start can reset it without being
    // overwritten. The opened bundle is kept as this object's bundle, which is what makes later
    // requests for the manifest return at once.
    finished_ = true;
    setFinished(std::move(tmpBundle), std::nullopt);
}

// The work is done in the callbacks; polling only learns whether the entry may leave the queue.
bool AssetBundleManifestInfo::checkLoad() {
    return finished_;
}

// [SECTION] Loader

AssetBundleLoader::AssetBundleLoader(AssetBundleHost& host) : core(host) {
    if (core.bundlePlatform() == Platform::Other)
        readOverrideFile();
}

AssetBundleLoader::~AssetBundleLoader() {
    *alive_ = false;
}

// Reads an optional file that forces variant, language and country for the current target. A
// missing or empty file changes nothing, one over 1 MiB is not accepted, and a parse error is
// logged and leaves the overrides unset.
void AssetBundleLoader::readOverrideFile() {
    const auto file = engine::readRegularFile(core.applicationDataPath() + "/" + OVERRIDE_FILE, 1u << 20);
    if (!file.ok() || file.text.empty())
        return;
    try {
        const auto doc = engine::json::parse<nlohmann::json>(file.text);
        const std::string p = core.getEditorTargetPlatform();
        // A value that is not a string counts as missing.
        const auto text = [&doc](const std::string& key) -> std::optional<std::string> {
            const auto it = doc.find(key);
            if (it == doc.end() || !it->is_string())
                return std::nullopt;
            return it->get<std::string>();
        };
        // The switch must be the string "1"; the number 1 does not turn it on. For a target "X"
        // the keys are over_X, ov_X, ol_X and oc_X.
        if (text("over_" + p) != "1")
            return;
        overrideVariant = text("ov_" + p);
        overrideLang = text("ol_" + p);
        overrideCountry = text("oc_" + p);
    } catch (const std::exception& e) {
        engine::Log::warn(TAG, "{} ignored: {}", OVERRIDE_FILE, e.what());
    }
}

// Applies to requests made from now on; those already made keep the values they started with.
void AssetBundleLoader::setDefaults(std::optional<std::string> variant, std::optional<std::string> lang,
                                    std::optional<std::string> country) {
    defaultVariant = std::move(variant);
    defaultLang = std::move(lang);
    defaultCountry = std::move(country);
}

// Returns nothing before the first request, but throws while the manifest is still loading or
// after it failed.
std::optional<std::string> AssetBundleLoader::getQualityTag() const {
    if (!manifestInfo)
        return std::nullopt;
    return manifestInfo->getQualityTag();
}

void AssetBundleLoader::load(const std::string& name, const BundleNames& ignored, const BundleNames& extract,
                             AssetBundleProgress::Callback progress, Finished finished) {
    load(name, ignored, extract, defaultVariant, std::move(progress), std::move(finished));
}

void AssetBundleLoader::load(const std::string& name, const BundleNames& ignored, const BundleNames& extract,
                             const std::optional<std::string>& variant, AssetBundleProgress::Callback progress,
                             Finished finished) {
    // No parent makes this a direct hold, separate from the holds other bundles have on the same
    // one.
    loadInternal(name, ignored, extract, variant, defaultLang, defaultCountry,
                 progress ? std::make_shared<AssetBundleProgress>(std::move(progress)) : nullptr, std::move(finished),
                 std::nullopt);
}

// Works in two stages: first the manifest, then the bundle chosen from it. Both stages answer at
// once when their part is already loaded, so finished may run before this returns. Dependencies
// come through here as well, with the bundle that needs them as parent.
void AssetBundleLoader::loadInternal(const std::string& name, const BundleNames& ignored, const BundleNames& extract,
                                     const std::optional<std::string>& variantIn,
                                     const std::optional<std::string>& langIn,
                                     const std::optional<std::string>& countryIn,
                                     std::shared_ptr<AssetBundleProgress> progress, Finished finished,
                                     const std::optional<std::string>& parent) {
    // An override from the file beats both the caller's wish and the defaults, for dependencies
    // too.
    const auto variant = overrideVariant ? overrideVariant : variantIn;
    const auto lang = overrideLang ? overrideLang : langIn;
    const auto country = overrideCountry ? overrideCountry : countryIn;
    if (!manifestInfo)
        manifestInfo = std::make_shared<AssetBundleManifestInfo>(*this);
    // Expires with the loader, so a late answer from the manifest returns before touching any
    // member.
    std::weak_ptr<bool> alive = alive_;
    manifestInfo->addCallbacks(
        [this, alive, name, ignored, extract, variant, lang, country, progress = std::move(progress),
         finished = std::move(finished), parent](const BundleError& error) mutable {
            if (alive.expired())
                return;
            if (error) {
                if (finished)
                    finished(nullptr, error);
                return;
            }
            std::shared_ptr<AssetBundleInfo> info;
            // Entries are kept by name alone. Once a variant or language has been chosen, it
            // serves all later requests for that name, whatever they ask for, until the bundle is
            // unloaded.
            if (const auto it = bundleInfo.find(name); it != bundleInfo.end()) {
                info = it->second;
            } else {
                const auto chosen = manifestInfo->getManifestMeta()
                                        ? resolveBundle(*manifestInfo->getManifestMeta(), name, variant, lang, country)
                                        : std::nullopt;
                if (!chosen) {
                    if (finished)
                        finished(nullptr, std::string(ERR_NOT_RESOLVED));
                    return;
                }
                info = std::make_shared<AssetBundleInfo>(*this, *chosen, manifestInfo.get());
                // Entered before its load starts, so a request for the same name made meanwhile
                // joins it. It stays after a failure, and a new request then tries the same choice
                // again.
                bundleInfo.emplace(name, info);
            }
            // The callback is stored inside the entry, and a strong reference there would make the
            // entry own itself.
            std::weak_ptr<AssetBundleInfo> weak = info;
            info->addCallbacks(
                [weak, finished](const BundleError& loadError) {
                    if (!finished)
                        return;
                    auto self = weak.lock();
                    if (loadError || !self)
                        finished(nullptr, loadError);
                    else
                        finished(self->getAssetBundle(), std::nullopt);
                },
                progress, variant, lang, country, parent, ignored, extract);
        },
        nullptr, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

// Picks one entry for a name. An entry without a variant, or one that matches variant, language
// and country exactly, wins at once. Otherwise candidates with the wanted variant are gathered, or
// all of them if none has it, and a single remaining candidate is taken whatever its language.
// Several are then narrowed by language and country.
std::optional<AssetBundleMeta> AssetBundleLoader::resolveBundle(const std::map<std::string, AssetBundleMeta>& entries,
                                                                const std::string& name,
                                                                const std::optional<std::string>& variant,
                                                                const std::optional<std::string>& lang,
                                                                const std::optional<std::string>& country) {
    std::vector<const AssetBundleMeta*> collected;
    bool sawVariant = false;
    for (const auto& [fullName, m] : entries) {
        if (m.name != name)
            continue;
        if (!m.variant)
            return m;
        if (m.variant == variant && m.lang == lang && m.country == country)
            return m;
        const bool hasVariant = variant && m.variant == variant;
        // The first entry with the wanted variant throws out the others gathered so far; from then
        // on only its like are added.
        if (hasVariant && !sawVariant) {
            sawVariant = true;
            collected.clear();
        }
        if (!sawVariant || hasVariant)
            collected.push_back(&m);
    }
    if (collected.empty())
        return std::nullopt;
    // The wanted variant does not exist or none was asked for, so the first in text order stands
    // in: with "hd" and "sd" on offer, a request for "uhd" gets "hd".
    if (!sawVariant && collected.size() > 1) {
        std::stable_sort(collected.begin(), collected.end(),
                         [](const AssetBundleMeta* a, const AssetBundleMeta* b) { return *a->variant < *b->variant; });
        const std::string first = *collected.front()->variant;
        collected.erase(std::remove_if(collected.begin(), collected.end(),
                                       [&first](const AssetBundleMeta* m) { return *m->variant != first; }),
                        collected.end());
    }
    // filterAssetBundlesByLangAndCountry
    if (collected.size() == 1)
        return *collected.front();
    const auto find = [&collected](auto pred) -> std::optional<AssetBundleMeta> {
        for (const auto* m : collected)
            if (pred(*m))
                return *m;
        return std::nullopt;
    };
    // From exact to general: language with country, language without country, then an entry with
    // neither. Asked for "de" and "AT", a plain "de" entry is taken when no "de" with "AT" exists.
    if (lang) {
        if (country)
            if (auto m = find([&](const AssetBundleMeta& e) { return e.lang == lang && e.country == country; }))
                return m;
        if (auto m = find([&](const AssetBundleMeta& e) { return e.lang == lang && !e.country; }))
            return m;
        // If this finds nothing either, the bundle is unresolved even though entries in other
        // languages exist.
        return find([](const AssetBundleMeta& e) { return !e.lang && !e.country; });
    }
    // Without a language, the first entry that has none or is plain "en" is taken, in the order of
    // the list.
    return find([](const AssetBundleMeta& e) { return !e.lang || (*e.lang == "en" && !e.country); });
}

// An unknown name is ignored, but a known one not held by this parent throws unless force is set.
void AssetBundleLoader::unload(const std::string& name, const std::optional<std::string>& parent, bool force) {
    const auto it = bundleInfo.find(name);
    if (it == bundleInfo.end())
        return;
    auto info = it->second; // unload may release dependencies and so change the map
    // Erased by name, because the nested releases may have removed entries and left the iterator
    // stale. While other holders remain the entry stays.
    if (info->unload(parent, force))
        bundleInfo.erase(name);
}

// An entry found here may still be loading or may have failed; it does not mean that the bundle is
// there.
std::shared_ptr<AssetBundleInfo> AssetBundleLoader::findBundle(const std::string& name) const {
    const auto it = bundleInfo.find(name);
    return it == bundleInfo.end() ? nullptr : it->second;
}

// Does not look for duplicates; onUpdate copes with a bundle that is queued twice.
void AssetBundleLoader::addToQueue(const std::shared_ptr<AssetBundleInfo>& info) {
    if (!loadRegister)
        loadRegister.emplace();
    loadRegister->push_back(info);
}

void AssetBundleLoader::onUpdate() {
    if (!loadRegister)
        return;
    // Finishing may queue more (a dependant starting its own fetch): those wait for the next frame.
    auto polled = *loadRegister;
    // Finished entries are gathered first and removed after the polling, since their callbacks may
    // add to the queue in between.
    std::vector<std::shared_ptr<AssetBundleInfo>> done;
    for (const auto& info : polled)
        if (info->checkLoad())
            done.push_back(info);
    // Looked at afresh, because the callbacks ran in the meantime and may have changed the
    // register.
    if (!loadRegister)
        return;
    auto& list = *loadRegister;
    for (const auto& info : done) {
        // Removes one occurrence per finish. A bundle that its own callback queued again is in the
        // list twice; the second entry remains and is polled next frame.
        const auto at = std::find(list.begin(), list.end(), info);
        if (at != list.end())
            list.erase(at);
    }
    // Dropping the empty list lets idle frames return at the first test.
    if (list.empty())
        loadRegister.reset();
}

// [SECTION] Manager

void AssetBundleManager::load(const std::string& name, Finished finished) {
    // Uses the default variant and reports no progress. A missing error becomes an empty text, so
    // a bundle of type "none" arrives as a null bundle with no error; a null bundle alone does not
    // mean failure.
    loader.load(name, std::nullopt, std::nullopt, nullptr,
                [finished = std::move(finished)](EngineBundle bundle, const BundleError& error) {
                    if (finished)
                        finished(std::move(bundle), error.value_or(""));
                });
}

// Turns the exception for a hold that was never taken into a warning, so a surplus release does
// not disturb the caller.
void AssetBundleManager::release(const std::string& name) {
    try {
        unload(name);
    } catch (const std::logic_error& e) {
        engine::Log::warn(TAG, "release: {}", e.what());
    }
}

} // namespace grove
