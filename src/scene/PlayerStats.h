// The scene's shared run-state record: the player's animation speeds, the rating pause and the game-over flags.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace grove {

// One record for the process, shared by reference; only defaultPlayerTimeScale is authored, the rest is run
// time and keeps its value from run to run (isGameOver starts true and is cleared by each run start).
class PlayerStats {
public:
    static constexpr const char* FILE_NAME = "tuning/player_stats.json";

    float defaultPlayerTimeScale = 1.0f;
    float playerTimeScale = 1.0f;
    // Set by the rating display each time it shows a rating and never reset.
    float messageTimeDelay = 0.0f;
    bool isGameOver = true;
    bool isGameOverFromTNT = false;

    float DefaultPlayerTimeScale() const { return defaultPlayerTimeScale; }
    float PlayerTimeScale() const { return playerTimeScale; }
    float MessageTimeDelay() const { return messageTimeDelay; }
    bool IsGameOver() const { return isGameOver; }
    bool IsGameOverFromTNT() const { return isGameOverFromTNT; }

    // The authored fields; file names the source in errors (TuningError).
    static PlayerStats fromJson(const nlohmann::json& json, const std::string& file = FILE_NAME);
};

} // namespace grove
