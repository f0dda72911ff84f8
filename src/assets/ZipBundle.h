// The stored form of a content bundle: a zip archive of baked files with a small index ("bundle_index.json")
// that names the bundle, lists every file with its size and CRC-32, and maps asset paths to files.
#pragma once

#include "assets/AssetBundle.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace grove {

class ZipBundle final : public AssetBundle {
public:
    static constexpr const char* INDEX_NAME = "bundle_index.json";
    // A file inside a bundle is read whole; anything larger is refused rather than allocated.
    static constexpr std::size_t MAX_FILE_BYTES = 64u << 20;

    struct FileEntry {
        std::uint64_t size = 0;
        std::uint32_t crc = 0;
    };

    // The archive's bytes; nothing (and error set) when they are not a zip archive or its index is missing or
    // malformed. Without an index the archive opens only when allowNoIndex (the dependency manifest's archive).
    static std::shared_ptr<ZipBundle> open(std::string bytes, std::string& error, bool allowNoIndex = false);
    ~ZipBundle() override;

    const std::string& name() const { return name_; }
    const std::map<std::string, FileEntry>& files() const { return files_; }
    const std::map<std::string, std::string>& assets() const { return assets_; }
    bool contains(const std::string& path) const;
    // A file's bytes; nothing when absent, too large or damaged (its CRC differs from the index).
    std::optional<std::string> read(const std::string& path) const;
    std::size_t archiveBytes() const { return bytes_.size(); }
    static constexpr unsigned MAX_EXTRACT_THREADS = 4;
    // Writes every indexed file under `folder` (paths were checked when the index was read), on up to
    // MAX_EXTRACT_THREADS threads; with `only`, just the files it accepts. The error, or none.
    std::optional<std::string> extractTo(const std::string& folder,
                                         const std::function<bool(const std::string& path)>& only = {}) const;

    // AssetBundle: asset paths compare in lower case; a data request gives the JSON file as a configuration.
    std::shared_ptr<const Asset> loadAsset(const std::string& path, AssetRequestKind kind) const override;
    std::unique_ptr<AssetBundleRequest> loadAssetAsync(const std::string& path, AssetRequestKind kind) const override;
    std::optional<std::string> readFile(const std::string& path) const override { return read(path); }

    // Safe relative paths only: no absolute path, no "." or ".." piece, no backslash, no empty piece.
    static bool isSafeEntryPath(const std::string& path);

private:
    ZipBundle() = default;
    struct Archive;
    std::string bytes_;
    std::unique_ptr<Archive> archive_;
    std::string name_;
    std::map<std::string, FileEntry> files_;
    std::map<std::string, std::string> assets_; // lower-case asset path -> file path
};

// Writes a bundle archive: the files given (path -> bytes) and the index. Deterministic: entries in path order,
// fixed times; already compressed files (PNG, OGG, OTF, TTF, MP4) are stored. Throws std::runtime_error.
std::string writeZipBundle(const std::string& bundleName, const std::map<std::string, std::string>& files,
                           const std::map<std::string, std::string>& assets);
// An archive of raw entries without an index (the dependency manifest's).
std::string writeZipArchive(const std::map<std::string, std::string>& entries);

std::uint32_t crc32Of(const std::string& bytes);

} // namespace grove
