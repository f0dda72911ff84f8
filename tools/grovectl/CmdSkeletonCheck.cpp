// grovectl skeleton-check: validates skeleton files, optionally against the region names of an atlas.
#include "Commands.h"

#include "engine/skeleton/SkeletonLoader.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_set>

namespace grovectl {

namespace {

// Loads each skeleton file with SkeletonLoader and reports the result, optionally telling the
// loader which region names exist. atlasRegions collects those names from the keys of the atlas's
// regions object. cmdSkeletonCheck reads all arguments before it loads anything, so --atlas
// applies to every file wherever it stands. A refused skeleton does not stop the others, but bad
// arguments or an unreadable atlas end the command with an exception.
std::unordered_set<std::string> atlasRegions(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("atlas '" + path + "' cannot be read");
    const nlohmann::json atlas = nlohmann::json::parse(in, nullptr, false);
    if (atlas.is_discarded() || !atlas.is_object() || !atlas.contains("regions") || !atlas["regions"].is_object())
        throw std::runtime_error("atlas '" + path + "' has no \"regions\" object");
    std::unordered_set<std::string> names;
    for (auto it = atlas["regions"].begin(); it != atlas["regions"].end(); ++it)
        names.insert(it.key());
    return names;
}

} // namespace

// skeleton-check FILE... [--atlas ATLAS.json]: prints one line per file; exit status 1 when any file is refused.
int cmdSkeletonCheck(const Args& args) {
    std::vector<std::string> files;
    // The load options keep a pointer to this set, so it has to live until the last file is
    // loaded.
    std::unordered_set<std::string> regions;
    bool haveAtlas = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--atlas") {
            if (i + 1 >= args.size())
                throw std::runtime_error("--atlas needs a file");
            regions = atlasRegions(args[++i]);
            haveAtlas = true;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty())
        throw std::runtime_error("usage: grovectl skeleton-check FILE... [--atlas ATLAS.json]");
    engine::skeleton::SkeletonLoadOptions options;
    // Tested by flag and not by size: an atlas without regions is still passed on as an empty set,
    // unlike no atlas at all.
    if (haveAtlas)
        options.regions = &regions;
    int status = 0;
    for (const std::string& f : files) {
        // Only a format error is turned into a line and status 1; other exceptions leave the
        // command and end the loop.
        try {
            auto data = engine::skeleton::SkeletonLoader::loadFile(f, options);
            std::printf("ok %s: %zu bones, %zu slots, %zu animations\n", f.c_str(), data->bones.size(),
                        data->slots.size(), data->animations.size());
        } catch (const engine::skeleton::SkeletonFormatError& e) {
            std::fprintf(stderr, "%s: %s\n", f.c_str(), e.what());
            status = 1;
        }
    }
    return status;
}

} // namespace grovectl
