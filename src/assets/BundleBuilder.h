// Writes a set of content bundles with both manifests: what the baker bakes and what tests and tools build
// their fixtures with. Files land in OUT/ab_data/: each bundle as base_hash[.extension], the dependency
// manifest "ab_manifest" (an archive holding "assetbundlemanifest") and "ab_manifest_meta.json".
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace grove {

struct BundleContents {
    std::string name;
    std::optional<std::string> variant;
    std::optional<std::string> lang;
    std::optional<std::string> country;
    std::map<std::string, std::string> files;  // path in the bundle -> bytes
    std::map<std::string, std::string> assets; // asset path -> file path
    std::vector<std::string> dependencies;     // base names of other bundles of the set
    std::string deployType = "i";
    std::optional<std::string> tag;
    std::optional<std::string> demandMethod;
    bool withSha256 = true;
};

struct BuiltBundle {
    std::string fileName;     // base_hash[.extension]
    std::string fullName;     // without the hash
    std::string contentHash;  // 32 hex digits
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
};

struct BundleSetOptions {
    std::string baseUrl;
    std::string qualityTag;
};

// Throws std::runtime_error for a dependency that is not in the set or a name the grammar cannot carry.
std::vector<BuiltBundle> writeBundleSet(const std::vector<BundleContents>& contentsList, const std::filesystem::path& out,
                                        const BundleSetOptions& options);

// Every problem of a written set (OUT/ab_data): manifests that do not load, names the grammar or the folder
// refuses, missing files, sizes, CRC-32s, SHA-256s and content hashes that differ, archives that do not open or
// hold damaged files, dependencies that are not in the set. Empty: the set is sound.
std::vector<std::string> checkBundleSet(const std::filesystem::path& out);
// Every problem of a download cache against the set's manifests: files not named by a known content hash
// (stale or foreign), and cached bundles that fail their checks.
std::vector<std::string> checkBundleCache(const std::filesystem::path& cacheDir, const std::filesystem::path& out);

// 128 bits of SHA-256 over the files' paths and bytes, in path order: the same content gives the same hash.
std::string contentHashOf(const std::map<std::string, std::string>& files);

} // namespace grove
