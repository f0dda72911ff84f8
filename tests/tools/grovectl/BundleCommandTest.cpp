// grovectl bundle against the baked bundles and damaged copies of them.
#include "support/RunProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using grove::test::runGrovectl;

namespace {

fs::path baked() {
    return grove::test::buildDir() / "bundles";
}

// The first entry is taken while best is still empty, later ones only when strictly larger, so a
// tie keeps the earlier one. An empty directory gives an empty path.
fs::path largest(const fs::path& dir) {
    fs::path best;
    for (const auto& e : fs::directory_iterator(dir))
        if (best.empty() || fs::file_size(e.path()) > fs::file_size(best))
            best = e.path();
    return best;
}

// Opening for both reading and writing keeps the rest of the file, and the size stays the same.
// XOR with 0x40 flips one bit, so the byte is sure to differ: 0x00 becomes 0x40 and 0x41 becomes
// 0x01.
void flipByte(const fs::path& file, std::size_t at) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(static_cast<std::streamoff>(at));
    char c = 0;
    f.get(c);
    // Reading moved the position on by one, so it has to be set back before writing.
    f.seekp(static_cast<std::streamoff>(at));
    f.put(static_cast<char>(c ^ 0x40));
}

} // namespace

TEST(BundleCommand, TheBakedBundlesVerifyAndAreListedAndInspected) {
    auto r = runGrovectl("bundle verify --bundles " + baked().string());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("no problems found"), std::string::npos) << r.out;
    r = runGrovectl("bundle list --bundles " + baked().string());
    ASSERT_EQ(r.status, 0) << r.out;
    // The space after each name marks its end, so a longer name that merely starts the same does
    // not count.
    for (const char* name : {"mainbundle ", "prefabs ", "character1.v2k ", "character1.v4k ", "localized.v4k-zh "})
        EXPECT_NE(r.out.find(name), std::string::npos) << name << "\n" << r.out;
    // The file name carries more after "prefabs_", so the bundle is found by its prefix. Without a
    // match the path is empty and the inspect below fails.
    const auto prefabs = [] {
        for (const auto& e : fs::directory_iterator(baked() / "ab_data"))
            if (e.path().filename().string().rfind("prefabs_", 0) == 0)
                return e.path();
        return fs::path();
    }();
    r = runGrovectl("bundle inspect " + prefabs.string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("asset assets/scriptable objects/characters/character1.asset -> data/characters/character1.json"),
              std::string::npos)
        << r.out;
}

TEST(BundleCommand, DamageAndStaleCacheFilesAreReported) {
    grove::test::TempDir copy("grovectl-bundles");
    fs::copy(baked(), copy.path(), fs::copy_options::recursive);
    const fs::path victim = largest(copy / "ab_data");
    flipByte(victim, fs::file_size(victim) / 2);
    auto r = runGrovectl("bundle verify --bundles " + copy.path().string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(victim.filename().string() + ": CRC-32 "), std::string::npos) << r.out;

    grove::test::TempDir cache("grovectl-cache");
    std::ofstream(cache / "0123456789abcdef0123456789abcdef") << "old";
    // The undamaged bundles are used here, so the status of 1 can come only from the stray cache
    // file.
    r = runGrovectl("bundle verify --bundles " + baked().string() + " --cache " + cache.path().string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("0123456789abcdef0123456789abcdef: not a bundle of this set"), std::string::npos) << r.out;

    // A file that is no bundle fails with 1, whereas an unknown subcommand is a usage error with
    // 2.
    r = runGrovectl("bundle inspect " + (copy / "ab_data" / "ab_manifest_meta.json").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(runGrovectl("bundle frobnicate").status, 2);
}
