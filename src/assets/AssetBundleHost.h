// What the bundle loader needs of the services facade: the host's kind, where bundles and the built-in
// resources are, web requests, and the misc component's asset and on-demand calls.
#pragma once

#include "native/NativeTypes.h"

#include "engine/web/WebRequests.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace grove {

class AssetBundleHost {
public:
    using BytesCB = std::function<void(std::optional<std::string> bytes, const std::string& error)>;
    using PercentCB = std::function<void(std::int32_t percent)>;
    using PathCB = std::function<void(std::optional<std::string> path, const std::string& error)>;

    virtual ~AssetBundleHost() = default;

    // The platform whose rules pick where bundles are read.
    virtual Platform bundlePlatform() const = 0;
    // A player that reads its streaming assets over the web (their path is then a base URL).
    virtual bool isWebPlayer() const = 0;
    // The streaming-assets folder (or base URL), without "/ab_data".
    virtual std::string streamingAssetsPath() const = 0;
    // The application's data directory (the simulator's override file and generated bundles).
    virtual std::string applicationDataPath() const = 0;
    // Where downloaded bundles are kept, under their content hash.
    virtual std::string bundleCachePath() const = 0;
    virtual std::string getEditorTargetPlatform() const = 0;
    // The size cap of a download whose manifest gives no size, in bytes.
    virtual std::uint64_t maxDownloadBytes() const { return 256u << 20; }
    virtual engine::WebRequests& bundleWebRequests() = 0;

    // A built-in resource by name ("ab_manifest_meta", "ab_manifest"); nothing when missing.
    virtual void loadBuiltInResource(const std::string& name, BytesCB done) = 0;
    // The misc component's loadAssetData (iOS, WSA).
    virtual void loadAssetData(const std::string& name, BytesCB done) = 0;
    virtual void loadOnDemandAsset(const std::string& tag, bool isPatch, PercentCB progress, PathCB finished) = 0;
    virtual void unloadOnDemandAsset(const std::string& tag, bool isPatch) = 0;
};

} // namespace grove
