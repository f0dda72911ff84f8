// The scoreboard's and mini logs' pictures read from data/ui/scoreboard.json: a theme per character and shared art.
#pragma once

#include "game/GameTypes.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace grove {

class ScoreboardConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A region of a baked atlas, by name.
struct AtlasSprite {
    std::string atlas;
    std::string region;
};

struct ScoreboardThemeData {
    Character character = Character::None;
    AtlasSprite boardImage;
    AtlasSprite activeImage;
    AtlasSprite inactiveImage;
    AtlasSprite animateImage;
    // Colour of the chips a tile throws when it lights.
    glm::vec4 chipColor{1.0f};
};

struct ScoreboardConfig {
    std::vector<ScoreboardThemeData> themes;
    glm::vec4 numberColor{1.0f};
    glm::vec4 numberOutline{0.23f, 0.14f, 0.08f, 1.0f};
    AtlasSprite thick, whiteThick, spark, chip, miniLog, stump, whiteStump;

    // Throws ScoreboardConfigError naming the field on a malformed file.
    static ScoreboardConfig fromJson(const nlohmann::json& j);
    static ScoreboardConfig readFile(const std::string& path);
};

} // namespace grove
