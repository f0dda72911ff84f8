/*
 * Inspects a finished content folder and returns its faults as text lines, an empty list meaning
 * none were found. check() runs a series of passes that share nothing but the problem list; each
 * reads the files it needs again. The data pass goes first and reports unreadable JSON, which lets
 * several later passes skip such files quietly. Most passes turn a failed read into a problem or a
 * skip, so one bad file does not hide faults in the next. Paths in the messages are relative to
 * the content folder and use forward slashes.
 */
#include "ContentChecker.h"

#include "AtlasBaker.h"
#include "AudioWriter.h"
#include "BakeError.h"
#include "CharacterRequirements.h"
#include "DataValidator.h"
#include "FontSubsetter.h"
#include "JsonFile.h"
#include "SkeletonBaker.h"

#include "engine/skeleton/SkeletonLoader.h"

#include <algorithm>
#include <map>
#include <set>

namespace grove::baker {

namespace fs = std::filesystem;

namespace {

// Paths are given relative to root, not to sub, so they begin with the folder name and can be
// joined to the content folder again. Directory order is unspecified, so sorting keeps the report
// the same between runs. A missing folder gives an empty list.
std::vector<std::string> jsonFilesUnder(const fs::path& root, const std::string& sub) {
    std::vector<std::string> out;
    if (!fs::is_directory(root / sub))
        return out;
    for (const auto& e : fs::recursive_directory_iterator(root / sub))
        if (e.is_regular_file() && e.path().extension() == ".json")
            out.push_back(fs::relative(e.path(), root).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

// Reads the size from the PNG header without decoding the picture. On failure it returns false and
// leaves w and h untouched.
bool pngSize(const fs::path& png, int& w, int& h) {
    std::string bytes;
    try {
        bytes = readBinaryFile(png);
    } catch (const BakeError&) {
        return false;
    }
    // The first chunk must be IHDR: its type sits at byte 12, the width at 16 and the height at
    // 20, so 24 bytes are the least that can be read.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return false;
    // PNG stores numbers with the highest byte first: 00 00 08 00 gives 2048. The casts to
    // unsigned char stop bytes of 0x80 and above from turning negative.
    auto be32 = [&](std::size_t at) {
        return static_cast<int>(
            (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
            (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]));
    };
    w = be32(16);
    h = be32(20);
    return true;
}

// Sprite references in data assets are objects {"atlas": NAME, "region": NAME}.
void findSpriteRefs(const nlohmann::ordered_json& v, const std::string& path,
                    std::vector<std::pair<std::string, nlohmann::ordered_json>>& out) {
    if (v.is_object()) {
        // Exactly these two keys make a reference. An object with further fields beside atlas and
        // region is not one, but its children are still searched.
        if (v.size() == 2 && v.contains("atlas") && v.contains("region")) {
            out.emplace_back(path, v);
            return;
        }
        // Builds the path shown in messages, such as "theme.layers[0].sprite"; at the root there
        // is no leading dot.
        for (auto it = v.begin(); it != v.end(); ++it)
            findSpriteRefs(it.value(), path.empty() ? it.key() : path + "." + it.key(), out);
    } else if (v.is_array()) {
        for (std::size_t i = 0; i < v.size(); ++i)
            findSpriteRefs(v[i], path + "[" + std::to_string(i) + "]", out);
    }
}

// Pads to at least four digits: 0x41 becomes U+0041, while 0x1F600 becomes U+1F600. The prefix,
// eight digits at most and the terminator take 11 of the 16 characters.
std::string hexCodepoint(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

} // namespace

ContentChecker::ContentChecker(fs::path contentDir) : dir_(std::move(contentDir)) {}

std::vector<std::string> ContentChecker::check() const {
    std::vector<std::string> problems;
    if (!fs::is_directory(dir_))
        return {dir_.string() + ": not a directory"};
    // Has to stay ahead of the passes that skip unreadable files, so that their silence is already
    // explained in the list.
    checkData(problems);
    checkAtlases(problems);
    checkSoundGroups(problems);
    checkLocales(problems);
    checkSpriteReferences(problems);
    checkSkeletons(problems);
    checkCharacters(problems);
    checkCharacterRequirements(dir_, problems);
    return problems;
}

// Validates the data assets, the locale tables and the sound group table against the schemas.
void ContentChecker::checkData(std::vector<std::string>& problems) const {
    std::unique_ptr<DataValidator> validator;
    try {
        validator = std::make_unique<DataValidator>(dir_);
    } catch (const BakeError& e) {
        // Without schemas no file can be validated, so this pass ends with a single problem; the
        // other passes still run.
        problems.push_back(std::string("schemas/index.json: ") + e.what());
        return;
    }
    std::vector<std::string> files = jsonFilesUnder(dir_, "data");
    for (const auto& f : jsonFilesUnder(dir_, "locale"))
        files.push_back(f);
    // The sound group table is required, so its absence is reported here instead of being passed
    // over like an empty folder.
    if (fs::exists(dir_ / "audio" / "sound_groups.json"))
        files.push_back("audio/sound_groups.json");
    else
        problems.push_back("audio/sound_groups.json: missing");
    for (const auto& f : files) {
        try {
            for (auto& p : validator->validateFile(f))
                problems.push_back(std::move(p));
        } catch (const BakeError& e) {
            problems.push_back(f + ": " + e.what());
        }
    }
}

// Checks each atlas table by itself first, its pages against the real PNG files and its regions
// against the pages, and gathers the region names. Once the names are complete, it compares the
// design-size and half-size tables with each other.
void ContentChecker::checkAtlases(std::vector<std::string>& problems) const {
    std::map<std::string, std::set<std::string>> namesByAtlas;
    for (const auto& rel : jsonFilesUnder(dir_, "atlases")) {
        // 11 is the length of ".atlas.json". The size test comes first because the subtraction is
        // unsigned and would wrap for a shorter name.
        if (rel.size() < 11 || rel.compare(rel.size() - 11, 11, ".atlas.json") != 0)
            continue;
        Atlas atlas;
        try {
            atlas = readAtlas(dir_ / rel);
        } catch (const BakeError& e) {
            problems.push_back(rel + ": " + e.what());
            continue;
        }
        for (std::size_t i = 0; i < atlas.pages.size(); ++i) {
            int w = 0, h = 0;
            const auto& page = atlas.pages[i];
            if (!pngSize(dir_ / "atlases" / page.file, w, h))
                problems.push_back(rel + ": page '" + page.file + "' is missing or not a PNG");
            else if (w != page.width || h != page.height)
                problems.push_back(rel + ": page '" + page.file + "' is " + std::to_string(w) + "x" +
                                   std::to_string(h) + ", the table says " + std::to_string(page.width) + "x" +
                                   std::to_string(page.height));
        }
        // Copied out of the map to get indices, which lets the overlap test visit each pair just
        // once.
        std::vector<std::pair<std::string, AtlasRegion>> regions(atlas.regions.begin(), atlas.regions.end());
        for (std::size_t i = 0; i < regions.size(); ++i) {
            const auto& [name, r] = regions[i];
            const std::string where = rel + ": field 'regions." + name + "'";
            if (r.page < 0 || r.page >= static_cast<int>(atlas.pages.size())) {
                problems.push_back(where + ": page " + std::to_string(r.page) + " does not exist");
                // The page number is used as an index next, so a region with a bad one cannot be
                // checked further.
                continue;
            }
            const auto& page = atlas.pages[static_cast<std::size_t>(r.page)];
            // Touching the page edge is allowed: on a page 2048 wide, x 2000 with w 48 fits, and w
            // 49 does not.
            if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > page.width || r.y + r.h > page.height)
                problems.push_back(where + ": rectangle lies outside its page");
            if (r.pivot[0] < 0 || r.pivot[0] > 1 || r.pivot[1] < 0 || r.pivot[1] > 1)
                problems.push_back(where + ": pivot must lie within 0..1");
            for (std::size_t j = i + 1; j < regions.size(); ++j) {
                const auto& o = regions[j].second;
                // Shared edges do not count as overlap: x 0 with w 10 beside x 10 fails the test
                // 10 < 10. Only regions on the same page are compared.
                if (o.page == r.page && r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h)
                    problems.push_back(where + ": overlaps region '" + regions[j].first + "'");
            }
        }
        std::string base = fs::path(rel).filename().string();
        // Cuts the ending off, so "hud_half.atlas.json" becomes "hud_half".
        base = base.substr(0, base.size() - 11);
        // Creates the entry even for a table without regions, so the pairing below still sees that
        // atlas.
        auto& names = namesByAtlas[base];
        for (const auto& [name, r] : atlas.regions)
            names.insert(name);
    }
    for (const auto& [name, regions] : namesByAtlas) {
        // "_half" has 5 characters, and at least one more must stand before it. "hud_half" is thus
        // paired with "hud", and "hud" with "hud_half".
        const bool half = name.size() > 5 && name.compare(name.size() - 5, 5, "_half") == 0;
        const std::string partner = half ? name.substr(0, name.size() - 5) : name + "_half";
        const auto it = namesByAtlas.find(partner);
        if (it == namesByAtlas.end()) {
            problems.push_back("atlases/" + atlasFileName(half ? partner : name, !half) + ": missing (" +
                               (half ? "design-size" : "half-size") + " bake of atlas '" + name + "')");
        } else if (!half && it->second != regions) {
            // Compared only from the design-size side, otherwise the same difference would be
            // reported twice.
            problems.push_back("atlases/" + atlasFileName(name, true) + ": region names differ from " +
                               atlasFileName(name, false));
        }
    }
}

// Checks that the clips named by each sound group exist and have a plausible format. Values of the
// wrong shape are skipped, since this pass looks only at what the entries refer to.
void ContentChecker::checkSoundGroups(std::vector<std::string>& problems) const {
    const std::string rel = "audio/sound_groups.json";
    nlohmann::ordered_json json;
    try {
        json = readJsonFile(dir_ / rel);
    } catch (const BakeError&) {
        return; // reported by the data check
    }
    if (!json.contains("groups") || !json["groups"].is_object())
        return;
    for (auto it = json["groups"].begin(); it != json["groups"].end(); ++it) {
        const auto& g = it.value();
        // The opening quote is closed by the text added later, as in 'groups.NAME.clips[0]' and
        // 'groups.NAME.pitchRandom'.
        const std::string where = rel + ": field 'groups." + it.key();
        if (!g.is_object() || !g.contains("clips") || !g["clips"].is_array())
            continue;
        for (std::size_t i = 0; i < g["clips"].size(); ++i) {
            if (!g["clips"][i].is_string())
                continue;
            const std::string clip = g["clips"][i].get<std::string>();
            const std::string at = where + ".clips[" + std::to_string(i) + "]'";
            const fs::path path = dir_ / clip;
            // Must come before the file is touched, because joining an absolute path to dir_ drops
            // dir_ altogether. The search for ".." is a plain text search, so a name like
            // "a..b.wav" is refused too.
            if (clip.find("..") != std::string::npos || fs::path(clip).is_absolute()) {
                problems.push_back(at + ": clip path must stay inside the content directory");
                continue;
            }
            if (!fs::is_regular_file(path)) {
                problems.push_back(at + ": unknown clip '" + clip + "'");
                continue;
            }
            const std::string bytes = readBinaryFile(path);
            // WAV clips are decoded in full, so a broken or empty one is noticed. For Ogg only the
            // four opening bytes are compared.
            if (path.extension() == ".wav") {
                try {
                    if (decodeWav(bytes, clip).samples.empty())
                        problems.push_back(at + ": clip '" + clip + "' is empty");
                } catch (const BakeError& e) {
                    problems.push_back(at + ": " + e.what());
                }
            } else if (path.extension() == ".ogg") {
                // A file shorter than four bytes simply compares unequal and is reported.
                if (bytes.compare(0, 4, "OggS") != 0)
                    problems.push_back(at + ": clip '" + clip + "' is not an Ogg file");
            } else {
                problems.push_back(at + ": clip '" + clip + "' is neither WAV nor OGG");
            }
        }
        // Equal bounds are accepted, since they just mean a fixed pitch; only a minimum above the
        // maximum is a problem.
        if (g.contains("pitchRandom") && g["pitchRandom"].is_array() && g["pitchRandom"].size() == 2 &&
            g["pitchRandom"][0].is_number() && g["pitchRandom"][1].is_number() &&
            g["pitchRandom"][0].get<double>() > g["pitchRandom"][1].get<double>())
            problems.push_back(where + ".pitchRandom': min is above max");
    }
}

// Makes two checks: that the font of each locale can draw the characters of its table, and that
// the tables agree on their keys.
void ContentChecker::checkLocales(std::vector<std::string>& problems) const {
    std::map<std::string, std::set<std::string>> keys;
    for (const auto& rel : jsonFilesUnder(dir_, "locale")) {
        nlohmann::ordered_json json;
        try {
            json = readJsonFile(dir_ / rel);
        } catch (const BakeError&) {
            continue; // reported by the data check
        }
        if (!json.contains("entries") || !json["entries"].is_object())
            continue;
        // Gathered before the font is looked at, so a table whose font is missing still takes part
        // in the key comparison.
        for (auto it = json["entries"].begin(); it != json["entries"].end(); ++it)
            keys[rel].insert(it.key());
        const std::string code = json.value("code", std::string());
        // The table's own "code" field picks the font, not its file name. A table without a code
        // is measured against the display font.
        const fs::path font = dir_ / (code == CJK_LOCALE ? CJK_FONT : DISPLAY_FONT);
        if (!fs::exists(font)) {
            problems.push_back(fs::relative(font, dir_).generic_string() + ": missing (needed by " + rel + ")");
            continue;
        }
        try {
            for (char32_t cp : FontSubsetter::missingGlyphs(font, 0, FontSubsetter::codepointsOfLocale(dir_ / rel)))
                problems.push_back(rel + ": character " + hexCodepoint(cp) + " has no glyph in " +
                                   fs::relative(font, dir_).generic_string());
        } catch (const BakeError& e) {
            problems.push_back(rel + ": " + e.what());
        }
    }
    if (keys.empty()) {
        problems.push_back("locale: no locale tables");
        return;
    }
    // No table serves as the reference: the union of the keys is required of each. If one table
    // has only "a" and another only "b", both are reported.
    std::set<std::string> all;
    for (const auto& [rel, k] : keys)
        all.insert(k.begin(), k.end());
    for (const auto& [rel, k] : keys)
        for (const auto& key : all)
            if (!k.count(key))
                problems.push_back(rel + ": field 'entries." + key + "': missing (other locales have it)");
}

// Finds the sprite references anywhere in the data files and looks up each one's atlas and region.
void ContentChecker::checkSpriteReferences(std::vector<std::string>& problems) const {
    std::map<std::string, std::set<std::string>> regions;
    // Reads an atlas table when it is first referenced and keeps its region names for later
    // references. A missing table gives null, which is reported as an unknown atlas.
    auto regionsOf = [&](const std::string& atlas) -> const std::set<std::string>* {
        auto it = regions.find(atlas);
        if (it != regions.end())
            return &it->second;
        // Only the design-size table is consulted here; checkAtlases already compares its region
        // names with those of the half-size one.
        const fs::path path = dir_ / "atlases" / atlasFileName(atlas, false);
        if (!fs::exists(path))
            return nullptr;
        try {
            auto& names = regions[atlas];
            for (const auto& [name, r] : readAtlas(path).regions)
                names.insert(name);
            return &names;
        } catch (const BakeError&) {
            return nullptr;
        }
    };
    for (const auto& rel : jsonFilesUnder(dir_, "data")) {
        nlohmann::ordered_json json;
        try {
            json = readJsonFile(dir_ / rel);
        } catch (const BakeError&) {
            continue;
        }
        std::vector<std::pair<std::string, nlohmann::ordered_json>> refs;
        findSpriteRefs(json, "", refs);
        for (const auto& [path, ref] : refs) {
            // Both values are read as strings below, so a reference holding anything else is
            // passed over.
            if (!ref["atlas"].is_string() || !ref["region"].is_string())
                continue;
            const auto* names = regionsOf(ref["atlas"].get<std::string>());
            if (!names)
                problems.push_back(rel + ": field '" + path + "': unknown atlas '" + ref["atlas"].get<std::string>() +
                                   "'");
            else if (!names->count(ref["region"].get<std::string>()))
                problems.push_back(rel + ": field '" + path + "': atlas '" + ref["atlas"].get<std::string>() +
                                   "' has no region '" + ref["region"].get<std::string>() + "'");
        }
    }
}

} // namespace grove::baker

namespace grove::baker {

namespace {

// The size is compared first because the unsigned subtraction would wrap if s were shorter than
// tail.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Objects of a configuration that name a skeleton file, with their field paths.
void findSkeletonRefs(const nlohmann::ordered_json& v, const std::string& path,
                      std::vector<std::pair<std::string, const nlohmann::ordered_json*>>& out) {
    if (v.is_object()) {
        // Stores a pointer into the document, which must therefore outlive out and stay unchanged.
        // The search goes on below a match, since a nested object may name a skeleton of its own.
        if (v.contains("skeleton") && v["skeleton"].is_string())
            out.emplace_back(path, &v);
        for (auto it = v.begin(); it != v.end(); ++it)
            findSkeletonRefs(it.value(), path.empty() ? it.key() : path + "." + it.key(), out);
    } else if (v.is_array()) {
        for (std::size_t i = 0; i < v.size(); ++i)
            findSkeletonRefs(v[i], path + "[" + std::to_string(i) + "]", out);
    }
}

} // namespace

// Works in two stages: it first checks and loads the skeleton files, then holds the names used in
// the character configurations against the loaded ones. A skeleton that failed the first stage
// counts as absent in the second.
void ContentChecker::checkSkeletons(std::vector<std::string>& problems) const {
    std::map<std::string, std::shared_ptr<const engine::skeleton::SkeletonData>> loaded;
    for (const auto& rel : jsonFilesUnder(dir_, "skeletons")) {
        nlohmann::json doc;
        try {
            // Malformed JSON gives a discarded value instead of an exception, so it gets its own
            // message below.
            doc = nlohmann::json::parse(readBinaryFile(dir_ / rel), nullptr, false);
        } catch (const BakeError& e) {
            problems.push_back(rel + ": " + e.what());
            continue;
        }
        if (doc.is_discarded()) {
            problems.push_back(rel + ": not valid JSON");
            continue;
        }
        auto found = SkeletonBaker::check(doc, rel, dir_ / "atlases");
        if (!found.empty()) {
            problems.insert(problems.end(), found.begin(), found.end());
            // Only a document without problems reaches the loader.
            continue;
        }
        loaded[rel] = engine::skeleton::SkeletonLoader::load(doc, {});
    }
    // Every skeleton a character configuration names must exist, with the animations and events it names.
    for (const auto& rel : jsonFilesUnder(dir_, "data/characters")) {
        nlohmann::ordered_json config;
        try {
            config = readJsonFile(dir_ / rel);
        } catch (const BakeError&) {
            continue; // reported by the data check
        }
        // The pointers lead into config, so both live and end within the same round of the loop.
        std::vector<std::pair<std::string, const nlohmann::ordered_json*>> refs;
        findSkeletonRefs(config, "", refs);
        for (const auto& [path, obj] : refs) {
            const std::string file = (*obj)["skeleton"].get<std::string>();
            const std::string where = rel + ": field '" + path + ".skeleton'";
            // The key is the path as jsonFilesUnder gives it, so a configuration has to write it
            // in the same form, starting with "skeletons/" and using forward slashes.
            const auto it = loaded.find(file);
            if (it == loaded.end()) {
                problems.push_back(where + ": no valid skeleton '" + file + "' in the content");
                continue;
            }
            const auto& data = *it->second;
            const engine::skeleton::Animation* hit = nullptr;
            if (obj->contains("hitAnimationKey") && (*obj)["hitAnimationKey"].is_string())
                hit = data.findAnimation((*obj)["hitAnimationKey"].get<std::string>());
            // Which fields hold names is told from their keys, so a new field that follows the
            // pattern is checked without a change here.
            for (auto f = obj->begin(); f != obj->end(); ++f) {
                if (!f.value().is_string())
                    continue;
                const std::string name = f.value().get<std::string>();
                const std::string fieldWhere = rel + ": field '" + path + "." + f.key() + "'";
                // Matches keys such as "idleAnimationKey" and "idleAnimation2Key"; "assetKey"
                // lacks "Animation" and is left alone.
                if (endsWith(f.key(), "Key") && f.key().find("Animation") != std::string::npos) {
                    if (!data.findAnimation(name))
                        problems.push_back(fieldWhere + ": skeleton '" + file + "' has no animation '" + name + "'");
                } else if (endsWith(f.key(), "Event")) {
                    // An event must occur in the hit animation itself; the same event in another
                    // animation of the skeleton does not count.
                    const bool inHit = hit && std::any_of(hit->events.begin(), hit->events.end(),
                                                          [&](const auto& e) { return e.name == name; });
                    if (!inHit)
                        problems.push_back(fieldWhere + ": event '" + name +
                                           "' does not occur in the hit animation of '" + file + "'");
                }
            }
        }
    }
}

namespace {

// As the game reads a file name from the content: lower-case letters, digits, '_' and '-', 1 to 64 of them.
bool plainName(const std::string& name) {
    // Dots and slashes fall outside the permitted characters, so an accepted name stays one path
    // component without an extension.
    if (name.empty() || name.size() > 64)
        return false;
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

} // namespace

// Every character the lists name has the files its entries and its configuration name: the configuration, its
// display data and the atlases of its effects (sprites and skeletons are checked above).
void ContentChecker::checkCharacters(std::vector<std::string>& problems) const {
    // Serves both character lists: rel is the list, field the key that holds a file name, and
    // folder the place where that file must lie.
    const auto lists = [&](const std::string& rel, const char* field, const std::string& folder) {
        nlohmann::ordered_json doc;
        try {
            doc = readJsonFile(dir_ / rel);
        } catch (const BakeError& e) {
            problems.push_back(rel + ": " + e.what());
            return;
        }
        for (const char* edition : {"defaultCharacterData", "cheneseCharacterData"}) {
            if (!doc.contains(edition) || !doc[edition].is_array())
                continue;
            for (std::size_t i = 0; i < doc[edition].size(); ++i) {
                const auto& entry = doc[edition][i];
                if (!entry.is_object() || !entry.contains(field) || !entry[field].is_string())
                    continue; // reported by the data check
                const std::string name = entry[field].get<std::string>();
                const std::string where =
                    rel + ": field '" + edition + "[" + std::to_string(i) + "]." + field + "'";
                // The name is tested before it becomes part of a path, so the disk is not searched
                // for an odd one.
                if (!plainName(name))
                    problems.push_back(where + ": '" + name + "' is not a plain file name");
                else if (!fs::is_regular_file(dir_ / folder / (name + ".json")))
                    problems.push_back(where + ": no file " + folder + "/" + name + ".json");
                else if (folder == "data/characters")
                    checkCharacterEffects(folder + "/" + name + ".json", problems);
            }
        }
    };
    // Only this list's files are configurations, so the folder comparison in the lambda sends
    // them, and not the display data, on to the effect check.
    lists("data/characters/asset_characters.json", "assetKey", "data/characters");
    lists("data/ui/ui_characters.json", "data", "data/ui/characters");
}

// Checks just the atlas of each effect; a configuration without an effectAnimations object has
// nothing to check.
void ContentChecker::checkCharacterEffects(const std::string& rel, std::vector<std::string>& problems) const {
    nlohmann::ordered_json config;
    try {
        config = readJsonFile(dir_ / rel);
    } catch (const BakeError&) {
        return; // reported by the data check
    }
    if (!config.contains("effectAnimations") || !config["effectAnimations"].is_object())
        return;
    for (const auto& [key, effect] : config["effectAnimations"].items()) {
        // An effect that names no atlas, or is not an object, is taken to use the shared "fx"
        // atlas, so that table must exist as soon as one such effect is present.
        const std::string atlas = effect.is_object() ? effect.value("atlas", "fx") : "fx";
        if (!plainName(atlas) || !fs::is_regular_file(dir_ / "atlases" / (atlas + ".atlas.json")))
            problems.push_back(rel + ": field 'effectAnimations." + key + ".atlas': unknown atlas '" + atlas + "'");
    }
}

} // namespace grove::baker
