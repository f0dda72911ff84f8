// Web-delivered bundles against a real HTTP server on 127.0.0.1: the verified cache, resume, errors, time-out.
#include "BundleTestHost.h"

#include "assets/AssetBundleLoader.h"
#include "assets/BundleBuilder.h"
#include "assets/BundleFetch.h"

#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

namespace grove {
namespace {

using test::BundleTestHost;
using test::request;

BundleContents bigSpec(std::string name, std::vector<std::string> deps = {}) {
    BundleContents s;
    s.name = std::move(name);
    // Stored as is and large enough to arrive in several pieces.
    std::string noise(600000, '\0');
    // A fixed seed gives the same bytes, and so the same checksums, on every run. The top byte is
    // used because the low bits of such a generator repeat after short periods; the unsigned
    // product wraps, which is well defined.
    std::uint32_t x = 12345;
    for (auto& c : noise) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    s.files["art/" + s.name + ".png"] = noise;
    s.dependencies = std::move(deps);
    return s;
}

// Serves the baked folder; each behaviour can be switched per test.
struct BundleServer {
    explicit BundleServer(std::filesystem::path root) : root(std::move(root)) {}
    std::filesystem::path root;
    // Guards hits and ranges, which the server's handler threads fill while the test thread reads
    // them. The switches below are atomic instead, so a test can flip them without the lock.
    std::mutex mutex;
    // Requests by file name, counted on arrival, so failed and resumed ones are included.
    std::map<std::string, int> hits;
    std::atomic<int> cutNext{0};      // the next N bundle responses stop half-way
    std::atomic<bool> missing{false}; // bundles answer 404
    std::atomic<int> stallMs{0};      // bundles answer after this long
    std::atomic<int> metaStallMs{0};  // the manifest meta data answers after this long
    std::atomic<bool> metaAnswered{false};
    std::vector<std::string> ranges;

    // A request is counted before any delay, which lets a test see that it arrived while its
    // answer is still held back. The lock covers only the counting: sleeping under it would block
    // the other requests and hitsOf.
    void routes(httplib::Server& server) {
        server.Get(R"(/ab_data/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[1];
            {
                std::lock_guard lock(mutex);
                ++hits[name];
                if (req.has_header("Range"))
                    ranges.push_back(req.get_header_value("Range"));
            }
            // True unless the name starts with "ab_manifest", as both manifests do. The bundle
            // switches therefore leave the manifests alone, and a loader still gets far enough to
            // ask for a bundle.
            const bool isBundle = name.rfind("ab_manifest", 0) != 0;
            if (isBundle && stallMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(stallMs.load()));
            if (name == "ab_manifest_meta.json") {
                std::this_thread::sleep_for(std::chrono::milliseconds(metaStallMs.load()));
                // Set after the delay, so while it is false the meta data has not been answered.
                metaAnswered = true;
            }
            if (isBundle && missing) {
                res.status = 404;
                return;
            }
            // Read anew for each request, so a test may change a baked file after the server has
            // started.
            const auto text = engine::readRegularFile((root / "ab_data" / name).string(), 64u << 20);
            if (!text.ok()) {
                res.status = 404;
                return;
            }
            // The provider below runs after this handler has returned, so it has to share
            // ownership of the body.
            auto body = std::make_shared<std::string>(text.text);
            // httplib answers a range request itself (206 and the asked-for part) from the whole body.
            const std::size_t from = 0;
            // Manifests are ruled out first and so use up none of the cuts. With cutNext at 1, the
            // first bundle response sees 1 and is cut; later ones see 0 or less and run to the
            // end.
            const bool cut = isBundle && cutNext.fetch_sub(1) > 0;
            const std::size_t length = body->size() - from;
            res.set_content_provider(length, "application/octet-stream",
                                     [body, from, cut, length](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         // The full length has already been announced, so stopping
                                         // at half of it looks to the client like a broken
                                         // transfer and not like a short file.
                                         const std::size_t stop = cut ? length / 2 : length;
                                         if (offset >= stop)
                                             return false; // the connection drops mid-body
                                         // At most 64 KiB a call, so a bundle of some 600000 bytes
                                         // goes out in about ten pieces.
                                         const std::size_t n = std::min<std::size_t>(64 * 1024, stop - offset);
                                         sink.write(body->data() + from + offset, n);
                                         return true;
                                     });
        });
    }
    // Looking up an unknown name inserts it with a count of 0, so even this read changes the map
    // and needs the lock.
    int hitsOf(const std::string& name) {
        std::lock_guard lock(mutex);
        return hits[name];
    }
};

// The order of the members matters: http is built last because its routes use server, which in
// turn reads from baked. It is also destroyed first, before the things its handlers refer to.
class BundleWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        built = writeBundleSet({bigSpec("mainbundle"), bigSpec("character1", {"mainbundle"})}, baked.path(), {});
    }
    // Each host has its own web requests, but all of them share the test's one cache folder. A new
    // host and loader can thus find earlier downloads on disk only.
    std::unique_ptr<BundleTestHost> makeHost(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
        auto host = std::make_unique<BundleTestHost>(http.url(""), cache.path().string(), timeout);
        host->webPlayer = true;
        return host;
    }
    const BuiltBundle& bundleNamed(const std::string& name) {
        for (const auto& b : built)
            if (b.fullName == name)
                return b;
        throw std::runtime_error("no bundle " + name);
    }
    // A cached file is named by its content hash and not by its bundle, so changed content would
    // get another file.
    std::filesystem::path cached(const std::string& name) { return cache / bundleNamed(name).contentHash; }

    test::TempDir baked{"grove-baked"};
    test::TempDir cache{"grove-cache"};
    std::vector<BuiltBundle> built;
    BundleServer server{baked.path()};
    test::LocalHttpServer http{[this](httplib::Server& s) { server.routes(s); }};
};

TEST_F(BundleWebTest, DownloadsAreVerifiedCachedUnderTheContentHashAndUsedFromTheCacheNextTime) {
    auto host = makeHost();
    {
        AssetBundleLoader loader(*host);
        auto r = request(loader, "character1");
        ASSERT_TRUE(host->pump(loader, [&] { return r->done; }));
        ASSERT_FALSE(r->error) << *r->error;
        EXPECT_TRUE(r->bundle);
        ASSERT_FALSE(r->progress.empty());
        EXPECT_EQ(r->progress.back(), 100);
    }
    EXPECT_TRUE(std::filesystem::exists(cached("mainbundle")));
    EXPECT_TRUE(std::filesystem::exists(cached("character1")));
    EXPECT_FALSE(std::filesystem::exists(cached("mainbundle").string() + ".part"));
    // The second part compares against this count, so it does not depend on how many requests the
    // first download took.
    const int before = server.hitsOf(bundleNamed("mainbundle").fileName);
    {
        // A new loader holds no bundles, so loading without another hit can only have come from
        // the cache folder.
        AssetBundleLoader loader(*host);
        auto r = request(loader, "character1");
        ASSERT_TRUE(host->pump(loader, [&] { return r->done; }));
        EXPECT_TRUE(r->bundle);
    }
    EXPECT_EQ(server.hitsOf(bundleNamed("mainbundle").fileName), before) << "served from the cache";
}

TEST_F(BundleWebTest, BothManifestsAreAskedForAtOnce) {
    // Keeps the meta data back long enough to tell the two orders apart: asked for one after the
    // other, the second request would arrive only once metaAnswered is true.
    server.metaStallMs = 300;
    auto host = makeHost();
    AssetBundleLoader loader(*host);
    auto r = request(loader, "character1");
    ASSERT_TRUE(host->pump(loader, [&] { return server.hitsOf("ab_manifest") > 0; }));
    EXPECT_FALSE(server.metaAnswered) << "the dependency manifest waited for the meta data";
    ASSERT_TRUE(host->pump(loader, [&] { return r->done; }));
    ASSERT_FALSE(r->error) << *r->error;
    EXPECT_TRUE(r->bundle);
}

TEST_F(BundleWebTest, ABundlesDownloadRunsBesideItsDependencysAndTheBundleStillWaitsForIt) {
    server.stallMs = 400; // every bundle answers late
    auto host = makeHost();
    AssetBundleLoader loader(*host);
    auto r = request(loader, "character1");
    const std::string own = bundleNamed("character1").fileName;
    // Waits until the server has seen the request for character1 itself. Its dependency is held
    // back for 400 ms as well, so its file must still be missing from the cache at this point.
    ASSERT_TRUE(host->pump(loader, [&] { return server.hitsOf(own) > 0; }));
    EXPECT_FALSE(std::filesystem::exists(cached("mainbundle"))) << "asked for while its dependency still downloads";
    EXPECT_FALSE(r->done);
    ASSERT_TRUE(host->pump(loader, [&] { return r->done; }));
    ASSERT_FALSE(r->error) << *r->error;
    EXPECT_TRUE(r->bundle);
    EXPECT_TRUE(loader.findBundle("mainbundle")->getAssetBundle()) << "the dependency loaded first";
    // One request in all: the download that ran ahead is the one used once the dependency is in,
    // not a second one.
    EXPECT_EQ(server.hitsOf(own), 1);
}

TEST_F(BundleWebTest, ADamagedCachedFileIsEvictedAndFetchedAgainOnce) {
    auto host = makeHost();
    {
        AssetBundleLoader loader(*host);
        auto r = request(loader, "mainbundle");
        ASSERT_TRUE(host->pump(loader, [&] { return r->done; }));
        ASSERT_TRUE(r->bundle);
    }
    std::string bytes = engine::readRegularFile(cached("mainbundle").string(), 64u << 20).text;
    // One flipped bit leaves the size as it was, so a check of the size alone would accept the
    // file.
    bytes[1000] ^= 1;
    std::ofstream(cached("mainbundle"), std::ios::binary | std::ios::trunc) << bytes;
    const int before = server.hitsOf(bundleNamed("mainbundle").fileName);
    AssetBundleLoader loader(*host);
    auto r = request(loader, "mainbundle");
    ASSERT_TRUE(host->pump(loader, [&] { return r->done; }));
    ASSERT_FALSE(r->error) << *r->error;
    // Exactly one more request: the damaged file is not used, and its replacement is not fetched
    // twice.
    EXPECT_EQ(server.hitsOf(bundleNamed("mainbundle").fileName), before + 1);
    EXPECT_EQ(engine::readRegularFile(cached("mainbundle").string(), 64u << 20).text.size(), bytes.size());
    EXPECT_NE(engine::readRegularFile(cached("mainbundle").string(), 64u << 20).text, bytes) << "healed";
}

// A cached file is opened without hashing while its record (size, modification and change times) still matches;
// bytes changed behind the record, even at the same size and with the modification time put back, are caught.
TEST_F(BundleWebTest, ACachedFilesRecordOfItsCheckHoldsOnlyWhileTheFileIsUnchanged) {
    // The record lies beside the cached file, under the same name with a suffix.
    const auto record = [&] { return std::filesystem::path(cached("mainbundle").string() + CHECKED_RECORD_SUFFIX); };
    // Uses a new host and loader each time, so what is known about the file can only come from the
    // cache folder and its record.
    const auto load = [&] {
        auto host = makeHost();
        AssetBundleLoader loader(*host);
        auto r = request(loader, "mainbundle");
        EXPECT_TRUE(host->pump(loader, [&] { return r->done; }));
        EXPECT_FALSE(r->error) << *r->error;
        EXPECT_TRUE(r->bundle);
    };
    load();
    ASSERT_TRUE(std::filesystem::exists(record())) << "written with the verified download";
    const auto held = nlohmann::json::parse(engine::readRegularFile(record().string(), 4096).text);
    EXPECT_EQ(held.at("size").get<std::uint64_t>(), std::filesystem::file_size(cached("mainbundle")));
    EXPECT_EQ(held.at("crc").get<std::uint32_t>(), bundleNamed("mainbundle").crc);

    struct Case {
        const char* what;
        bool alter;
        bool keepModificationTime;
    };
    // The rows run in turn on the same cached file. Each load leaves a verified file and a fresh
    // record behind, and the next row starts from those.
    const std::vector<Case> cases = {
        {"unchanged", false, false},
        {"altered, same size", true, false},
        {"altered, same size, modification time put back", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = server.hitsOf(bundleNamed("mainbundle").fileName);
        if (c.alter) {
            // Later than the check, as a change behind the cache's back would be (the times tick coarsely).
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            // Has to be read before the rewrite, which sets a new time. Putting it back afterwards
            // does not restore the file's change time, and that is what gives the last case away.
            const auto mtime = std::filesystem::last_write_time(cached("mainbundle"));
            std::string bytes = engine::readRegularFile(cached("mainbundle").string(), 64u << 20).text;
            bytes[bytes.size() / 2] ^= 1; // inside a stored file: the archive still opens
            std::ofstream(cached("mainbundle"), std::ios::binary | std::ios::trunc) << bytes;
            if (c.keepModificationTime)
                std::filesystem::last_write_time(cached("mainbundle"), mtime);
        }
        load();
        EXPECT_EQ(server.hitsOf(bundleNamed("mainbundle").fileName), before + (c.alter ? 1 : 0))
            << (c.alter ? "the altered file was trusted" : "the unchanged file was fetched again");
        EXPECT_TRUE(std::filesystem::exists(record()));
    }
}

TEST_F(BundleWebTest, ADamagedDownloadIsAnErrorAndNeverReachesTheCache) {
    // The server's file no longer matches the manifest's CRC.
    const auto file = baked / "ab_data" / bundleNamed("mainbundle").fileName;
    std::string bytes = engine::readRegularFile(file.string(), 64u << 20).text;
    // The manifest keeps the old CRC and the length does not change, so the download completes and
    // only the checksum can refuse it.
    bytes[2000] ^= 1;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    auto host = makeHost();
    AssetBundleLoader loader(*host);
    auto r = request(loader, "mainbundle");
    ASSERT_TRUE(host->pump(loader, [&] { return r->done; }));
    ASSERT_TRUE(r->error);
    // Only the start of the message is compared, because the checksum values follow it.
    EXPECT_EQ(r->error->rfind("Could not load AssetBundle 'mainbundle'. Error: CRC-32 ", 0), 0u) << *r->error;
    // Neither the finished file nor the partial one may stay, or a later load could pick up the
    // bad bytes.
    EXPECT_FALSE(std::filesystem::exists(cached("mainbundle")));
    EXPECT_FALSE(std::filesystem::exists(cached("mainbundle").string() + ".part"));
}

TEST_F(BundleWebTest, AServerThatStopsMidBodyIsResumedWithARangeRequest) {
    server.cutNext = 1;
    auto host = makeHost();
    AssetBundleLoader loader(*host);
    auto r = request(loader, "mainbundle");
    ASSERT_TRUE(host->pump(loader, [&] { return r->done; }));
    ASSERT_FALSE(r->error) << *r->error;
    EXPECT_TRUE(r->bundle);
    // The server's threads may still be running, so the list is read under its lock.
    std::lock_guard lock(server.mutex);
    // One Range header means one resumed request. A start other than 0 shows that the bytes
    // received before the break were kept.
    ASSERT_EQ(server.ranges.size(), 1u);
    EXPECT_NE(server.ranges[0], "bytes=0-");
}

TEST_F(BundleWebTest, NotFoundIsTheLoadErrorAndARetryAfterwardsSucceeds) {
    server.missing = true;
    auto host = makeHost();
    AssetBundleLoader loader(*host);
    auto r = request(loader, "mainbundle");
    ASSERT_TRUE(host->pump(loader, [&] { return r->done; }));
    EXPECT_EQ(r->error, std::string("Could not load AssetBundle 'mainbundle'. Error: HTTP error 404"));
    EXPECT_FALSE(std::filesystem::exists(cached("mainbundle")));
    server.missing = false;
    // The same loader is asked again, so the 404 must not have been remembered as the bundle's
    // result.
    auto retry = request(loader, "mainbundle");
    ASSERT_TRUE(host->pump(loader, [&] { return retry->done; }));
    EXPECT_FALSE(retry->error);
}

TEST_F(BundleWebTest, ASilentServerTimesOutAndAnOversizedResponseIsCutOff) {
    // Five times the host's limit of 300 ms, so the time-out comes first even on a slow machine.
    server.stallMs = 1500;
    auto host = makeHost(std::chrono::milliseconds(300));
    {
        AssetBundleLoader loader(*host);
        auto r = request(loader, "mainbundle");
        ASSERT_TRUE(host->pump(loader, [&] { return r->done; }));
        ASSERT_TRUE(r->error);
        EXPECT_NE(r->error->find("Timeout"), std::string::npos) << *r->error;
        EXPECT_FALSE(std::filesystem::exists(cached("mainbundle")));
    }
    server.stallMs = 0;
    // A manifest without sizes falls back to the host's cap.
    auto manifestless = makeHost();
    // Far below the bundle's 600000 bytes, so the cap must stop the download.
    manifestless->maxBytes = 1000;
    const auto manifestFile = baked / "ab_data" / "ab_manifest";
    std::string openError;
    // The manifest is itself an archive with the JSON inside. It has to be unpacked, edited and
    // packed again under the same asset name, or the loader would fail on the manifest before it
    // came to the bundle.
    const auto archive = ZipBundle::open(engine::readRegularFile(manifestFile.string(), 1 << 20).text, openError, true);
    ASSERT_TRUE(archive) << openError;
    const std::string text = *archive->read("assetbundlemanifest");
    auto doc = nlohmann::json::parse(text);
    for (auto& [k, v] : doc["bundles"].items())
        v.erase("size");
    std::ofstream(manifestFile, std::ios::binary | std::ios::trunc) << writeZipArchive({{"assetbundlemanifest", doc.dump()}});
    AssetBundleLoader loader(*manifestless);
    auto r = request(loader, "mainbundle");
    ASSERT_TRUE(manifestless->pump(loader, [&] { return r->done; }));
    EXPECT_EQ(r->error, std::string("Could not load AssetBundle 'mainbundle'. Error: response larger than 1000 bytes"));
    // What had arrived before the cut-off must be gone as well, or the next attempt would find a
    // partial file.
    EXPECT_FALSE(std::filesystem::exists(cached("mainbundle").string() + ".part"));
}

} // namespace
} // namespace grove
