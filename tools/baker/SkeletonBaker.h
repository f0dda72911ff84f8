// Checks skeleton files against the baked atlas they draw from and copies them into the baked content.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace grove::baker {

class SkeletonBaker {
public:
    // Every problem of one skeleton document, each starting with `rel` (its path in the content tree): what
    // the runtime's loader refuses when given the atlas's region names, a missing or unknown "atlas", and region
    // attachments whose size differs from their region's design size (a part bound to the wrong picture).
    static std::vector<std::string> check(const nlohmann::json& skeleton, const std::string& rel,
                                          const std::filesystem::path& atlasesDir);

    // Reads srcRoot/rel, checks it against outRoot/atlases and writes outRoot/rel; throws BakeError with the
    // problems otherwise, writing nothing.
    static void bake(const std::filesystem::path& srcRoot, const std::string& rel,
                     const std::filesystem::path& outRoot);
};

// The atlas a skeleton file names in its "atlas" field, or empty.
std::string skeletonAtlas(const nlohmann::json& skeleton);

} // namespace grove::baker
