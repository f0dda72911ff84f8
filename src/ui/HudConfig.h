// The HUD's pictures, rating table and failure-word style, read from data/ui/hud.json.
#pragma once

#include "game/GameTypes.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace grove {

// One row of the rating table: a group end whose centre count lies in [minCount, maxCount] earns the rating.
struct HitMessageType {
    int minCount = 0;
    int maxCount = 0;
    std::string sprite; // region of the hud atlas
    Awesomeness awesomeness = Awesomeness::Good;

    bool CheckInRange(int count) const { return minCount <= count && count <= maxCount; }
};

class HudConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Region names are of the hud atlas. The Chinese edition's pictures replace the ones it names.
struct HudConfig {
    std::string x2Image = "badge_x2";
    std::string x3Image = "badge_x3";
    std::string rageModeSprite = "banner_rage";
    std::string godModeSprite = "banner_god";
    std::string leftWarningImage = "warning_left";
    std::string rightWarningImage = "warning_right";
    std::string inlineLogSprite = "icon_log";
    std::string failedBackdrop = "failed_splat";
    std::vector<HitMessageType> messages;
    glm::vec4 failedTextColor{1.0f, 0.33f, 0.2f, 1.0f};
    glm::vec4 failedOutlineColor{0.23f, 0.1f, 0.06f, 1.0f};
    int failedOutlineWidth = 10;
    int failedFontSize = 150;

    // Throws HudConfigError naming the field on a malformed file.
    static HudConfig fromJson(const nlohmann::json& j, bool chinese);
    static HudConfig readFile(const std::string& path, bool chinese);
};

} // namespace grove
