// The game played from its baked content bundles: from a folder, and over HTTP from a server on 127.0.0.1 with
// the verified cache, against the same seeded runs played from the content folder.
#include "app/GameSession.h"
#include "SeededPlay.h"

#include "../support/LocalHttpServer.h"
#include "../support/RunProcess.h"
#include "../support/TempDir.h"

#include "engine/fs/RegularFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

namespace grove {
namespace {

using test::playSession;
using test::seededPlay;

std::filesystem::path bakedBundles() {
    return test::buildDir() / "bundles";
}

class BundledGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        test::TempDir data("grove-bundled");
        expected_ = new std::vector<int>(playSession(seededPlay(data.path())).scores);
    }
    static void TearDownTestSuite() {
        delete expected_;
        expected_ = nullptr;
    }
    static std::vector<int>* expected_;
};
std::vector<int>* BundledGameTest::expected_ = nullptr;

TEST_F(BundledGameTest, PlaysTheSameRunsFromTheBakedBundlesInAFolder) {
    ASSERT_TRUE(std::filesystem::exists(bakedBundles() / "ab_data" / "ab_manifest_meta.json"));
    test::TempDir data("grove-bundled");
    Options o = seededPlay(data.path());
    o.bundlesDir = bakedBundles().string();
    const auto summary = playSession(o);
    ASSERT_EQ(summary.runs, 2u);
    EXPECT_EQ(summary.scores, *expected_);
    EXPECT_TRUE(std::filesystem::exists(data / "bundle-content" / "data" / "characters" / "character1.json"))
        << "the character configuration came from the prefabs bundle";
}

TEST_F(BundledGameTest, PlaysFromBundlesServedOverHttpAndHealsADamagedCache) {
    std::atomic<int> bundleHits{0};
    test::LocalHttpServer http([&](httplib::Server& s) {
        s.set_pre_routing_handler([&](const httplib::Request& req, httplib::Response&) {
            if (req.path.find("ab_manifest") == std::string::npos)
                ++bundleHits;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        s.set_mount_point("/", bakedBundles().string());
    });
    test::TempDir data("grove-bundled");
    Options o = seededPlay(data.path());
    o.bundlesUrl = http.url("/");
    EXPECT_EQ(playSession(o).scores, *expected_);
    const int firstHits = bundleHits;
    EXPECT_GE(firstHits, 4) << "every bundle downloaded once";

    // Every cached file is named by its content hash; damage one.
    std::vector<std::filesystem::path> cached;
    for (const auto& e : std::filesystem::directory_iterator(data / "bundle-cache"))
        cached.push_back(e.path());
    ASSERT_GE(cached.size(), 4u);
    for (const auto& f : cached)
        EXPECT_EQ(f.filename().string().size(), 32u) << f;
    const auto victim = *std::max_element(cached.begin(), cached.end(), [](const auto& a, const auto& b) {
        return std::filesystem::file_size(a) < std::filesystem::file_size(b);
    });
    std::string bytes = engine::readRegularFile(victim.string(), 64u << 20).text;
    const std::string good = bytes;
    bytes[bytes.size() / 3] ^= 0x20;
    std::ofstream(victim, std::ios::binary | std::ios::trunc) << bytes;

    EXPECT_EQ(playSession(o).scores, *expected_);
    EXPECT_EQ(bundleHits, firstHits + 1) << "only the damaged bundle is fetched again";
    EXPECT_EQ(engine::readRegularFile(victim.string(), 64u << 20).text, good);
}

TEST_F(BundledGameTest, AServerWithoutTheBundlesStopsTheStartWithTheManifestError) {
    test::LocalHttpServer http([](httplib::Server& s) {
        s.Get(".*", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    });
    test::TempDir data("grove-bundled");
    Options o = seededPlay(data.path());
    o.bundlesUrl = http.url("");
    try {
        GameSession session(o);
        FAIL() << "started";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "content bundles: Error loading manifest meta data");
    }
}

} // namespace
} // namespace grove
