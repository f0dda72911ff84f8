/*
 * Sorts the files of a baked content folder into bundles and hands the plan to writeBundleSet.
 * planBundles lists the folder once, then lets each character configuration claim what it names:
 * the configuration itself, its atlases and its skeletons. The locale files are claimed next, and
 * whatever is still unclaimed goes to mainbundle, so that bundle can only be filled after the
 * others. A file that nothing names therefore still ships. bakeBundles completes the plan in
 * memory before it touches the output folder.
 */
#include "BundleBaker.h"

#include "BakeError.h"

#include "engine/fs/RegularFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace fs = std::filesystem;

namespace grove {
namespace {

// 256 << 20 is 268,435,456 bytes, or 256 MiB, passed along with each read.
constexpr std::size_t MAX_FILE = 256u << 20;

std::string readAll(const fs::path& path) {
    const auto text = engine::readRegularFile(path.string(), MAX_FILE);
    if (!text.ok())
        throw baker::BakeError(path.string() + ": " + text.error);
    return text.text;
}

// Searches the document at any depth and keeps the string values stored under key. The set drops
// repeats, and a value under key that is not a string is not kept but is still searched.
void collect(const nlohmann::json& node, const char* key, std::set<std::string>& out) {
    if (node.is_object()) {
        for (const auto& [k, v] : node.items()) {
            if (k == key && v.is_string())
                out.insert(v.get<std::string>());
            collect(v, key, out);
        }
    } else if (node.is_array()) {
        for (const auto& v : node)
            collect(v, key, out);
    }
}

// Characters may name these, but planBundles skips them when it claims files, so they stay in
// mainbundle, on which the character bundles depend.
const std::set<std::string> SHARED_ATLASES = {"hud", "fx"};
// The sound-group table names every clip, the Chinese theme too, so music stays in mainbundle.
const std::set<std::string> CHINESE_FILES = {"locale/zh-cn.json", "fonts/cjk.otf"};

} // namespace

std::vector<BundleContents> planBundles(const fs::path& contentDir, const BundleBakeOptions& options) {
    if (!fs::is_directory(contentDir))
        throw baker::BakeError(contentDir.string() + ": not a content directory");
    // Paths are relative with forward slashes on each platform, so they can be compared with the
    // names written in the JSON files and with the literals below.
    std::set<std::string> all;
    for (const auto& entry : fs::recursive_directory_iterator(contentDir))
        if (entry.is_regular_file())
            all.insert(fs::relative(entry.path(), contentDir).generic_string());
    std::set<std::string> claimed;

    std::vector<BundleContents> contentsList;
    // Matches on the base name alone, so listing a character for the web moves both its v2k and
    // its v4k bundle.
    const auto deploy = [&options](BundleContents& s) {
        if (std::find(options.web.begin(), options.web.end(), s.name) != options.web.end())
            s.deployType = "w";
    };

    // prefabs: the configurations the resource loader asks for.
    BundleContents prefabs;
    prefabs.name = "prefabs";
    prefabs.dependencies = {"mainbundle"};
    const auto list = nlohmann::json::parse(readAll(contentDir / "data/characters/asset_characters.json"));
    // A character that both editions name gets one configuration and one pair of bundles, and the
    // set's sorted order keeps the bundle order stable.
    std::set<std::string> keys;
    for (const char* edition : {"defaultCharacterData", "cheneseCharacterData"})
        for (const auto& c : list.at(edition))
            keys.insert(c.at("assetKey").get<std::string>());
    std::vector<BundleContents> characters;
    for (const auto& key : keys) {
        const std::string config = "data/characters/" + key + ".json";
        const std::string bytes = readAll(contentDir / config);
        prefabs.files[config] = bytes;
        prefabs.assets["assets/Scriptable Objects/Characters/" + key + ".asset"] = config;
        claimed.insert(config);

        std::set<std::string> atlases, skeletons;
        const auto doc = nlohmann::json::parse(bytes);
        collect(doc, "atlas", atlases);
        collect(doc, "skeleton", skeletons);
        for (const char* variant : {"v2k", "v4k"}) {
            BundleContents s;
            s.name = key;
            s.variant = variant;
            s.dependencies = {"mainbundle"};
            const bool half = std::string(variant) == "v2k";
            for (const auto& atlas : atlases) {
                if (SHARED_ATLASES.count(atlas))
                    continue;
                for (const auto& file : all) {
                    const std::string full = "atlases/" + atlas;
                    // For the atlas "jack" this takes atlases/jack.atlas.json and pages such as
                    // atlases/jack_0.png; names containing "_half" are left to isHalf.
                    const bool isFull = file == full + ".atlas.json" ||
                                        (file.rfind(full + "_", 0) == 0 && file.find("_half") == std::string::npos &&
                                         file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0);
                    const bool isHalf = file.rfind(full + "_half", 0) == 0;
                    if (isFull || isHalf)
                        claimed.insert(file);
                    if (half && isHalf) {
                        // The half-size bake's atlas under the full-size name, so the variant is a drop-in; its
                        // pages keep their names, which is what the atlas file names.
                        std::string name = file;
                        // Erasing 5 characters after "atlases/jack" turns
                        // atlases/jack_half.atlas.json into atlases/jack.atlas.json.
                        if (file == full + "_half.atlas.json")
                            name.erase(full.size(), 5);
                        s.files[name] = readAll(contentDir / file);
                    } else if (!half && isFull) {
                        s.files[file] = readAll(contentDir / file);
                    }
                }
            }
            for (const auto& skeleton : skeletons) {
                // Effect skeletons stay unclaimed and so end up in mainbundle; one that the
                // content lacks is passed over without an error.
                if (skeleton.rfind("skeletons/fx/", 0) == 0 || !all.count(skeleton))
                    continue;
                s.files[skeleton] = readAll(contentDir / skeleton);
                claimed.insert(skeleton);
            }
            deploy(s);
            characters.push_back(std::move(s));
        }
    }

    BundleContents english, chinese;
    english.name = chinese.name = "localized";
    english.variant = chinese.variant = "v4k";
    chinese.lang = "zh";
    english.dependencies = chinese.dependencies = {"mainbundle"};
    for (const auto& file : CHINESE_FILES)
        if (all.count(file)) {
            chinese.files[file] = readAll(contentDir / file);
            claimed.insert(file);
        }

    BundleContents main;
    main.name = "mainbundle";
    for (const auto& file : all)
        if (!claimed.count(file))
            main.files[file] = readAll(contentDir / file);

    for (auto* s : {&main, &prefabs, &english, &chinese})
        deploy(*s);
    contentsList.push_back(std::move(main));
    contentsList.push_back(std::move(prefabs));
    for (auto& c : characters)
        contentsList.push_back(std::move(c));
    contentsList.push_back(std::move(english));
    contentsList.push_back(std::move(chinese));
    return contentsList;
}

std::vector<BuiltBundle> bakeBundles(const fs::path& contentDir, const fs::path& out, const BundleBakeOptions& options) {
    const auto contentsList = planBundles(contentDir, options);
    std::error_code ec;
    // Clears the earlier bundles so that ones no longer planned do not linger. It comes after
    // planning, so content that fails to read leaves the previous output in place.
    fs::remove_all(out / "ab_data", ec);
    return writeBundleSet(contentsList, out, BundleSetOptions{options.baseUrl, options.qualityTag});
}

} // namespace grove
