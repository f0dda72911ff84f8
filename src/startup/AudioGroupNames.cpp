/*
 * Turns the audio manager's JSON into an AudioGroupNames, stopping at the first problem instead of
 * returning a partly filled result. readFile parses the file and hands it to fromJson, passing the
 * path along as the name that errors carry. fromJson copies the single names through a table, then
 * walks the two optional lists, and closes the reader last. A nested reader handles each rating
 * record, while chopping sounds are plain strings checked in place.
 */
#include "startup/AudioGroupNames.h"

#include "scene/TuningReader.h"

#include <array>
#include <utility>

namespace grove {
namespace {

// Matches the spelling exactly, case included: "Epic" gives Awesomeness::Epic, "epic" fails.
// Nothing is returned after the loop, so fail must not come back.
Awesomeness ratingOf(const TuningReader& r, const std::string& field) {
    static const std::array<std::pair<const char*, Awesomeness>, 5> ratings{{
        {"Good", Awesomeness::Good},
        {"Fantastc", Awesomeness::Fantastc},
        {"Amazing", Awesomeness::Amazing},
        {"Epic", Awesomeness::Epic},
        {"Godlike", Awesomeness::Godlike},
    }};
    const std::string name = r.text(field);
    for (const auto& [n, a] : ratings)
        if (name == n)
            return a;
    r.fail(field, AudioGroupNames::NOT_A_RATING);
}

} // namespace

AudioGroupNames AudioGroupNames::fromJson(const nlohmann::json& json, const std::string& file) {
    const TuningReader r(json, file);
    AudioGroupNames n;
    // Pairs each JSON key with the member it fills. A new single-name field needs a row here,
    // otherwise its key is never read.
    const std::pair<const char*, std::string AudioGroupNames::*> single[] = {
        {"chinaBackgroundTheme", &AudioGroupNames::chinaBackgroundTheme},
        {"woodcutterBackgroundTheme", &AudioGroupNames::woodcutterBackgroundTheme},
        {"knightBackgroundTheme", &AudioGroupNames::knightBackgroundTheme},
        {"snowmanBackgroundTheme", &AudioGroupNames::snowmanBackgroundTheme},
        {"jessieBackgroundTheme", &AudioGroupNames::jessieBackgroundTheme},
        {"nazgulBackgroundTheme", &AudioGroupNames::nazgulBackgroundTheme},
        {"genericAwesomenessSound", &AudioGroupNames::genericAwesomenessSound},
        {"introSound", &AudioGroupNames::introSound},
        {"gameOverScreenSound", &AudioGroupNames::gameOverScreenSound},
        {"endGameWoodSounds", &AudioGroupNames::endGameWoodSounds},
        {"endGameWoodEndSounds", &AudioGroupNames::endGameWoodEndSounds},
        {"endGameWoodEndSoundEndSounds", &AudioGroupNames::endGameWoodEndSoundEndSounds},
        {"endGameScoreCount", &AudioGroupNames::endGameScoreCount},
        {"endGameScoreCountingCount", &AudioGroupNames::endGameScoreCountingCount},
        {"explosionSound", &AudioGroupNames::explosionSound},
        {"gameOverSound", &AudioGroupNames::gameOverSound},
        {"missedSound", &AudioGroupNames::missedSound},
        {"logoSound", &AudioGroupNames::logoSound},
        {"buttonClick", &AudioGroupNames::buttonClick},
        {"rageMode", &AudioGroupNames::rageMode},
        {"godMode", &AudioGroupNames::godMode},
        {"charUnlockSound", &AudioGroupNames::charUnlockSound},
        {"logsScoreBoardThick", &AudioGroupNames::logsScoreBoardThick},
    };
    // The "" fallback makes a missing key an empty name, which the manager treats as no sound.
    for (const auto& [field, member] : single)
        n.*member = r.text(field, "");

    if (json.contains("awesomenessesSounds")) {
        const auto& list = r.array("awesomenessesSounds");
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The element name carries the index, so an error points at the failing record.
            // Repeated ratings are all kept in file order, which AudioManager::start() relies on
            // when it builds its map.
            const TuningReader e(list[i], r.elementName("awesomenessesSounds", i));
            AwesomenessSoundFX fx;
            fx.awesomeness = ratingOf(e, "awesomeness");
            fx.soundFX = e.text("soundFX");
            e.finish();
            n.awesomenessesSounds.push_back(std::move(fx));
        }
    }
    if (json.contains("choppingSounds")) {
        const auto& list = r.array("choppingSounds");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string field = "choppingSounds[" + std::to_string(i) + "]";
            if (!list[i].is_string())
                r.fail(field, TuningReader::NOT_A_STRING);
            auto name = list[i].get<std::string>();
            // PlayChopWoodSound picks one entry at random, so a blank one would make some chops
            // silent. An empty list is still accepted.
            if (name.empty())
                r.fail(field, TuningReader::EMPTY_STRING);
            n.choppingSounds.push_back(std::move(name));
        }
    }
    // Must follow every read above, since a key not yet asked for would count as unknown.
    r.finish();
    return n;
}

AudioGroupNames AudioGroupNames::readFile(const std::string& path) {
    return fromJson(TuningReader::readFile(path), path);
}

} // namespace grove
