// What the resource loader needs of a loaded content bundle and of the bundle manager that loads one.
#pragma once

#include "assets/Asset.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace grove {

// A pending asynchronous asset request. Polled on the main thread; asset() is empty until done.
class AssetBundleRequest {
public:
    virtual ~AssetBundleRequest() = default;
    virtual bool isDone() const = 0;
    // The asset found, or empty (not in the bundle, or not of the requested kind).
    virtual std::shared_ptr<const Asset> asset() const = 0;
};

// A loaded bundle: assets by their path inside it. A request must stay valid when the bundle is released
// before it finishes (it then finishes with nothing).
class AssetBundle {
public:
    virtual ~AssetBundle() = default;
    virtual std::shared_ptr<const Asset> loadAsset(const std::string& path, AssetRequestKind kind) const = 0;
    virtual std::unique_ptr<AssetBundleRequest> loadAssetAsync(const std::string& path,
                                                               AssetRequestKind kind) const = 0;
    // A file of the bundle by its path inside it, whole; none when it holds no such file (or cannot read it).
    virtual std::optional<std::string> readFile(const std::string& /*path*/) const { return std::nullopt; }
};

// The bundle manager as the resource loader sees it: one bundle by name, in the default variant, progress
// not reported. finished runs once on the main thread, possibly at once, with the bundle or an error text.
class AssetBundleSource {
public:
    using Finished = std::function<void(std::shared_ptr<const AssetBundle> bundle, const std::string& error)>;
    virtual ~AssetBundleSource() = default;
    virtual void load(const std::string& name, Finished finished) = 0;
    // Lets go of the hold a finished load took; the bundle is unloaded when nothing else holds it.
    virtual void release(const std::string& name) = 0;
};

} // namespace grove
