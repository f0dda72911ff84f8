/*
 * Lets a skeleton into the baked content only when its list of problems is empty. The check runs
 * in stages that build on each other: the atlas name, the atlas table on disk, the runtime loader,
 * then the attachment sizes. A failure in one of the first three returns at once, while size
 * mismatches are gathered. Atlases have to be baked into the output tree first, because that is
 * where the check reads them.
 */
#include "SkeletonBaker.h"

#include "AtlasBaker.h"
#include "BakeError.h"
#include "JsonFile.h"

#include "engine/skeleton/SkeletonLoader.h"

#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <unordered_set>

namespace grove::baker {

namespace fs = std::filesystem;

namespace {

// Half a design pixel: sizes are authored in whole pixels, so anything more is a different picture.
constexpr double SIZE_TOLERANCE = 0.5;

} // namespace

std::string skeletonAtlas(const nlohmann::json& skeleton) {
    // A document that is no object, lacks the field or holds another type there gives an empty
    // string, so the caller has a single case to test.
    if (skeleton.is_object() && skeleton.contains("atlas") && skeleton["atlas"].is_string())
        return skeleton["atlas"].get<std::string>();
    return {};
}

std::vector<std::string> SkeletonBaker::check(const nlohmann::json& skeleton, const std::string& rel,
                                              const fs::path& atlasesDir) {
    const std::string atlasName = skeletonAtlas(skeleton);
    if (atlasName.empty())
        return {rel + ": field 'atlas': the atlas the skeleton draws from must be named"};
    const fs::path table = atlasesDir / atlasFileName(atlasName, false);
    if (!fs::exists(table))
        return {rel + ": field 'atlas': unknown atlas '" + atlasName + "'"};
    Atlas atlas;
    try {
        atlas = readAtlas(table);
    } catch (const BakeError& e) {
        return {rel + ": " + e.what()};
    }
    std::unordered_set<std::string> names;
    for (const auto& [name, r] : atlas.regions)
        names.insert(name);
    engine::skeleton::SkeletonLoadOptions options;
    options.name = fs::path(rel).stem().string();
    // The options hold a pointer to the local set, which therefore has to stay alive until load
    // returns.
    options.regions = &names;
    std::shared_ptr<const engine::skeleton::SkeletonData> data;
    try {
        data = engine::skeleton::SkeletonLoader::load(skeleton, options);
    } catch (const engine::skeleton::SkeletonFormatError& e) {
        return {rel + ": " + e.what()};
    }
    std::vector<std::string> problems;
    for (const auto& slot : data->slots)
        for (const auto& a : slot.attachments) {
            if (a.type != engine::skeleton::AttachmentType::Region)
                continue;
            // Counts on the loader having refused regions that are not in names; at would throw
            // std::out_of_range for one.
            const AtlasRegion& r = atlas.regions.at(a.region);
            // One side is enough to fail: 64 against 64.5 passes, 64 against 65 is reported.
            if (std::abs(a.width - r.size[0]) > SIZE_TOLERANCE || std::abs(a.height - r.size[1]) > SIZE_TOLERANCE)
                problems.push_back(fmt::format("{}: attachment '{}' of slot '{}' is {}x{} but region '{}' of atlas "
                                               "'{}' is {}x{} design px",
                                               rel, a.name, slot.name, a.width, a.height, a.region, atlasName,
                                               r.size[0], r.size[1]));
        }
    return problems;
}

void SkeletonBaker::bake(const fs::path& srcRoot, const std::string& rel, const fs::path& outRoot) {
    const fs::path file = srcRoot / rel;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw BakeError(rel + ": cannot be read");
    // With exceptions turned off, bad input yields a discarded value, which becomes a BakeError
    // that names the file.
    const nlohmann::json skeleton = nlohmann::json::parse(in, nullptr, false);
    if (skeleton.is_discarded())
        throw BakeError(rel + ": not valid JSON");
    const auto problems = check(skeleton, rel, outRoot / "atlases");
    if (!problems.empty()) {
        // Joins the problems one per line, so a single exception carries them all.
        std::string all;
        for (const auto& p : problems)
            all += (all.empty() ? "" : "\n") + p;
        throw BakeError(all);
    }
    // The copy keeps the authored key order so diffs of the baked file read like the source.
    writeTextFile(outRoot / rel, dumpJson(readJsonFile(file)));
}

} // namespace grove::baker
