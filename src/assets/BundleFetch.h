// Fetching a bundle archive: from a file, or over the web through a cache of verified files named by the
// bundle's content hash. Main thread; the loader polls isDone() once a frame.
#pragma once

#include "assets/AssetBundleHost.h"
#include "assets/ZipBundle.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace grove {

struct BundleCheck {
    std::uint32_t crc = 0;              // 0: not checked
    std::optional<std::string> sha256;  // lower-case hex; none: not checked
    std::uint64_t size = 0;             // 0: not checked
};

class BundleFetch {
public:
    virtual ~BundleFetch() = default;
    bool isDone() const { return done_; }
    // 0..1
    double progress() const;
    // When done: the bundle, or none with the reason in error().
    const std::shared_ptr<const ZipBundle>& bundle() const { return bundle_; }
    const std::string& error() const { return error_; }
    // The archive could be read but is no bundle (as opposed to a failed read or download).
    bool notABundle() const { return notABundle_; }

protected:
    void finish(std::shared_ptr<const ZipBundle> bundle, std::string error, bool notABundle = false);
    std::shared_ptr<std::atomic<double>> progress_ = std::make_shared<std::atomic<double>>(0.0);

private:
    bool done_ = false;
    std::shared_ptr<const ZipBundle> bundle_;
    std::string error_;
    bool notABundle_ = false;
};

// Empty when the bytes pass; otherwise why not.
std::string verifyBundleBytes(const std::string& bytes, const BundleCheck& check);
std::string sha256Hex(const std::string& bytes);

// Reads, verifies and opens a bundle file; done at once.
std::shared_ptr<BundleFetch> fetchBundleFile(const std::string& path, const BundleCheck& check);

// A bundle from `url`, kept in cacheDir under contentHash (32 hex digits). A cached file is used when it passes
// its checks and opens, and is otherwise evicted and downloaded again, once. Downloads go to contentHash +
// ".part" and are renamed into the cache only when complete and verified; a download cut short resumes with a
// range request (twice within one fetch, and on the next fetch from what the part file holds).
std::shared_ptr<BundleFetch> fetchCachedBundle(engine::WebRequests& web, const std::string& url,
                                               const std::string& cacheDir, const std::string& contentHash,
                                               const BundleCheck& check, std::uint64_t maxBytes);

bool isContentHash(const std::string& text);

} // namespace grove
