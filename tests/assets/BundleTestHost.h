// A bundle host over real folders and real HTTP for the bundle tests, and the pump that stands in for frames.
#pragma once

#include "assets/AssetBundleHost.h"
#include "assets/AssetBundleLoader.h"
#include "assets/AssetBundleMeta.h"

#include "engine/fs/RegularFile.h"

#include <chrono>
#include <functional>
#include <thread>

namespace grove::test {

// Serves both ways of delivery: with webPlayer off, streaming is a folder read directly; with it
// on, it is the root of a URL. The public fields are switches that a test sets and records that it
// reads back, and they may be changed between requests.
class BundleTestHost : public AssetBundleHost {
public:
    explicit BundleTestHost(std::string streaming, std::string cache = {},
                            std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
        : streaming_(std::move(streaming)), cache_(std::move(cache)), web_(timeout) {}

    Platform platform = Platform::ThirdParty;
    bool webPlayer = false;
    std::string editorTarget;
    std::string appData;
    // 256 MiB. A test lowers it to see a download cut off.
    std::uint64_t maxBytes = 256u << 20;
    // The simulator's answer to an on-demand pack request: (path or none, error).
    std::function<void(const std::string& tag, PercentCB, PathCB)> onDemand;
    std::vector<std::string> unloadedPacks;
    int builtInReads = 0;

    Platform bundlePlatform() const override { return platform; }
    bool isWebPlayer() const override { return webPlayer; }
    std::string streamingAssetsPath() const override { return streaming_; }
    std::string applicationDataPath() const override { return appData; }
    std::string bundleCachePath() const override { return cache_; }
    std::string getEditorTargetPlatform() const override { return editorTarget; }
    std::uint64_t maxDownloadBytes() const override { return maxBytes; }
    engine::WebRequests& bundleWebRequests() override { return web_; }

    void loadBuiltInResource(const std::string& name, BytesCB done) override {
        // Counted before the branch, so reads from disk and over HTTP both show.
        ++builtInReads;
        // Only the meta data has an extension on disk; the dependency manifest is asked for by its
        // bare name.
        const std::string file = streaming_ + "/" + AssetBundleMeta::AB_DATA_PATH_NAME + "/" + name +
                                 (name == AssetBundleMeta::MANIFEST_META_NAME ? ".json" : "");
        if (webPlayer) {
            web_.get(file, {}, [done](engine::WebResult r) {
                done(r.ok() ? std::optional(std::move(r.body)) : std::nullopt, r.error);
            });
            return;
        }
        // This branch calls done before it returns, while the web branch answers through web_,
        // which pump drives. Callers must cope with both.
        const auto text = engine::readRegularFile(file, 64u << 20);
        done(text.ok() ? std::optional(text.text) : std::nullopt, text.error);
    }
    void loadAssetData(const std::string&, BytesCB done) override { done(std::nullopt, "no asset data here"); }
    void loadOnDemandAsset(const std::string& tag, bool, PercentCB progress, PathCB finished) override {
        // Calling an empty std::function would throw, so a test that sets no service gets an
        // ordinary load error.
        if (onDemand)
            onDemand(tag, std::move(progress), std::move(finished));
        else
            finished(std::nullopt, "no on-demand service");
    }
    void unloadOnDemandAsset(const std::string& tag, bool) override { unloadedPacks.push_back(tag); }

    // Frames until done() or the wall-clock limit; true when done.
    bool pump(AssetBundleLoader& loader, const std::function<bool()>& done,
              std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        // Checked before anything is updated, so a request that was answered at once needs no
        // frame and cannot time out.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // Web answers go first, so that the loader can act on them in the same round.
            web_.update();
            loader.onUpdate();
            // Gives the server and download threads time to run instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

private:
    std::string streaming_;
    std::string cache_;
    engine::WebRequests web_;
};

// One request's outcome.
struct LoadResult {
    // Set in the same callback as bundle and error, which mean nothing until this is true.
    bool done = false;
    EngineBundle bundle;
    BundleError error;
    std::vector<std::int32_t> progress;
};

inline std::shared_ptr<LoadResult> request(AssetBundleLoader& loader, const std::string& name,
                                           const BundleNames& ignored = std::nullopt,
                                           const std::optional<std::string>& variant = std::nullopt) {
    // Both callbacks share ownership of the result, so it stays valid even when a failed assertion
    // ends the test while the load is still running. It can already be done when this function
    // returns.
    auto r = std::make_shared<LoadResult>();
    loader.load(
        name, ignored, std::nullopt, variant, [r](std::int32_t p) { r->progress.push_back(p); },
        [r](EngineBundle b, const BundleError& e) {
            r->done = true;
            r->bundle = std::move(b);
            r->error = e;
        });
    return r;
}

} // namespace grove::test
