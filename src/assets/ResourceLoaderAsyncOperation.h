// The wait object of an asynchronous resource load, polled once a frame by the routine that waits on it.
#pragma once

#include "assets/Asset.h"
#include "assets/AssetBundle.h"

#include <map>
#include <memory>
#include <string>

namespace grove {

// Loaded assets by the name they were requested with (no extension). Owned by one ResourceLoader; an
// operation only observes it, so an operation that outlives its loader fills no cache.
using ResourceCache = std::map<std::string, std::shared_ptr<const Asset>>;

// Either ready at once (aa) or wrapping a bundle request (op). Move-only; main thread only.
template <class T> class ResourceLoaderAsyncOperation {
public:
    explicit ResourceLoaderAsyncOperation(std::shared_ptr<const T> ready) : aa_(std::move(ready)) {}
    ResourceLoaderAsyncOperation(std::unique_ptr<AssetBundleRequest> request, std::weak_ptr<ResourceCache> cache,
                                 std::string name)
        : op_(std::move(request)), cache_(std::move(cache)), rName_(std::move(name)) {}

    // The ready asset; for a request, its asset as a T (empty until the request is done).
    std::shared_ptr<const T> asset() const {
        if (!op_)
            return aa_;
        return assetAs<T>(op_->asset());
    }

    // True while the request runs. The first poll after it is done stores a found asset in the cache, unless
    // the name is cached already (another request for it finished first).
    bool keepWaiting() {
        if (!op_)
            return false;
        const bool done = op_->isDone();
        if (done)
            if (auto cache = cache_.lock(); cache && !cache->contains(rName_))
                if (auto a = asset())
                    (*cache)[rName_] = std::move(a);
        return !done;
    }

private:
    std::shared_ptr<const T> aa_;
    std::unique_ptr<AssetBundleRequest> op_;
    std::weak_ptr<ResourceCache> cache_;
    std::string rName_;
};

} // namespace grove
