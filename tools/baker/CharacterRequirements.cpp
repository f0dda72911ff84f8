/*
 * Looks for things the game needs from each character even when the data files do not mention
 * them, and adds one line per gap to a shared problem list. Requirements::run reads the two
 * character lists first, since they tell which configuration and display files exist, then checks
 * each of those files once, and ends with the scoreboard and the music. Skeletons, atlas region
 * names and locale tables are loaded on first use and kept in the object, because several
 * characters may share them. A file that cannot be read makes its checks fall silent instead of
 * producing a string of follow-up problems.
 */
#include "CharacterRequirements.h"

#include "AtlasBaker.h"
#include "BakeError.h"
#include "JsonFile.h"

#include "engine/skeleton/SkeletonLoader.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace grove::baker {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Characters are numbered from 1, so a loop over them runs 1 to 6 and the tables here are indexed
// with n - 1.
constexpr int CHARACTERS = 6;
// Looked up literally as JSON keys, so the spelling has to match the content files.
constexpr const char* EDITIONS[] = {"defaultCharacterData", "cheneseCharacterData"};
// The music of each character (either edition plays both of the first two).
constexpr const char* THEMES[CHARACTERS] = {"woodcutterBackgroundTheme", "chinaBackgroundTheme",
                                            "knightBackgroundTheme",     "snowmanBackgroundTheme",
                                            "jessieBackgroundTheme",     "nazgulBackgroundTheme"};

std::string characterName(int n) {
    return "Character" + std::to_string(n);
}

// As the scene reads a figure: the player's names where the figure gives none.
struct FigureNames {
    // Key in the figure's object that may override the name.
    const char* field;
    // Name that is checked when the figure leaves the key out.
    const char* fallback;
    // True when the name is an event inside the hit animation, false when it is an animation of
    // the skeleton.
    bool event;
};
constexpr FigureNames FIGURE_NAMES[] = {{"idleAnimationKey", "idle", false}, {"idleAnimation2Key", "idle2", false},
                                        {"hitAnimationKey", "swing", false}, {"hitStartEvent", "strike", true},
                                        {"hitDieEvent", "freeze", true},     {"lateHitEvent", "late", true}};

class Requirements {
public:
    // Keeps references to both arguments, so they must outlive the object.
    Requirements(const fs::path& dir, std::vector<std::string>& problems) : dir_(dir), problems_(problems) {}

    void run() {
        const auto assets = lists("data/characters/asset_characters.json", "assetKey");
        const auto display = lists("data/ui/ui_characters.json", "data");
        // Several characters or both editions may name the same file; it is checked once and its
        // problems are told under the first character that named it.
        std::set<std::string> checked;
        for (const auto& [file, character] : assets)
            if (checked.insert(file).second)
                configuration("data/characters/" + file + ".json", character);
        // The second list points into another folder, so a name already seen in the first list
        // stands for a different file and must not be skipped.
        checked.clear();
        for (const auto& [file, character] : display)
            if (checked.insert(file).second)
                displayData("data/ui/characters/" + file + ".json", character);
        scoreboard();
        music();
    }

private:
    void missing(const std::string& file, const std::string& character, const std::string& what) {
        problems_.push_back(file + ": " + character + ": " + what);
    }

    // Turns a BakeError into an empty result, which callers take as a reason to skip their checks.
    std::optional<Json> read(const std::string& rel) {
        try {
            return readJsonFile(dir_ / rel);
        } catch (const BakeError&) {
            return std::nullopt; // reported by the data check
        }
    }

    // Every character in the display order and in both editions; the files the first entry of each names, with the
    // character that names it.
    std::vector<std::pair<std::string, std::string>> lists(const std::string& rel, const char* field) {
        // Holds up to 12 pairs, one for each of 6 characters in 2 editions. It stays empty when
        // the list is unreadable or not an object, and then no configuration or display file from
        // it is checked.
        std::vector<std::pair<std::string, std::string>> files;
        const auto doc = read(rel);
        if (!doc || !doc->is_object())
            return files;
        const Json order = doc->value("orderCharacters", Json::array());
        for (int n = 1; n <= CHARACTERS; ++n)
            if (std::find(order.begin(), order.end(), Json(characterName(n))) == order.end())
                missing(rel, characterName(n), "not in 'orderCharacters'");
        // The default edition first, so a file both name is told by the character it belongs to.
        for (const char* edition : EDITIONS) {
            const Json entries = doc->value(edition, Json::array());
            for (int n = 1; n <= CHARACTERS; ++n) {
                const std::string c = characterName(n);
                // Takes the first entry with this character name; later duplicates are ignored. If
                // that entry has no string in the wanted field, it adds neither a file nor a
                // problem.
                const auto entry = std::find_if(entries.begin(), entries.end(), [&](const Json& e) {
                    return e.is_object() && e.value("character", "") == c;
                });
                if (entry == entries.end())
                    missing(rel, c, std::string("no entry in '") + edition + "'");
                else if (entry->contains(field) && (*entry)[field].is_string())
                    files.emplace_back((*entry)[field].get<std::string>(), c);
            }
        }
        return files;
    }

    // Returns null for a skeleton that cannot be read, parsed or loaded. The null is cached too,
    // so a broken file shared by several characters is tried only once.
    std::shared_ptr<const engine::skeleton::SkeletonData> skeleton(const std::string& rel) {
        if (const auto it = skeletons_.find(rel); it != skeletons_.end())
            return it->second;
        std::shared_ptr<const engine::skeleton::SkeletonData> data;
        try {
            // With exceptions switched off, malformed JSON comes back as a discarded value, which
            // leaves data null.
            const auto doc = nlohmann::json::parse(readBinaryFile(dir_ / rel), nullptr, false);
            if (!doc.is_discarded())
                data = engine::skeleton::SkeletonLoader::load(doc, {});
        } catch (const std::exception&) {
            // a missing or broken skeleton is reported by the skeleton check
        }
        return skeletons_[rel] = data;
    }

    // Null means the atlas could not be read, which is different from an empty set: with an empty
    // set each drawn region is reported, with null the caller stays silent. The pointer refers to
    // an entry of regions_, and std::map keeps entries in place as others are added, so it stays
    // valid.
    const std::set<std::string>* regionsOf(const std::string& atlas) {
        if (const auto it = regions_.find(atlas); it != regions_.end())
            return it->second ? &*it->second : nullptr;
        std::optional<std::set<std::string>> names;
        try {
            // Created before the read so that a readable atlas without regions yields an empty
            // set, not the unreadable state.
            names.emplace();
            for (const auto& [name, r] : readAtlas(dir_ / "atlases" / atlasFileName(atlas, false)).regions)
                names->insert(name);
        } catch (const BakeError&) {
            names.reset(); // reported by the sprite check
        }
        auto& slot = regions_[atlas] = names;
        return slot ? &*slot : nullptr;
    }

    // The fallback animation an object leaves to the scene is in its skeleton (the names it gives are checked with
    // the skeletons).
    void animation(const std::string& rel, const std::string& c, const std::string& path, const Json& o,
                   const char* field, const char* fallback) {
        if (o.contains(field))
            return;
        const std::string file = o.value("skeleton", "");
        const auto data = file.empty() ? nullptr : skeleton(file);
        // The field is known to be absent here, so this yields the fallback.
        const std::string name = o.value(field, fallback);
        if (data && !data->findAnimation(name))
            missing(rel, c,
                    "field '" + path + "." + field + "': skeleton '" + file + "' has no animation '" + name + "'");
    }

    // Checks one figure in two steps: the default animation and event names against its skeleton,
    // then the regions that skeleton draws against the atlas of its parts. Without a loadable
    // skeleton neither step has anything to compare, so it returns early.
    void figure(const std::string& rel, const std::string& c, const Json& config, const char* field) {
        if (!config.contains(field) || !config[field].is_object())
            return; // the schema requires both figures
        const Json& f = config[field];
        const std::string file = f.value("skeleton", "");
        const auto data = file.empty() ? nullptr : skeleton(file);
        if (!data)
            return;
        // Uses the figure's own hit animation if it names one, because the default events must
        // occur in the swing that is really played.
        const auto* hit = data->findAnimation(f.value("hitAnimationKey", "swing"));
        for (const auto& n : FIGURE_NAMES) {
            if (f.contains(n.field))
                continue; // checked with the skeletons
            const std::string name = f.value(n.field, n.fallback);
            const std::string where = std::string("field '") + field + "." + n.field + "'";
            // Events are tested only when the hit animation was found. If it was not, that gap is
            // a problem of its own, and reporting the events as well would only repeat it.
            if (!n.event && !data->findAnimation(name))
                missing(rel, c, where + ": skeleton '" + file + "' has no animation '" + name + "'");
            else if (n.event && hit && std::none_of(hit->events.begin(), hit->events.end(), [&](const auto& e) {
                         return e.name == name;
                     }))
                missing(rel, c, where + ": the swing of '" + file + "' has no event '" + name + "'");
        }
        // The figure draws from its parts' atlas, whatever atlas the skeleton file names.
        const Json parts = f.value("parts", Json::array());
        // The first part decides the atlas for the whole figure; later parts are not looked at.
        const std::string atlas = !parts.empty() && parts[0].is_object() ? parts[0].value("atlas", "") : "";
        if (atlas.empty()) {
            missing(rel, c, std::string("field '") + field + ".parts': no parts");
            return;
        }
        const auto* names = regionsOf(atlas);
        if (!names)
            return;
        // An attachment without a region name draws the region that bears the attachment's own
        // name. Collecting the names in a set reports a region once even when many attachments use
        // it.
        std::set<std::string> drawn;
        for (const auto& slot : data->slots)
            for (const auto& a : slot.attachments)
                drawn.insert(a.region.empty() ? a.name : a.region);
        for (const auto& region : drawn)
            if (!names->count(region))
                missing(rel, c,
                        std::string("field '") + field + ".parts': atlas '" + atlas + "' has no region '" + region +
                            "' that '" + file + "' draws");
    }

    // Checks one character configuration from the log pieces through to the effects. The parts are
    // independent of each other, so one gap does not hide those in the parts after it.
    void configuration(const std::string& rel, const std::string& c) {
        const auto config = read(rel);
        if (!config || !config->is_object())
            return; // reported by the character list check
        // The log look: every piece the logs and barrels draw, and a splinter.
        std::set<std::string> ids;
        const Json logStats = config->value("logStats", Json::object());
        for (const auto& t : logStats.value("textures", Json::array()))
            if (t.is_object() && t.contains("logID") && t["logID"].is_string())
                ids.insert(t["logID"].get<std::string>());
        // The full list has 27 names: tnt1 and tnt2, then five for each of the 5 logs, for example
        // log1_seg0 to log1_seg3 and log1_cut.
        std::vector<std::string> pieces{"tnt1", "tnt2"};
        for (int n = 1; n <= 5; ++n) {
            for (int s = 0; s < 4; ++s)
                pieces.push_back("log" + std::to_string(n) + "_seg" + std::to_string(s));
            pieces.push_back("log" + std::to_string(n) + "_cut");
        }
        for (const auto& piece : pieces)
            if (!ids.count(piece))
                missing(rel, c, "field 'logStats.textures': no log piece '" + piece + "'");
        // The empty default makes an absent field and an empty array count as the same gap.
        if (logStats.value("splinterMaterial", Json::array()).empty())
            missing(rel, c, "field 'logStats.splinterMaterial': no splinter picture");

        figure(rel, c, *config, "characterSpineObj");
        figure(rel, c, *config, "characterRageSpineObj");

        if (config->value("backgroundTheme", Json::object()).value("layers", Json::array()).empty())
            missing(rel, c, "field 'backgroundTheme.layers': no background picture");
        // The tests below run from the outside in and report only the first gap: the decoration,
        // its skeleton, then its hop animation. The hop has no fallback name and must be given,
        // while the idle animation may fall back to "idle".
        const Json foreground = config->value("foregroundTheme", Json::object());
        if (!foreground.contains("groundDecoration") || !foreground["groundDecoration"].is_object()) {
            missing(rel, c, "field 'foregroundTheme.groundDecoration': no ground decoration");
        } else {
            const Json& ground = foreground["groundDecoration"];
            if (!ground.contains("skeleton"))
                missing(rel, c, "field 'foregroundTheme.groundDecoration.skeleton': the ground does not hop");
            else if (!ground.contains("hopAnimationKey"))
                missing(rel, c, "field 'foregroundTheme.groundDecoration.hopAnimationKey': the ground does not hop");
            else
                animation(rel, c, "foregroundTheme.groundDecoration", ground, "idleAnimationKey", "idle");
        }

        // The raised modes' fires and the barrels' explosion, as the scenery builders read them.
        const Json effects = config->value("effectAnimations", Json::object());
        for (const char* key : {"fireStrip", "godFireRising", "explosion"}) {
            const std::string path = std::string("effectAnimations.") + key;
            if (!effects.contains(key) || !effects[key].is_object() || !effects[key].contains("skeleton")) {
                missing(rel, c,
                        "field '" + path + "': no " + (std::string(key) == "explosion" ? "explosion" : "fire") +
                            " skeleton");
                // The animation checks need the effect's object and its skeleton, so they are
                // skipped here.
                continue;
            }
            const Json& e = effects[key];
            if (std::string(key) == "explosion") {
                animation(rel, c, path, e, "boomAnimationKey", "boom");
            } else {
                animation(rel, c, path, e, "idleAnimationKey", "idle");
                // The second idle falls back to the first one: with idleAnimationKey "burn" and no
                // idleAnimation2Key, "burn" is looked up. The temporary string behind c_str()
                // lives until the call returns, and animation() copies it.
                animation(rel, c, path, e, "idleAnimation2Key", e.value("idleAnimationKey", "idle").c_str());
            }
        }
    }

    // The characters screen's texts are in every locale table.
    void displayData(const std::string& rel, const std::string& c) {
        const auto data = read(rel);
        if (!data || !data->is_object())
            return;
        // The tables are read for the first display file and reused for the rest. A table without
        // entries is kept as an empty object, so it is reported as lacking each text.
        if (locales_.empty())
            for (const auto& e : fs::directory_iterator(dir_ / "locale"))
                if (e.path().extension() == ".json")
                    if (const auto table = read("locale/" + e.path().filename().string()))
                        locales_.emplace("locale/" + e.path().filename().string(),
                                         table->value("entries", Json::object()));
        for (const char* field : {"nameCode", "activeCode", "inactiveCode"}) {
            const std::string key = data->value(field, "");
            if (key.empty())
                continue; // required by the schema
            // One problem per table, so a text absent from two locales is told twice, in order of
            // table path.
            for (const auto& [table, entries] : locales_)
                if (!entries.contains(key))
                    missing(rel, c, std::string("field '") + field + "': text '" + key + "' is missing from " + table);
        }
    }

    void scoreboard() {
        const std::string rel = "data/ui/scoreboard.json";
        const auto doc = read(rel);
        if (!doc || !doc->is_object())
            return;
        // A missing 'themes' field acts as an empty list, so each of the six characters is then
        // reported.
        const Json themes = doc->value("themes", Json::array());
        for (int n = 1; n <= CHARACTERS; ++n)
            if (std::none_of(themes.begin(), themes.end(), [&](const Json& t) {
                    return t.is_object() && t.value("character", "") == characterName(n);
                }))
                missing(rel, characterName(n), "no scoreboard theme in 'themes'");
    }

    // Follows each theme through two files: the audio manager's field gives a group name, and the
    // sound group table must hold that group with at least one clip. Only the first broken link is
    // reported.
    void music() {
        const std::string rel = "data/audio/audio_manager.json";
        const auto names = read(rel);
        const auto groups = read("audio/sound_groups.json");
        if (!names || !names->is_object() || !groups || !groups->is_object())
            return;
        const Json table = groups->value("groups", Json::object());
        for (int n = 1; n <= CHARACTERS; ++n) {
            const char* field = THEMES[n - 1];
            const std::string group = names->value(field, "");
            const std::string where = std::string("field '") + field + "': ";
            if (group.empty())
                missing(rel, characterName(n), where + "no music");
            else if (!table.contains(group))
                missing(rel, characterName(n), where + "group '" + group + "' is not in audio/sound_groups.json");
            else if (table[group].value("clips", Json::array()).empty())
                missing(rel, characterName(n), where + "group '" + group + "' has no clip");
        }
    }

    const fs::path& dir_;
    std::vector<std::string>& problems_;
    // Keyed by path relative to the content folder; a null value marks a skeleton that was tried
    // and failed.
    std::map<std::string, std::shared_ptr<const engine::skeleton::SkeletonData>> skeletons_;
    // Keyed by atlas name; an empty optional marks a table that could not be read.
    std::map<std::string, std::optional<std::set<std::string>>> regions_;
    std::map<std::string, Json> locales_;
};

} // namespace

// The object lives only for this call, so its caches are never reused after the content changes.
void checkCharacterRequirements(const fs::path& contentDir, std::vector<std::string>& problems) {
    Requirements(contentDir, problems).run();
}

} // namespace grove::baker
