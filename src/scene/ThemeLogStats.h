// The log look of one character: texture ids per log model and the splinter material.
#pragma once

#include "game/GameTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <string>
#include <vector>

namespace grove {

// Textures and materials are named by asset key; the renderers resolve the keys in their atlases.
struct ThemeLogConnection {
    std::string logID;
    std::string logTexture;
};

class ThemeLogStats {
public:
    Character character = Character::None;
    std::vector<ThemeLogConnection> textures;
    std::string splinterMaterial; // empty: none
    bool initialized = false;
    std::map<std::string, std::string> formatedTextures;

    // Builds the lookup once, in list order: a later pair replaces an earlier one with the same id.
    void Initialize();
    // Initialises if needed; nullptr when the id is not listed.
    const std::string* GetLogTexture(const std::string& logID);
    const std::string* GetSplinterMaterial() const { return splinterMaterial.empty() ? nullptr : &splinterMaterial; }

    static ThemeLogStats fromJson(const nlohmann::json& json, const std::string& file);
};

// A character and the key of its configuration in the content bundle.
struct AssetCharacterConfig {
    Character character = Character::None;
    std::string assetKey;

    static AssetCharacterConfig fromJson(const nlohmann::json& json, const std::string& file);
};

} // namespace grove
