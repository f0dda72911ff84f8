// Packs a baked content folder into content bundles with their manifests (see docs/bundles.md).
#pragma once

#include "assets/BundleBuilder.h"

#include <filesystem>
#include <string>
#include <vector>

namespace grove {

struct BundleBakeOptions {
    std::string baseUrl;       // the manifest's "..URL" for web-deployed bundles
    std::string qualityTag;    // "..QT"
    std::vector<std::string> web; // bundle base names deployed over the web ("w") rather than inside ("i")
};

// mainbundle: everything shared; prefabs: the character configurations as assets; per character of
// data/characters/asset_characters.json its own atlases and skeletons in the variants v2k (the half-size
// bakes, under the full-size names) and v4k; localized: v4k empty, v4k-zh the Chinese table and face.
std::vector<BundleContents> planBundles(const std::filesystem::path& contentDir, const BundleBakeOptions& options);
std::vector<BuiltBundle> bakeBundles(const std::filesystem::path& contentDir, const std::filesystem::path& out,
                                     const BundleBakeOptions& options);

} // namespace grove
