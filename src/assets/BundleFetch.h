// Fetching a bundle archive: from a file, or over the web through a cache of verified files named by the
// bundle's content hash. Main thread; the loader polls isDone() once a frame. Reading, verifying and opening run
// on a worker thread, so a start's bundles are checked beside each other and the frame goes on meanwhile.
#pragma once

#include "assets/AssetBundleHost.h"
#include "assets/ZipBundle.h"

#include <atomic>
#include <cstdint>
#include <functional>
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
    struct Outcome {
        std::shared_ptr<const ZipBundle> bundle;
        std::string error;
        bool notABundle = false;
    };
    // A pool task still checking finishes on its own (it touches nothing of the fetch's).
    virtual ~BundleFetch();
    // Main thread: also hands over what a worker has finished.
    bool isDone();
    // 0..1
    double progress() const;
    // When done: the bundle, or none with the reason in error().
    const std::shared_ptr<const ZipBundle>& bundle() const { return bundle_; }
    const std::string& error() const { return error_; }
    // The archive could be read but is no bundle (as opposed to a failed read or download).
    bool notABundle() const { return notABundle_; }

protected:
    void finish(std::shared_ptr<const ZipBundle> bundle, std::string error, bool notABundle = false);
    void finish(Outcome outcome) {
        finish(std::move(outcome.bundle), std::move(outcome.error), outcome.notABundle);
    }
    // Runs `work` on the background pool (BGTask; it must own what it touches); `then` gets its outcome on the
    // main thread, from isDone(). One at a time.
    void runOffThread(std::function<Outcome()> work, std::function<void(Outcome)> then);
    std::shared_ptr<std::atomic<double>> progress_ = std::make_shared<std::atomic<double>>(0.0);

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
    bool done_ = false;
    std::shared_ptr<const ZipBundle> bundle_;
    std::string error_;
    bool notABundle_ = false;
};

// What the checks compare: the bytes' size, CRC-32 and (when asked for) SHA-256.
struct BundleDigest {
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::optional<std::string> sha256;
};

// Empty when the bytes pass; otherwise why not.
std::string verifyBundleBytes(const std::string& bytes, const BundleCheck& check);
std::string verifyBundleDigest(const BundleDigest& digest, const BundleCheck& check);
std::string sha256Hex(const std::string& bytes);

// Reads, verifies and opens a bundle file, on a worker.
std::shared_ptr<BundleFetch> fetchBundleFile(const std::string& path, const BundleCheck& check);

// A bundle from `url`, kept in cacheDir under contentHash (32 hex digits). A cached file is used when it passes
// its checks and opens, and is otherwise evicted and downloaded again, once. A file that passed keeps a record
// beside it (CHECKED_RECORD_SUFFIX: its size, modification and change times, the hashes checked); while the file's
// size and times still match the record and the manifest's hashes are the record's, it is opened without hashing. Downloads go to contentHash +
// ".part" and are renamed into the cache only when complete and verified; a download cut short resumes with a
// range request (twice within one fetch, and on the next fetch from what the part file holds).
std::shared_ptr<BundleFetch> fetchCachedBundle(engine::WebRequests& web, const std::string& url,
                                               const std::string& cacheDir, const std::string& contentHash,
                                               const BundleCheck& check, std::uint64_t maxBytes);

bool isContentHash(const std::string& text);

// Beside a cached file: the record of its last passed check (see fetchCachedBundle).
constexpr const char* CHECKED_RECORD_SUFFIX = ".checked";

} // namespace grove
