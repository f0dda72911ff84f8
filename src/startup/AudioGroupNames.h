// Which sound group the audio manager plays for each purpose, as authored in data/audio/audio_manager.json.
#pragma once

#include "game/GameTypes.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace grove {

struct AwesomenessSoundFX {
    Awesomeness awesomeness = Awesomeness::Good;
    std::string soundFX;
};

// Group names by purpose; an empty name means the purpose has no sound (the manager logs it once and stays
// silent). Fields keep the names the content uses, in the table's order.
struct AudioGroupNames {
    std::string chinaBackgroundTheme;
    std::string woodcutterBackgroundTheme;
    std::string knightBackgroundTheme;
    std::string snowmanBackgroundTheme;
    std::string jessieBackgroundTheme;
    std::string nazgulBackgroundTheme;
    std::vector<AwesomenessSoundFX> awesomenessesSounds;
    std::string genericAwesomenessSound;
    std::string introSound;
    std::string gameOverScreenSound;
    std::string endGameWoodSounds;
    std::string endGameWoodEndSounds;
    std::string endGameWoodEndSoundEndSounds;
    std::string endGameScoreCount;
    std::string endGameScoreCountingCount;
    std::string explosionSound;
    std::vector<std::string> choppingSounds;
    std::string gameOverSound;
    std::string missedSound;
    std::string logoSound;
    std::string buttonClick;
    std::string rageMode;
    std::string godMode;
    std::string charUnlockSound;
    std::string logsScoreBoardThick;

    static constexpr const char* NOT_A_RATING = "must name a rating (Good, Fantastc, Amazing, Epic, Godlike)";

    // Every field may be left out (no sound). A field that is not one of these, or of the wrong type, or an
    // empty name, throws a TuningError reading "<file>: <field>: <problem>".
    static AudioGroupNames fromJson(const nlohmann::json& json, const std::string& file);
    // Reads and parses the file; an unreadable file or bad JSON is a TuningError naming it.
    static AudioGroupNames readFile(const std::string& path);
};

} // namespace grove
