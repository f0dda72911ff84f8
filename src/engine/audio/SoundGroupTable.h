// The sound-group table: which clips each named group plays, at what base volume, looped or not.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

enum class ClipVariation { Random, Sequence };

struct SoundGroupDef {
    std::string name;
    std::vector<std::string> clips; // relative to the content directory
    float volume = 1.0f;
    bool loop = false;
    float pitchMin = 1.0f;
    float pitchMax = 1.0f;
    ClipVariation variation = ClipVariation::Random;
};

// A table that cannot be used as written; the message names the file and the field.
class SoundTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses a table; `source` names it in messages. Groups come back in name order.
std::vector<SoundGroupDef> parseSoundGroups(const nlohmann::json& table, std::string_view source);

// Reads and parses a table file; unreadable or malformed JSON is a SoundTableError too.
std::vector<SoundGroupDef> readSoundGroups(const std::filesystem::path& file);

} // namespace engine
