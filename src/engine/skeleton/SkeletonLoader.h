// Reads and validates skeleton JSON into shared SkeletonData; every failure names the thing that is wrong.
#pragma once

#include "engine/skeleton/SkeletonData.h"

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

namespace engine::skeleton {

// Thrown for any unreadable or inconsistent skeleton; what() reads "skeleton '<name>': <what is wrong>".
class SkeletonFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SkeletonLoadOptions {
    std::string name = "skeleton"; // used in error messages when the file has no "name"
    float scale = 1.0f;            // multiplies positions, sizes and mesh vertices (e.g. 0.01 for 100 px a unit)
    // When set, every attachment's region must be in this set (the region names of the atlas it draws from).
    const std::unordered_set<std::string>* regions = nullptr;
};

class SkeletonLoader {
public:
    static std::shared_ptr<const SkeletonData> load(const nlohmann::json& root,
                                                    const SkeletonLoadOptions& options = {});
    static std::shared_ptr<const SkeletonData> loadText(std::string_view text, const SkeletonLoadOptions& options = {});
    // A missing or unreadable file is a SkeletonFormatError too, naming the path.
    static std::shared_ptr<const SkeletonData> loadFile(const std::filesystem::path& path,
                                                        const SkeletonLoadOptions& options = {});
};

} // namespace engine::skeleton
