// The log look of one character: texture ids per log model and the splinter material.
#pragma once

#include "game/GameTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <string>
#include <vector>

namespace grove {

// A picture of the content: a region of a named atlas, resolved by the drawing glue.
struct SpriteKey {
    std::string atlas;
    std::string region;

    bool operator==(const SpriteKey&) const = default;
};

// The texture of one drawn piece of a log model (its segments "<model>_seg0".."_seg3" and its cut face
// "<model>_cut"; a barrel is one piece named after its model).
struct ThemeLogConnection {
    std::string logID;
    SpriteKey logTexture;
};

class ThemeLogStats {
public:
    Character character = Character::None;
    std::vector<ThemeLogConnection> textures;
    // The splinters' pictures (empty: none); the splinter emitter draws the first.
    std::vector<SpriteKey> splinterMaterial;
    bool initialized = false;
    std::map<std::string, SpriteKey, std::less<>> formatedTextures;

    // Builds the lookup once, in list order: a later pair replaces an earlier one with the same id.
    void Initialize();
    // Initialises if needed; nullptr when the id is not listed.
    const SpriteKey* GetLogTexture(const std::string& logID);
    const std::vector<SpriteKey>* GetSplinterMaterial() const {
        return splinterMaterial.empty() ? nullptr : &splinterMaterial;
    }

    // Sprites are objects {"atlas", "region"}, both non-empty.
    static ThemeLogStats fromJson(const nlohmann::json& json, const std::string& file);
};

// A character and the key of its configuration in the content bundle.
struct AssetCharacterConfig {
    Character character = Character::None;
    std::string assetKey;

    static AssetCharacterConfig fromJson(const nlohmann::json& json, const std::string& file);
};

} // namespace grove
