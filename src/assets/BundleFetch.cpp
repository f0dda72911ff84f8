/*
 * Fetches a bundle archive, verifies its size and hashes, and opens it, with the slow steps on a
 * background pool. A plain file is read, checked and opened in one task. A cached bundle is first
 * tried from disk; when that fails it is downloaded to a part file, checked from the bytes kept in
 * memory and renamed into place. Each task leaves its outcome in a shared state, and the result
 * goes no further until the main thread calls isDone(), which runs the continuation that finishes
 * the fetch or starts the download.
 */
#include "assets/BundleFetch.h"

#include "engine/fs/RegularFile.h"
#include "engine/json/BoundedJson.h"
#include "storage/BGTask.h"
#include "engine/log/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include <sys/stat.h>

namespace grove {
namespace {

constexpr const char* TAG = "bundles";
constexpr int MAX_RESUMES = 2;

std::string hexOf(const unsigned char* digest, unsigned int length) {
    std::string out;
    // Two digits per byte, zero-padded: 0x0a gives "0a", so a 32-byte SHA-256 is always 64
    // characters and compares as text.
    for (unsigned int i = 0; i < length; ++i)
        out += fmt::format("{:02x}", digest[i]);
    return out;
}

} // namespace

// Shared with the pool task, which may outlive the fetch.
struct BundleFetch::Worker {
    struct State {
        std::atomic<bool> ready{false};
        Outcome outcome;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    std::function<void(Outcome)> then;
};

// Defaulted here because worker_ is a unique_ptr to Worker, which is a complete type only in this
// file.
BundleFetch::~BundleFetch() = default;

void BundleFetch::runOffThread(std::function<Outcome()> work, std::function<void(Outcome)> then) {
    auto worker = std::make_unique<Worker>();
    worker->then = std::move(then);
    // The task holds the state and the work but neither the fetch nor `then`, so destroying the
    // fetch meanwhile drops the continuation and leaves the task valid.
    BGTask::Run([state = worker->state, work = std::move(work)] {
        try {
            state->outcome = work();
        } catch (const std::exception& e) {
            // An exception becomes an ordinary failed outcome; ready is still set below, otherwise
            // isDone() would wait forever.
            state->outcome = Outcome{nullptr, e.what(), false};
        }
        // Stored after the outcome is written: the release here pairs with the acquire in
        // isDone(), so a main thread that sees true also sees the whole outcome.
        state->ready.store(true, std::memory_order_release);
    });
    worker_ = std::move(worker);
}

bool BundleFetch::isDone() {
    if (worker_ && worker_->state->ready.load(std::memory_order_acquire)) {
        // worker_ is emptied before the continuation runs, because that may start a download whose
        // result puts a new worker in its place.
        auto worker = std::move(worker_);
        worker->then(std::move(worker->state->outcome));
    }
    return done_;
}

double BundleFetch::progress() const {
    return done_ ? 1.0 : progress_->load();
}

// Where every path ends, success or failure. Tasks only return an Outcome and leave this call to a
// continuation, so done_ needs no atomic.
void BundleFetch::finish(std::shared_ptr<const ZipBundle> bundle, std::string error, bool notABundle) {
    bundle_ = std::move(bundle);
    error_ = std::move(error);
    notABundle_ = notABundle;
    done_ = true;
}

std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return hexOf(digest, length);
}

// The accepted text becomes a file name in the cache folder, so separators and dots are excluded
// along with everything else that is not a hex digit. Both letter cases pass and are kept as
// given.
bool isContentHash(const std::string& text) {
    if (text.size() != 32)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// Checks from cheapest to strongest and reports the first mismatch: 998 bytes against a check of
// 1000 gives "size 998 instead of 1000". The SHA-256 comparison is exact text, so a digest without
// one fails whenever the check asks for it.
std::string verifyBundleDigest(const BundleDigest& digest, const BundleCheck& check) {
    if (check.size != 0 && digest.size != check.size)
        return fmt::format("size {} instead of {}", digest.size, check.size);
    if (check.crc != 0 && digest.crc != check.crc)
        return fmt::format("CRC-32 {} instead of {}", digest.crc, check.crc);
    if (check.sha256 && digest.sha256 != *check.sha256)
        return "SHA-256 differs from the manifest's";
    return {};
}

std::string verifyBundleBytes(const std::string& bytes, const BundleCheck& check) {
    // The size first: bytes of the wrong size need no hashing to be refused.
    if (check.size != 0 && bytes.size() != check.size)
        return verifyBundleDigest(BundleDigest{bytes.size(), 0, std::nullopt}, check);
    // The CRC is computed only when it will be compared; the 0 put in its place is ignored by
    // verifyBundleDigest, since check.crc is 0 too.
    BundleDigest digest{bytes.size(), check.crc != 0 ? crc32Of(bytes) : 0u, std::nullopt};
    if (check.sha256)
        digest.sha256 = sha256Hex(bytes);
    return verifyBundleDigest(digest, check);
}

namespace {

// A download's bytes kept and hashed as they arrive (on the web worker), so the checks need not read the file back:
// what is checked is what is opened.
class ArrivingBundle final : public engine::DownloadObserver {
public:
    ArrivingBundle(bool sha256, std::uint64_t expected) : wantSha_(sha256), expected_(expected) { restart(); }
    ~ArrivingBundle() override { EVP_MD_CTX_free(sha_); }

    // Also called by the constructor. It drops everything gathered so far, so that bytes, CRC and
    // SHA-256 always describe the same run of data; the hash context is allocated once and
    // initialised again each time.
    void restart() override {
        bytes_.clear();
        bytes_.reserve(expected_);
        crc_ = crc32(0L, Z_NULL, 0);
        if (wantSha_) {
            if (!sha_)
                sha_ = EVP_MD_CTX_new();
            shaOk_ = sha_ && EVP_DigestInit_ex(sha_, EVP_sha256(), nullptr) == 1;
        }
    }
    void append(std::string_view bytes) override {
        bytes_.append(bytes);
        // crc32 continues from the running value, so the result does not depend on how the data
        // was cut into pieces.
        crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
        // After one failed update shaOk_ stays false until restart(), so a hash with a gap in it
        // is never reported.
        if (wantSha_ && shaOk_)
            shaOk_ = EVP_DigestUpdate(sha_, bytes.data(), bytes.size()) == 1;
    }
    // Once the download has ended; the digest of everything appended (no SHA-256 when hashing failed, which no
    // check then passes).
    BundleDigest digest() {
        // Call this once per download and before takeBytes(): finalizing ends the hash context,
        // and the size is read from bytes_, which takeBytes() empties.
        BundleDigest out{bytes_.size(), static_cast<std::uint32_t>(crc_), std::nullopt};
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (wantSha_ && shaOk_ && EVP_DigestFinal_ex(sha_, digest, &length) == 1)
            out.sha256 = hexOf(digest, length);
        return out;
    }
    std::string takeBytes() { return std::move(bytes_); }

private:
    bool wantSha_;
    // Only a capacity hint for bytes_; more or fewer bytes may arrive.
    std::uint64_t expected_;
    std::string bytes_;
    uLong crc_ = 0;
    EVP_MD_CTX* sha_ = nullptr;
    bool shaOk_ = false;
};

BundleFetch::Outcome openChecked(std::string bytes, const BundleCheck& check);

// What the cache keeps beside a verified file (CACHE/<hash> + CHECKED_RECORD_SUFFIX): its size, times and the hashes it
// was checked against. A later start trusts the file without hashing it again only while the size and both times
// are unchanged and the hashes are still the manifest's.
struct CheckedStamp {
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
    // The change time moves even when a program sets the modification time back, so an edit hidden
    // that way still breaks the stamp.
    std::int64_t ctimeNs = 0;
    bool operator==(const CheckedStamp&) const = default;
};

std::optional<CheckedStamp> stampOf(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // Seconds and nanoseconds joined in one integer: 2 s and 5 ns give 2000000005.
    const auto ns = [](const timespec& t) { return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return CheckedStamp{static_cast<std::uint64_t>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

std::filesystem::path recordOf(const std::filesystem::path& file) {
    return file.string() + CHECKED_RECORD_SUFFIX;
}

// Written once the file has passed its checks; a record that cannot be written only means hashing next time.
void writeCheckedRecord(const std::filesystem::path& file, const BundleCheck& check) {
    // Taken from the file under its final name, because a rename can alter the change time and a
    // stamp from before it would then never match.
    const auto stamp = stampOf(file);
    if (!stamp)
        return;
    nlohmann::json record = {{"size", stamp->size}, {"mtimeNs", stamp->mtimeNs}, {"ctimeNs", stamp->ctimeNs},
                             {"crc", check.crc}, {"sha256", check.sha256 ? *check.sha256 : std::string()}};
    // Not synced: a record cut short does not parse, and the file is hashed again.
    std::ofstream out(recordOf(file), std::ios::binary | std::ios::trunc);
    out << record.dump();
    // Closing flushes the buffer, so the test below also catches a write that fails only at this
    // point.
    out.close();
    if (!out)
        engine::Log::warn(TAG, "could not record the check of {}", file.filename().string());
}

// True when the record says this very file (its stamp now) passed these checks.
bool recordTrusts(const std::filesystem::path& file, const CheckedStamp& stamp, const BundleCheck& check) {
    const auto text = engine::readRegularFile(recordOf(file).string(), 4096);
    if (!text.ok())
        return false;
    const auto record = engine::json::parseOrDiscard<nlohmann::json>(text.text);
    if (!record.is_object())
        return false;
    // A missing field or one of the wrong type throws and counts as no trust, which costs only a
    // new hashing.
    try {
        const CheckedStamp held{record.at("size").get<std::uint64_t>(), record.at("mtimeNs").get<std::int64_t>(),
                                record.at("ctimeNs").get<std::int64_t>()};
        // The hashes must equal the manifest's even where it asks for none. A record made with crc
        // 0 does not serve a manifest that now gives a CRC, because that CRC was never compared.
        return held == stamp && (check.size == 0 || stamp.size == check.size) &&
               record.at("crc").get<std::uint32_t>() == check.crc &&
               record.at("sha256").get<std::string>() == (check.sha256 ? *check.sha256 : std::string());
    } catch (const std::exception&) {
        return false;
    }
}

// A cached file: opened without hashing when its record trusts it (and it did not change while it was read), else
// read, verified and opened, and recorded when it passes.
BundleFetch::Outcome readCached(const std::filesystem::path& file, std::uint64_t maxBytes, const BundleCheck& check) {
    const auto before = stampOf(file);
    if (before && recordTrusts(file, *before, check)) {
        auto text = engine::readRegularFile(file.string(), maxBytes);
        // A second stamp after the read: if the file was replaced or written meanwhile, the bytes
        // in hand may not be those the record describes, and the hashing path below takes over.
        if (text.ok() && stampOf(file) == before) {
            BundleFetch::Outcome out;
            out.bundle = ZipBundle::open(std::move(text.text), out.error);
            out.notABundle = !out.bundle;
            if (out.bundle)
                return out;
        }
    }
    std::error_code ec;
    // The old record goes before the file is judged again, so a file that now fails is not left
    // with a record that vouches for it.
    std::filesystem::remove(recordOf(file), ec);
    auto text = engine::readRegularFile(file.string(), maxBytes);
    if (!text.ok())
        return BundleFetch::Outcome{nullptr, text.error, false};
    auto out = openChecked(std::move(text.text), check);
    if (out.bundle)
        writeCheckedRecord(file, check);
    return out;
}

// Verifies and opens; the error text when that fails.
BundleFetch::Outcome openChecked(std::string bytes, const BundleCheck& check) {
    // notABundle is set only when the bytes passed their checks and ZipBundle still refused them;
    // a failed check leaves it false.
    BundleFetch::Outcome out;
    out.error = verifyBundleBytes(bytes, check);
    if (!out.error.empty())
        return out;
    out.bundle = ZipBundle::open(std::move(bytes), out.error);
    out.notABundle = !out.bundle;
    return out;
}

BundleFetch::Outcome readChecked(const std::string& path, std::uint64_t maxBytes, const BundleCheck& check) {
    auto text = engine::readRegularFile(path, maxBytes);
    if (!text.ok())
        return BundleFetch::Outcome{nullptr, text.error, false};
    return openChecked(std::move(text.text), check);
}

// A fetch without a cache or a download: either finished at once through set(), or finished by a
// single read. Capturing `this` in the continuation is sound because only this object's isDone()
// runs it.
class ReadyFetch final : public BundleFetch {
public:
    void set(std::shared_ptr<const ZipBundle> bundle, std::string error, bool notABundle) {
        finish(std::move(bundle), std::move(error), notABundle);
    }
    void readOffThread(std::string path, std::uint64_t maxBytes, BundleCheck check) {
        runOffThread(
            [path = std::move(path), maxBytes, check = std::move(check)] { return readChecked(path, maxBytes, check); },
            [this](Outcome outcome) { finish(std::move(outcome)); });
    }
};

class CachedFetch final : public BundleFetch, public std::enable_shared_from_this<CachedFetch> {
public:
    CachedFetch(engine::WebRequests& web, std::string url, std::filesystem::path file, BundleCheck check,
                std::uint64_t maxBytes)
        : web_(web), url_(std::move(url)), file_(std::move(file)), part_(file_.string() + ".part"),
          check_(std::move(check)), maxBytes_(maxBytes) {}

    // Separate from the constructor because download() calls shared_from_this(), which needs a
    // shared_ptr to own the object already.
    void start() {
        std::error_code ec;
        if (!std::filesystem::exists(file_, ec)) {
            std::filesystem::create_directories(file_.parent_path(), ec);
            download();
            return;
        }
        runOffThread(
            [file = file_, maxBytes = maxBytes_, check = check_] {
                auto out = readCached(file, maxBytes, check);
                // Eviction happens in the task, before the main thread hears of the failure. The
                // error is only logged: the continuation starts a download instead of finishing,
                // so isDone() stays false.
                if (!out.bundle) {
                    engine::Log::warn(TAG, "cached bundle {} is damaged ({}); fetching it again",
                                      file.filename().string(), out.error);
                    std::error_code removed;
                    std::filesystem::remove(file, removed);
                    std::filesystem::remove(recordOf(file), removed);
                }
                return out;
            },
            [this](Outcome outcome) {
                if (outcome.bundle) {
                    finish(std::move(outcome));
                    return;
                }
                std::error_code made;
                std::filesystem::create_directories(file_.parent_path(), made);
                download();
            });
    }

private:
    void download() {
        std::weak_ptr<CachedFetch> weak = shared_from_this();
        // Each attempt gets its own observer. The smaller of both sizes is reserved, so a manifest
        // size above the limit cannot claim more memory than a download may fill; an unknown size
        // of 0 reserves nothing.
        arriving_ = std::make_shared<ArrivingBundle>(check_.sha256.has_value(), std::min(check_.size, maxBytes_));
        web_.download(url_, engine::WebRequests::Download{part_.string(), maxBytes_, progress_, arriving_},
                      [weak](engine::WebResult result) {
                          if (auto self = weak.lock())
                              self->onDownloaded(std::move(result));
                      });
    }

    std::uint64_t partSize() const {
        // A part file that is missing or cannot be examined counts as 0 bytes, which rules out
        // resuming.
        std::error_code ec;
        const auto size = std::filesystem::file_size(part_, ec);
        return ec ? 0 : size;
    }

    void onDownloaded(engine::WebResult result) {
        std::error_code ec;
        if (!result.ok()) {
            // A status of 400 or more, or an error containing "larger than", is final. A
            // connection lost under status 200 with 4096 bytes in the part file is resumed, while
            // a 404 removes the part file and fails the fetch.
            const bool cutShort = result.status < 400 && result.error.find("larger than") == std::string::npos;
            if (cutShort && partSize() > 0 && resumes_ < MAX_RESUMES) {
                ++resumes_;
                engine::Log::info(TAG, "download of {} cut short at {} bytes; resuming", url_, partSize());
                download();
                return;
            }
            // What arrived stays in the part file for the next attempt, unless it can never become the bundle.
            if (!cutShort)
                std::filesystem::remove(part_, ec);
            // Frees the buffered bytes now, since the caller may keep the failed fetch for its
            // error text.
            arriving_.reset();
            finish(nullptr, result.error);
            return;
        }
        // The observer moves into the task, which is then its only user on this side.
        runOffThread(
            [part = part_, file = file_, check = check_, arriving = std::move(arriving_)] {
                std::error_code failed;
                Outcome out;
                const BundleDigest digest = arriving->digest();
                // The file must hold what was hashed: it is what the cache keeps.
                const auto written = std::filesystem::file_size(part, failed);
                if (failed || written != digest.size)
                    out.error = "the downloaded file does not hold what arrived";
                else
                    out.error = verifyBundleDigest(digest, check);
                if (out.error.empty()) {
                    out.bundle = ZipBundle::open(arriving->takeBytes(), out.error);
                    out.notABundle = !out.bundle;
                }
                if (!out.bundle) {
                    // Removed so that the next fetch starts afresh instead of resuming from bytes
                    // that already failed.
                    std::filesystem::remove(part, failed);
                    return out;
                }
                std::error_code stale;
                // Dropped before the rename, so the new file never sits beside a record made for
                // an earlier one.
                std::filesystem::remove(recordOf(file), stale);
                std::filesystem::rename(part, file, failed);
                // A failed rename loses only the cache entry: the bundle was opened from memory
                // and is still returned.
                if (failed)
                    engine::Log::warn(TAG, "could not keep {} in the cache: {}", file.filename().string(),
                                      failed.message());
                else
                    writeCheckedRecord(file, check);
                return out;
            },
            [this](Outcome outcome) { finish(std::move(outcome)); });
    }

    // Not owned; it must outlive the fetch, since a continuation may still start a download.
    engine::WebRequests& web_;
    std::string url_;
    std::filesystem::path file_;
    // Must stay declared after file_, because its initialiser reads that member.
    std::filesystem::path part_;
    BundleCheck check_;
    std::uint64_t maxBytes_;
    int resumes_ = 0;
    std::shared_ptr<ArrivingBundle> arriving_; // the download under way

};

} // namespace

std::shared_ptr<BundleFetch> fetchBundleFile(const std::string& path, const BundleCheck& check) {
    auto fetch = std::make_shared<ReadyFetch>();
    fetch->readOffThread(path, ZipBundle::MAX_FILE_BYTES * 4, check);
    return fetch;
}

std::shared_ptr<BundleFetch> fetchCachedBundle(engine::WebRequests& web, const std::string& url,
                                               const std::string& cacheDir, const std::string& contentHash,
                                               const BundleCheck& check, std::uint64_t maxBytes) {
    if (!isContentHash(contentHash)) {
        auto fetch = std::make_shared<ReadyFetch>();
        // Returned as a finished fetch with an error, not as null, so the caller polls and reports
        // it like any other failure.
        fetch->set(nullptr, "the manifest gives no content hash to cache it under", false);
        return fetch;
    }
    auto fetch = std::make_shared<CachedFetch>(web, url, std::filesystem::path(cacheDir) / contentHash, check, maxBytes);
    fetch->start();
    return fetch;
}

} // namespace grove
